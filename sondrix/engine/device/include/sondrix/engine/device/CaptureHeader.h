// The header of a recording. Every recording starts with 104 bytes of header, the size of the
// RF64 header, so that a recording that outgrows the 32-bit sizes can take the RF64 header without
// moving or overwriting its audio. While the sizes fit, the 104 bytes are a RIFF header whose
// spare room is a "JUNK" chunk (readers skip it):
//   "RIFF" size "WAVE" | "JUNK" 50 <50 zero bytes> | "fmt " 18 <PCM format> | "data" size
#pragma once

#include <cstdint>

#include "sondrix/engine/File.h"
#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

constexpr uint32_t kCaptureHeaderSize = 104;
constexpr uint32_t kCaptureJunkSize = 50;

// Writes the header for `frameCount` frames of `format`'s layout at the file's current position
// (the caller seeks to the start): the RIFF form while the whole file fits the 32-bit sizes,
// else the RF64 header. Both take kCaptureHeaderSize bytes.
void WriteCaptureFileHeader(CFile& file, const CWave& format, int64_t frameCount);

}  // namespace sondrix::engine
