// Reads a PCM WAVE file into memory for the wave-out player: walks the RIFF chunks by their
// sizes (odd sizes padded), takes the "fmt " chunk wherever it stands and whatever its length
// (at least 16 bytes), joins every "data" chunk, skips the rest, and clamps the sizes to the
// bytes the file really holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dialer::audio {

struct WaveFileContents {
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> data;
};

// Audio longer than this is not a prompt; such files are refused rather than held in memory.
inline constexpr uint64_t kMaxWaveDataBytes = 256ull * 1024 * 1024;
inline constexpr uint32_t kMaxFormatChunkBytes = 4096;

// False for an unreadable file, one that is not RIFF "WAVE", one without a PCM (tag 1) format
// chunk, a format chunk shorter than 16 bytes, longer than kMaxFormatChunkBytes or cut off, and
// data beyond kMaxWaveDataBytes.
bool ReadWaveFile(const std::string& path, WaveFileContents& out);

}  // namespace dialer::audio
