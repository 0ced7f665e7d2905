#include "audio_convert.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace voxtrel {

namespace {

constexpr int kHalfTaps = 24;  // input samples on each side of the interpolation point
constexpr int kTaps = 2 * kHalfTaps + 1;
constexpr double kScale = 1.0 / 32768.0;
// Kernel weights smaller than this (the sinc's zero crossings, which come out of sin() as
// about 1e-17) add nothing a float output can hold; leaving them out halves the work at 8 kHz.
constexpr double kNegligibleWeight = 1e-12;

// Hann-windowed sinc weight of an input sample `u` input samples away from the output point.
double KernelWeight(double u, double cutoff) {
  const double pi = std::numbers::pi;
  const double x = pi * cutoff * u;
  const double sinc = std::fabs(cutoff * u) < 1e-9 ? 1.0 : std::sin(x) / x;
  const double window = 0.5 + 0.5 * std::cos(pi * u / kHalfTaps);
  return window * cutoff * sinc;
}

// Straight from the definition: for rates whose phase pattern is longer than the output.
void ResampleDirect(const int16_t* in, size_t count, double ratio, double cutoff, float* out,
                    size_t outCount) {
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
      sum += KernelWeight(u, cutoff) * in[i];
    }
    out[j] = static_cast<float>(sum * kScale);
  }
}

// The output points fall on `phases` distinct fractional positions between input samples,
// repeating; the kernel is computed once per position and reused.
void ResampleByPhase(const int16_t* in, size_t count, int rate, long long phases, double cutoff,
                     float* out, size_t outCount) {
  struct Tap {
    int offset;  // from the input sample at or before the output point
    double weight;
  };
  std::vector<std::vector<Tap>> kernels(static_cast<size_t>(phases));
  for (long long p = 0; p < phases; ++p) {
    const double frac = static_cast<double>((p * rate) % 16000) / 16000.0;
    for (int k = -kHalfTaps; k <= kHalfTaps; ++k) {
      const double u = frac - k;
      if (std::fabs(u) > kHalfTaps) continue;
      const double w = KernelWeight(u, cutoff);
      if (std::fabs(w) >= kNegligibleWeight) kernels[static_cast<size_t>(p)].push_back({k, w});
    }
  }
  const long long last = static_cast<long long>(count) - 1;
  for (size_t j = 0; j < outCount; ++j) {
    const long long m = static_cast<long long>(j) * rate / 16000;
    const auto& kernel = kernels[static_cast<size_t>(static_cast<long long>(j) % phases)];
    double sum = 0.0;
    if (m - kHalfTaps >= 0 && m + kHalfTaps <= last) {
      for (const Tap& tap : kernel) sum += tap.weight * in[m + tap.offset];
    } else {
      for (const Tap& tap : kernel) {
        const long long i = m + tap.offset;
        if (i >= 0 && i <= last) sum += tap.weight * in[i];
      }
    }
    out[j] = static_cast<float>(sum * kScale);
  }
}

}  // namespace

std::vector<float> ConvertTo16kFloat(const int16_t* samples, size_t count, int rate,
                                     size_t leadIn) {
  std::vector<float> out;
  if (samples == nullptr || count == 0 || rate <= 0) return out;

  if (rate == 16000) {
    out.resize(leadIn + count);
    float* to = out.data() + leadIn;
    for (size_t i = 0; i < count; ++i) to[i] = static_cast<float>(samples[i] * kScale);
    return out;
  }

  const double ratio = 16000.0 / rate;
  const size_t outCount = static_cast<size_t>(std::floor(static_cast<double>(count) * ratio));
  if (outCount == 0) return out;
  const double cutoff = std::min(ratio, 1.0);
  out.resize(leadIn + outCount);

  const long long phases = 16000 / std::gcd(16000, rate);
  if (static_cast<size_t>(phases) <= outCount)
    ResampleByPhase(samples, count, rate, phases, cutoff, out.data() + leadIn, outCount);
  else
    ResampleDirect(samples, count, ratio, cutoff, out.data() + leadIn, outCount);
  return out;
}

}  // namespace voxtrel
