// Reads a looping ring of PCM frames at a playback rate and volume into a device period.
#pragma once

#include <cstdint>

namespace sondrix::engine {

struct CRingFormat {
  const uint8_t* ring;
  uint32_t ringFrames;
  uint32_t channels;
  uint32_t sampleSize;  // bytes per sample: 1 (unsigned), 2, 3 or 4
};

// Renders `outFrames` frames into `out`, starting at the 32.32 fixed-point frame `cursor` of the
// ring and stepping `step` (32.32) ring frames per output frame, with linear interpolation between
// neighbouring frames and the linear `gain`. Results are rounded to nearest (ties to even) and
// clamped to the sample range. Returns the cursor after the last frame, wrapped into the ring.
uint64_t MixRing(const CRingFormat& format, uint64_t cursor, uint64_t step, double gain,
                 uint8_t* out, uint32_t outFrames);

}  // namespace sondrix::engine
