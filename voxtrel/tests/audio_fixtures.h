#pragma once
// Test audio: sine tones, silence and the espeak-ng speech fixtures of tests/data
// (made with: espeak-ng -w x.wav "Hello, this is a test call. Please leave a message after
// the tone." && sox x.wav -r 8000|16000 -c 1 -b 16 -e signed-integer speech_<rate>.wav).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace voxtrel::testing {

inline std::vector<int16_t> Sine(double hz, int ms, int rate, double amplitude = 16000.0) {
  std::vector<int16_t> out(static_cast<size_t>(rate) * ms / 1000);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(
        std::lround(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate)));
  return out;
}

inline std::vector<int16_t> Silence(int ms, int rate) {
  return std::vector<int16_t>(static_cast<size_t>(rate) * ms / 1000, 0);
}

inline void Append(std::vector<int16_t>& to, const std::vector<int16_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The samples of a 16-bit mono PCM WAV file (the "data" chunk); empty when unreadable.
inline std::vector<int16_t> ReadWav(const std::string& path, int* rate = nullptr) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return {};
  size_t pos = 12;
  std::vector<int16_t> samples;
  while (pos + 8 <= bytes.size()) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + pos + 4, 4);
    const char* id = bytes.data() + pos;
    if (std::memcmp(id, "fmt ", 4) == 0 && rate != nullptr && pos + 16 <= bytes.size())
      std::memcpy(rate, bytes.data() + pos + 12, 4);
    if (std::memcmp(id, "data", 4) == 0) {
      const size_t n = std::min<size_t>(size, bytes.size() - pos - 8) / 2;
      samples.resize(n);
      std::memcpy(samples.data(), bytes.data() + pos + 8, n * 2);
      return samples;
    }
    pos += 8 + size + (size & 1);
  }
  return samples;
}

inline std::vector<int16_t> Speech(int rate) {
  return ReadWav(std::string(TARVIX_TEST_DATA_DIR) + "/speech_" + (rate == 8000 ? "8k" : "16k") +
                 ".wav");
}

}  // namespace voxtrel::testing
