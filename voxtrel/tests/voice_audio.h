#pragma once
// Generated call audio for the session tests: bursts of a voice-like sound (a gliding
// fundamental with many harmonics, syllable-rate loudness changes) that the WebRTC detector
// takes for speech, on a faint noise floor that it and the energy floor take for silence.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace voxtrel::testing {

struct Burst {
  int startMs;
  int endMs;
};

inline std::vector<int16_t> VoiceAudio(int rate, int totalMs, const std::vector<Burst>& bursts) {
  std::vector<int16_t> out(static_cast<size_t>(rate) * totalMs / 1000);
  uint32_t seed = 12345;
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    seed = seed * 1103515245u + 12345u;
    double x = (static_cast<double>((seed >> 16) & 0x7fff) / 32768.0 - 0.5) * 20.0;
    const double f0 = 120.0 + 20.0 * std::sin(2.0 * std::numbers::pi * 3.0 * t);
    phase += 2.0 * std::numbers::pi * f0 / rate;
    for (const Burst& b : bursts) {
      if (t * 1000.0 < b.startMs || t * 1000.0 >= b.endMs) continue;
      double voice = 0.0;
      for (int h = 1; h * f0 < rate / 2.0 - 200.0; ++h)
        voice += (h >= 3 && h <= 6 ? 3.0 : 1.0) / h * std::sin(h * phase);
      x += voice * 3000.0 * (0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 4.0 * t));
    }
    out[i] = static_cast<int16_t>(std::clamp(x, -32768.0, 32767.0));
  }
  return out;
}

}  // namespace voxtrel::testing
