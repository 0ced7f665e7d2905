// Rewriting a wave's frames into another frame layout inside the same buffer, so that a format
// or channel change needs no second copy of the wave.
//
// Frames are taken in blocks: a block of source frames is first copied into a small scratch
// buffer and then written from there, so a frame may overlap its own source. Growing frames
// (the target frame no smaller than the source frame, the target at or above the source) go from
// the last frame down; shrinking frames go from the first frame up. Either way a write only
// covers source frames that are already in the scratch buffer or written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sondrix::engine {

constexpr int32_t kReframeBlock = 4096;

// Converts `frames` frames from `in` (frames of `inSize` bytes) to `out` (frames of `outSize`
// bytes), with out >= in and outSize >= inSize, from the end backwards. Before each block,
// `stop(first)` is asked, where `first` is the number of frames not yet converted; when it answers
// true the conversion ends and the answer is that number (frames [answer, frames) are converted).
// `convert(const uint8_t* from, uint8_t* to, int32_t first, int32_t count)` converts the `count`
// frames from frame `first` on.
template <class Convert, class Stop>
int32_t ReframeBackward(const uint8_t* in, uint8_t* out, int32_t frames, uint32_t inSize,
                        uint32_t outSize, Convert&& convert, Stop&& stop) {
  std::vector<uint8_t> scratch(static_cast<size_t>(kReframeBlock) * inSize);
  for (int32_t end = frames; end > 0;) {
    if (stop(end)) return end;
    const int32_t first = std::max(0, end - kReframeBlock);
    const int32_t count = end - first;
    if (inSize)
      std::memcpy(scratch.data(), in + static_cast<int64_t>(first) * inSize,
                  static_cast<size_t>(count) * inSize);
    convert(scratch.data(), out + static_cast<int64_t>(first) * outSize, first, count);
    end = first;
  }
  return 0;
}

// The same with out <= in and outSize <= inSize, from the first frame up. `stop(done)` is asked
// before each block with the number of frames converted; the answer is that number when it stops,
// else `frames`.
template <class Convert, class Stop>
int32_t ReframeForward(const uint8_t* in, uint8_t* out, int32_t frames, uint32_t inSize,
                       uint32_t outSize, Convert&& convert, Stop&& stop) {
  std::vector<uint8_t> scratch(static_cast<size_t>(kReframeBlock) * inSize);
  for (int32_t first = 0; first < frames;) {
    if (stop(first)) return first;
    const int32_t count = std::min(kReframeBlock, frames - first);
    if (inSize)
      std::memcpy(scratch.data(), in + static_cast<int64_t>(first) * inSize,
                  static_cast<size_t>(count) * inSize);
    convert(scratch.data(), out + static_cast<int64_t>(first) * outSize, first, count);
    first += count;
  }
  return frames;
}

}  // namespace sondrix::engine
