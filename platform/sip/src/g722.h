// G.722 at 64 kbit/s (ITU-T G.722 sub-band ADPCM): 16 kHz PCM, one byte per two samples.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pj::detail {

struct G722Band {
  int s = 0, sp = 0, sz = 0;
  int r[3] = {}, a[3] = {}, ap[3] = {}, p[3] = {};
  int d[7] = {}, b[7] = {}, bp[7] = {}, sg[7] = {};
  int nb = 0, det = 0;
};

class G722Encoder {
 public:
  G722Encoder();
  // Encodes `samples` (an even number) samples; returns the bytes written (samples / 2).
  size_t Encode(const std::int16_t* pcm, size_t samples, std::uint8_t* out);

 private:
  int x_[24] = {};
  G722Band band_[2];
};

class G722Decoder {
 public:
  G722Decoder();
  // Decodes `bytes` bytes; returns the samples written (2 per byte).
  size_t Decode(const std::uint8_t* in, size_t bytes, std::int16_t* pcm);

 private:
  int x_[24] = {};
  G722Band band_[2];
};

}  // namespace pj::detail
