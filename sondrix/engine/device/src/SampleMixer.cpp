/*
 * Resamples a looping PCM ring into an output block, one frame at a time. Each sample is decoded
 * to a signed integer, interpolated with the next frame, scaled, clamped and encoded again in the
 * same size. The caller passes the returned cursor back in to go on without a gap.
 */
#include "SampleMixer.h"

#include <cmath>

#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

namespace {

int32_t ReadSample(const uint8_t* p, uint32_t size) {
  switch (size) {
    case 1: return static_cast<int32_t>(p[0]) - 128;
    case 2: return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    case 3: {
      const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                         (static_cast<uint32_t>(p[2]) << 16);
      // Moves the sign bit of the 24-bit value to the top and shifts back to extend it: 0xFFFFFF
      // becomes -1.
      return static_cast<int32_t>(v << 8) >> 8;
    }
    default:
      return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                  (static_cast<uint32_t>(p[2]) << 16) |
                                  (static_cast<uint32_t>(p[3]) << 24));
  }
}

void WriteSample(uint8_t* p, uint32_t size, int32_t value) {
  // Undoes the unsigned 8-bit offset of ReadSample; the bytes then go out lowest first.
  const uint32_t v = static_cast<uint32_t>(size == 1 ? value + 128 : value);
  for (uint32_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

uint64_t MixRing(const CRingFormat& format, uint64_t cursor, uint64_t step, double gain,
                 uint8_t* out, uint32_t outFrames) {
  int32_t minValue = 0;
  int32_t maxValue = 0;
  CWave::GetSampleRange(format.sampleSize, minValue, maxValue);
  const uint32_t frameSize = format.channels * format.sampleSize;
  const uint64_t ringLength = static_cast<uint64_t>(format.ringFrames) << 32;
  for (uint32_t f = 0; f < outFrames; ++f) {
    // The cursor is not checked on entry: it must lie inside the ring, and the ring must not be
    // empty.
    const uint32_t frame = static_cast<uint32_t>(cursor >> 32);
    // The last frame blends into the first, so the loop has no step at its seam.
    const uint32_t next = frame + 1 == format.ringFrames ? 0 : frame + 1;
    const double fraction = static_cast<double>(cursor & 0xFFFFFFFFu) / 4294967296.0;
    const uint8_t* a = format.ring + static_cast<uint64_t>(frame) * frameSize;
    const uint8_t* b = format.ring + static_cast<uint64_t>(next) * frameSize;
    for (uint32_t c = 0; c < format.channels; ++c) {
      const double s0 = ReadSample(a + c * format.sampleSize, format.sampleSize);
      const double s1 = ReadSample(b + c * format.sampleSize, format.sampleSize);
      // A quarter of the way from 100 to 200 gives 125; a gain of 0.5 makes it 62.5, which rounds
      // to the even 62.
      double v = std::nearbyint((s0 + (s1 - s0) * fraction) * gain);
      if (v < minValue)
        v = minValue;
      else if (v > maxValue)
        v = maxValue;
      WriteSample(out + c * format.sampleSize, format.sampleSize, static_cast<int32_t>(v));
    }
    out += frameSize;
    cursor += step;
    while (cursor >= ringLength) cursor -= ringLength;
  }
  return cursor;
}

}  // namespace sondrix::engine
