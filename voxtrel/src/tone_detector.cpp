#include "tone_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace voxtrel {

namespace {

constexpr double kProbeHz[] = {800.0, 1000.0, 1200.0, 1600.0};
constexpr double kNeighbourHz = 50.0;
constexpr double kMinPower = 500.0;
constexpr double kMinLead = 1.7;

// Goertzel power at `hz` over samples scaled to [-1, 1).
double GoertzelPower(const int16_t* x, size_t n, int rate, double hz) {
    const double omega = 2.0 * std::numbers::pi * hz / rate;
    const double c = std::cos(omega);
    const double coeff = 2.0 * c;
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double s = x[i] / 32768.0 + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double re = s1 - c * s2;
    const double im = std::sin(omega) * s2;
    return re * re + im * im;
}

}  // namespace

bool ToneDetector::IsToneFrame(const int16_t* frame, size_t n, int rate) {
    if (frame == nullptr || n == 0 || rate <= 0) return false;
    double best = 0.0;
    double rival = 0.0;
    for (double hz : kProbeHz) {
        const double p = GoertzelPower(frame, n, rate, hz);
        if (p > best) {
            // Neighbours of the new best and the previous best are what it must beat.
            rival = std::max({GoertzelPower(frame, n, rate, hz + kNeighbourHz),
                              GoertzelPower(frame, n, rate, hz - kNeighbourHz), best});
            best = p;
        } else {
            rival = std::max(rival, p);
        }
    }
    return best > kMinPower && best >= kMinLead * rival;
}

int ToneDetector::Feed(const int16_t* samples, size_t count, int rate) {
    if (samples == nullptr || count == 0 || rate <= 0) return 0;
    const size_t frame = static_cast<size_t>(rate / 1000) * static_cast<size_t>(frameMs_);
    if (frame == 0) return 0;

    buffer_.insert(buffer_.end(), samples, samples + count);
    int completed = 0;
    size_t pos = 0;
    while (buffer_.size() - pos >= frame) {
        if (IsToneFrame(buffer_.data() + pos, frame, rate)) {
            toneRunMs_ += frameMs_;
            if (toneRunMs_ >= minToneMs_) {
                ++completed;
                ++beeps_;
                toneRunMs_ = 0;
            }
        } else {
            toneRunMs_ = 0;
        }
        pos += frame;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
    return completed;
}

}  // namespace voxtrel
