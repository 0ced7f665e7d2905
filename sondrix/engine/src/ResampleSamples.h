// Sample conversions between a wave's PCM bytes and the floats the sample-rate converters take,
// and the conversion of a multi-channel wave with one converter thread per channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sondrix::engine {

class CFile;
class CWave;
class IProgressDialog;

// Reusable integer buffers of the conversions: 8- and 24-bit samples pass through 16- and
// 32-bit integers, as the sample-rate library's own converters take them.
struct SampleScratch {
  std::vector<int16_t> shorts;
  std::vector<int> ints;
};

// `count` samples of `size` bytes, `stride` bytes apart from `in` on, to floats in [-1, 1).
void SamplesToFloats(const uint8_t* in, uint32_t size, uint32_t stride, long count,
                     SampleScratch& scratch, float* out);
// `count` floats to samples of `size` bytes, `stride` bytes apart from `out` on (clipped).
void FloatsToSamples(const float* in, long count, SampleScratch& scratch, uint32_t size,
                     uint32_t stride, uint8_t* out);

// The outcome of ResampleChannels: frames written, or a cancel, or a converter's error text.
struct ChannelResampleResult {
  int64_t frames = 0;
  bool canceled = false;
  std::string error;
};

// Converts every channel of `source` (two or more) from its rate to `outRate` with a SoX
// resampler of `recipe` per channel, each on a thread of its own, in lockstep: each step every
// channel offers the same input frames, and the step's output frames, interleaved, go to
// `output`, at most `budget` frames in all. The calling thread moves `dialog` and watches its
// Cancel. A mono converter per channel gives the same samples as one converter of all channels,
// which converts its channels independently. File errors are thrown after the threads ended.
ChannelResampleResult ResampleChannels(const CWave& source, double outRate, unsigned long recipe,
                                       int64_t budget, CFile& output, IProgressDialog& dialog);

}  // namespace sondrix::engine
