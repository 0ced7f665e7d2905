// Level and time processing: amplify, fade, normalize, invert, reverse.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "Pcm.h"
#include "SampleLoops.h"
#include "sondrix/engine/Decibels.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/WaveProcess.h"
#include "sondrix/engine/WorkerThread.h"

namespace sondrix::engine {

// Each edit below calls this first in its job, before any sample is touched. The format is tested
// before the range, so a wave without one reports InvalidWave, not RangeError. A range with Start
// after End is refused here.
void CWaveProcess::RequireRange(const CFrameRange& range) const {
  if (!HasFormat()) ThrowWaveFileException(EngineString::InvalidWave);
  if (IsDiskBacked()) ThrowWaveFileException(EngineString::WaveNotInMemory);
  if (!IsValidRange(range) || range.Start > range.End)
    ThrowWaveFileException(EngineString::RangeError);
}

namespace {
// Exchanges frame `first + i` with frame `last - i` for i in [from, to), frames of `channels`
// P samples.
template <class P, class Channels>
SONDRIX_AVX2_CLONE void SwapFramePairs(uint8_t* first, uint8_t* last, int32_t from, int32_t to,
                                       Channels channels) {
  // 64-bit, so that i * frameSize cannot overflow int32_t when the byte offset passes 2 GB.
  const int64_t frameSize = static_cast<int64_t>(channels) * P::kSize;
  for (int32_t i = from; i < to; ++i) {
    uint8_t* a = first + i * frameSize;
    uint8_t* b = last - i * frameSize;
    for (uint32_t c = 0; c < channels; ++c, a += P::kSize, b += P::kSize) {
      uint8_t held[P::kSize];
      // A sample is swapped as raw bytes through a small buffer, so no decoding or rounding takes
      // place and unaligned sample sizes work too.
      std::memcpy(held, a, P::kSize);
      std::memcpy(a, b, P::kSize);
      std::memcpy(b, held, P::kSize);
    }
  }
}

}  // namespace

// Multiplies the samples in the range by one fixed gain, and clips rather than wraps: in 16 bits a
// sample of 20000 at about +6 dB comes to roughly 40000 and is stored as 32767.
bool CWaveProcess::Amplify(const CFrameRange& range, double gainDecibels) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        const double gain = DecibelsToLinear(gainDecibels);
        int32_t lo, hi;
        GetSampleRange(lo, hi);
        // By value: stores through the sample bytes could alias anything reached by reference,
        // which would reload the gain for every sample and keep the loop from vectorising.
        return ForEachSample(*this, w, range, [=](auto pcm, uint8_t* sample, int32_t, int32_t) {
          using P = decltype(pcm);
          P::Set(sample, RoundClamp(P::Get(sample) * gain, lo, hi));
        });
      },
      LoadEngineString(EngineString::Amplifying).c_str());
}

// Moves the gain in equal steps from the start level to the end level. The steps are equal in
// linear gain, or in decibels when `logarithmic` is set. From -40 dB to 0 dB the midpoint gain is
// 0.505 in the first case and 0.1 (-20 dB) in the second.
bool CWaveProcess::Fade(const CFrameRange& range, double startDecibels, double endDecibels,
                        bool logarithmic) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        double a = startDecibels, b = endDecibels;
        if (!logarithmic) {
          a = DecibelsToLinear(a);
          b = DecibelsToLinear(b);
        }
        // Dividing by the length, not length - 1, means the last frame stops one step short of the
        // end level: from 1 to 0.5 over four frames the gains are 1, 0.875, 0.75 and 0.625. An
        // empty range gets step 0 instead of a division by zero.
        const double step = range.Length() ? (b - a) / range.Length() : 0;
        int32_t lo, hi;
        GetSampleRange(lo, hi);
        // A local copy, because naming m_channels inside a [=] lambda would capture `this` and
        // read the member through it.
        const uint32_t channels = m_channels;
        // By value, as in Amplify. The linear fade of mono and stereo waves is one flat loop over
        // the samples, each finding its frame with a shift, which vectorises.
        const auto flatFade = [&](auto count) {
          // The count travels in the argument's type, which makes it a compile-time constant; a
          // run-time divisor would need a real division per sample.
          constexpr uint32_t kChannels = decltype(count)::value;
          return ForEachSample(
              *this, w, range, [=](auto pcm, uint8_t* sample, int32_t first, int32_t j) {
                using P = decltype(pcm);
                // Both samples of a stereo frame must get the same gain: j = 0 and 1 give frame
                // `first`, j = 2 and 3 give `first` + 1.
                const int32_t i = first + j / static_cast<int32_t>(kChannels);
                P::Set(sample, RoundClamp(P::Get(sample) * (a + i * step), lo, hi));
              });
        };
        if (!logarithmic && channels == 1) return flatFade(std::integral_constant<uint32_t, 1>{});
        if (!logarithmic && channels == 2) return flatFade(std::integral_constant<uint32_t, 2>{});
        if (!logarithmic)
          return ForEachFrame(*this, w, range, [=](auto pcm, uint8_t* frame, int32_t i) {
            using P = decltype(pcm);
            const double gain = a + i * step;
            for (uint32_t c = 0; c < channels; ++c, frame += P::kSize)
              P::Set(frame, RoundClamp(P::Get(frame) * gain, lo, hi));
          });
        // Here a, b and step are still in decibels, so the conversion to a linear factor has to be
        // done again for each frame.
        return ForEachFrame(*this, w, range, [=](auto pcm, uint8_t* frame, int32_t i) {
          using P = decltype(pcm);
          const double gain = DecibelsToLinear(a + i * step);
          for (uint32_t c = 0; c < channels; ++c, frame += P::kSize)
            P::Set(frame, RoundClamp(P::Get(frame) * gain, lo, hi));
        });
      },
      LoadEngineString(EngineString::Fading).c_str());
}

// Works in two passes: the first measures the range, the second applies (sample - bias) * gain.
// Without NORM_DC_BIAS the bias stays 0, and without NORM_PEAK the gain stays 1.
bool CWaveProcess::Normalize(const CFrameRange& range, uint32_t flags, double peakDecibels,
                             const uint8_t* selection) {
  CPeakStats stats;
  // The gains depend on the peaks of the whole range, so measuring must finish before the first
  // sample is rewritten. If it returns false, the rewriting pass never starts.
  if (!GetPeakStats(range, stats, selection)) return false;
  const uint32_t channels = m_channels;
  std::vector<double> bias(channels), peak(channels), gain(channels, 1.0);
  double common = 0;
  for (uint32_t c = 0; c < channels; ++c) {
    bias[c] = (flags & NORM_DC_BIAS) ? stats.GetBias(static_cast<int>(c)) : 0;
    // The peak is taken after removing the bias, since that is the signal the gain will multiply.
    // With Min -1000, Max 3000 and bias 1000 both sides reach 2000, so the peak is 2000 and not
    // 3000.
    peak[c] = std::max(std::fabs(stats.m_chan[c].Min - bias[c]),
                       std::fabs(stats.m_chan[c].Max - bias[c]));
    if (!selection || selection[c]) common = std::max(common, peak[c]);
  }
  int32_t lo, hi;
  GetSampleRange(lo, hi);
  const double target = DecibelsToLinear(peakDecibels);
  for (uint32_t c = 0; c < channels; ++c) {
    // NORM_INDEPENDENT scales each channel by its own peak, which changes the balance between
    // channels; the common peak keeps it. With hi = 32767, a peak of 16384 and a 0 dB target the
    // gain is about 2.
    const double p = (flags & NORM_INDEPENDENT) ? peak[c] : common;
    // A silent channel (peak 0) has no defined gain: it is left as it is.
    if ((flags & NORM_PEAK) && p > 0) gain[c] = hi / p * target;
  }
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        // One bias and gain for all channels (the common case) is one flat loop that vectorises.
        const bool uniform =
            std::adjacent_find(bias.begin(), bias.end(), std::not_equal_to<>()) == bias.end() &&
            std::adjacent_find(gain.begin(), gain.end(), std::not_equal_to<>()) == gain.end();
        if (uniform) {
          const double b = bias[0], g = gain[0];
          return ForEachSample(*this, w, range, [=](auto pcm, uint8_t* sample, int32_t, int32_t) {
            using P = decltype(pcm);
            P::Set(sample, RoundClamp((P::Get(sample) - b) * g, lo, hi));
          });
        }
        return ForEachFrame(*this, w, range, [&](auto pcm, uint8_t* frame, int32_t) {
          using P = decltype(pcm);
          for (uint32_t c = 0; c < channels; ++c, frame += P::kSize)
            P::Set(frame, RoundClamp((P::Get(frame) - bias[c]) * gain[c], lo, hi));
        });
      },
      LoadEngineString(EngineString::Normalizing).c_str());
}

bool CWaveProcess::Invert(const CFrameRange& range) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        int32_t lo, hi;
        GetSampleRange(lo, hi);
        return ForEachSample(*this, w, range, [=](auto pcm, uint8_t* sample, int32_t, int32_t) {
          using P = decltype(pcm);
          // The most negative value has no positive counterpart: it becomes the maximum.
          const int32_t s = P::Get(sample);
          // The test for lo comes before the negation because in 32 bits -lo would overflow
          // int32_t. The other values negate into range, so no clamp is needed.
          P::Set(sample, s == lo ? hi : -s);
        });
      },
      LoadEngineString(EngineString::Inverting).c_str());
}

bool CWaveProcess::Reverse(const CFrameRange& range) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        // Each step handles two frames, so half the length is enough. With five frames n is 2:
        // frames 0 and 4 change places, then 1 and 3, and the middle one stays. A length of 0 or 1
        // gives n = 0 and is refused.
        const int32_t n = range.Length() / 2;
        if (n < 1) ThrowWaveFileException(EngineString::NotEnoughFrames);
        w.SetRange(0, n);
        uint8_t* first = m_data.GetData() + GetSampleOffset(0, range.Start);
        // End is exclusive, so the last frame of the range is End - 1.
        uint8_t* last = m_data.GetData() + GetSampleOffset(0, range.End - 1);
        // Frame pairs change places a block at a time, the stop request asked between blocks.
        constexpr int32_t kBlock = 4096;
        return WithSampleSize(m_sampleSize, [&](auto pcm) {
          return WithChannelCount(m_channels, [&](auto channels) {
            // With n = 5000 the blocks are [0, 4096) and [4096, 5000); std::min cuts the last one
            // so that pairs past the middle are not swapped back.
            for (int32_t i = 0; i < n; i += kBlock) {
              w.SetPos(i);
              // A stop returns false without undoing the blocks already swapped.
              if (w.GetStopRequest()) return false;
              SwapFramePairs<decltype(pcm)>(first, last, i, std::min(n, i + kBlock), channels);
            }
            w.SetPos(n);
            return true;
          });
        });
      },
      LoadEngineString(EngineString::Reversing).c_str());
}

}  // namespace sondrix::engine
