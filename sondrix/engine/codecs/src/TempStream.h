// Temporary sample files of the decoders, and the sample scale of the encoder and plug-in host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

// Opens a read-write C stream on an anonymous temporary file in the editor's temporary folder;
// the file disappears when the stream is closed. `name` receives the folder, for error texts.
// Throws CWaveFileException 403 when no folder can be named and CFileException when the file
// cannot be created.
FILE* OpenTempStream(std::string& name);

// Moves the decoded samples of a temporary stream into `wave` (format as given, no channel
// mask). Audio whose bytes do not fit the wave throws CWaveFileException 332; a short read throws
// CFileException (end of file).
void ReadTempStreamIntoWave(FILE* stream, const std::string& name, CWave& wave, uint32_t channels,
                            uint32_t sampleRate, uint32_t sampleBits, int64_t frames);

// The largest number of bytes a wave can hold.
constexpr int64_t MAX_WAVE_BYTES = 0x7FFFFFFF;

// Sample scale of one sample size: full-scale positive maps to 1 and full-scale negative to -1.
class CSampleScale {
 public:
  explicit CSampleScale(uint32_t sampleSize) { CWave::GetSampleRange(sampleSize, m_min, m_max); }
  double Normalize(int32_t sample) const {
    return sample >= 0 ? sample / static_cast<double>(m_max) : sample / -static_cast<double>(m_min);
  }
  double Denormalize(double value) const {
    return value >= 0 ? value * m_max : value * -static_cast<double>(m_min);
  }

 private:
  int32_t m_min = 0;
  int32_t m_max = 0;
};

}  // namespace sondrix::engine
