#include "audio_convert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace voxtrel {

namespace {
constexpr int kHalfTaps = 24;  // input samples on each side of the interpolation point
constexpr double kScale = 1.0 / 32768.0;
}  // namespace

std::vector<float> ConvertTo16kFloat(const int16_t* samples, size_t count, int rate) {
    std::vector<float> out;
    if (samples == nullptr || count == 0 || rate <= 0) return out;

    if (rate == 16000) {
        out.resize(count);
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>(samples[i] * kScale);
        return out;
    }

    const double ratio = 16000.0 / rate;
    const size_t outCount = static_cast<size_t>(std::floor(static_cast<double>(count) * ratio));
    if (outCount == 0) return out;
    const double cutoff = std::min(ratio, 1.0);
    const double pi = std::numbers::pi;
    out.resize(outCount);

    const long long last = static_cast<long long>(count) - 1;
    for (size_t j = 0; j < outCount; ++j) {
        const double t = static_cast<double>(j) / ratio;
        const long long m = static_cast<long long>(std::floor(t));
        const long long from = std::max<long long>(m - kHalfTaps, 0);
        const long long to = std::min<long long>(m + kHalfTaps, last);
        double sum = 0.0;
        for (long long i = from; i <= to; ++i) {
            const double u = t - static_cast<double>(i);
            if (std::fabs(u) > kHalfTaps) continue;
            const double x = pi * cutoff * u;
            const double sinc = std::fabs(cutoff * u) < 1e-9 ? 1.0 : std::sin(x) / x;
            const double window = 0.5 + 0.5 * std::cos(pi * u / kHalfTaps);
            sum += window * cutoff * sinc * samples[i];
        }
        out[j] = static_cast<float>(sum * kScale);
    }
    return out;
}

}  // namespace voxtrel
