// The read-only analyses: peak and RMS statistics, clipping, sample search, spectrum.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <vector>

#include "Pcm.h"
#include "sondrix/engine/Decibels.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/WaveProcess.h"
#include "sondrix/engine/WorkerThread.h"

namespace sondrix::engine {

// Reads a wave's samples without changing them to produce peak and RMS figures, clipped spans, a
// matching sample or a spectrum. Each analysis runs as a job on a progress worker, checks its
// input before touching samples, and returns false when a stop request ends it early. Peaks, RMS
// and clipping walk the interleaved frames with one pointer, through a loop compiled for the
// sample size. The RMS analysis can take its DC bias from the peak statistics, so it runs that job
// first when the caller supplies none.
double CWaveProcess::CPeakStats::GetPeakDecibels(int ch) const {
  // The 0.001 floor keeps the logarithm away from zero for a silent channel.
  return LinearToDecibels(std::max({std::fabs(GetMin(ch)), std::fabs(GetMax(ch)), 0.001}));
}

double CWaveProcess::CPeakStats::GetTotalPeakDecibels() const {
  return LinearToDecibels(std::max(
      {std::fabs(m_norm.Normalize(m_totalMin)), std::fabs(m_norm.Normalize(m_totalMax)), 0.001}));
}

namespace {

// Smallest, largest and summed samples of one channel over a block of frames.
struct BlockPeaks {
  // Starts inverted so that the first sample sets both; a block with no samples changes nothing
  // when folded into a channel's statistics.
  int32_t min = INT32_MAX, max = INT32_MIN;
  int64_t sum = 0;
};

// The peaks of each of `channels` channels over `count` frames of P samples from `frame` on,
// into `peaks`. Sums are exact integers (a block of 32-bit samples cannot overflow them).
template <class P>
SONDRIX_AVX2_CLONE void AccumulateBlockPeaks(const uint8_t* frame, int32_t count, uint32_t channels,
                                             BlockPeaks* peaks) {
  for (int32_t i = 0; i < count; ++i)
    for (uint32_t c = 0; c < channels; ++c, frame += P::kSize) {
      const int32_t s = P::Get(frame);
      peaks[c].min = std::min(peaks[c].min, s);
      peaks[c].max = std::max(peaks[c].max, s);
      // Adds to what `peaks` already holds, so the caller resets the entries before each block.
      peaks[c].sum += s;
    }
}

// The same for stereo, in local variables: stores through `peaks` could change the samples as
// far as the compiler knows, which keeps the loop above from vectorising.
template <class P>
SONDRIX_AVX2_CLONE void AccumulateStereoBlockPeaks(const uint8_t* frame, int32_t count,
                                                   BlockPeaks* peaks) {
  int32_t min0 = INT32_MAX, min1 = INT32_MAX, max0 = INT32_MIN, max1 = INT32_MIN;
  int64_t sum0 = 0, sum1 = 0;
  for (int32_t i = 0; i < count; ++i, frame += 2 * P::kSize) {
    const int32_t a = P::Get(frame), b = P::Get(frame + P::kSize);
    min0 = std::min(min0, a);
    max0 = std::max(max0, a);
    sum0 += a;
    min1 = std::min(min1, b);
    max1 = std::max(max1, b);
    sum1 += b;
  }
  // Overwrites the entries where the general loop accumulates; the two agree because the caller
  // resets `peaks` first.
  peaks[0] = {min0, max0, sum0};
  peaks[1] = {min1, max1, sum1};
}

}  // namespace

// Fills `stats` for every channel of `range`; `selection`, when given, holds one flag per channel
// and limits only the totals, not the per-channel figures. After a stop, `stats` is partly filled
// and its totals are not updated.
bool CWaveProcess::GetPeakStats(const CFrameRange& range, CPeakStats& stats,
                                const uint8_t* selection) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        const int32_t n = range.Length();
        if (n <= 0) ThrowWaveFileException(EngineString::NotEnoughFrames);
        GetChannelNames(stats.m_names);
        stats.m_norm.Init(*this);
        // Emptied before sizing so that the channels start from fresh elements: the loop below
        // folds into Min, Max and Sum, and old values would mix with the new range.
        stats.m_chan.RemoveAll();
        stats.m_chan.SetSize(static_cast<int>(m_channels));
        stats.m_frames = n;
        const uint32_t channels = m_channels;
        w.SetRange(0, n);
        const uint8_t* frame = m_data.GetData() + GetSampleOffset(0, range.Start);
        // A block at a time, the stop request asked between blocks. Each block's exact sum is
        // added to the channel's total; 32-bit samples are added one at a time, as the total
        // can outgrow the exact integers of a double and their order then counts.
        constexpr int32_t kBlock = 4096;
        std::vector<BlockPeaks> peaks(channels);
        const bool done = WithSampleSize(m_sampleSize, [&](auto pcm) {
          using P = decltype(pcm);
          for (int32_t first = 0; first < n; first += kBlock) {
            w.SetPos(first);
            if (w.GetStopRequest()) return false;
            const int32_t count = std::min(kBlock, n - first);
            std::fill(peaks.begin(), peaks.end(), BlockPeaks{});
            if (channels == 2)
              AccumulateStereoBlockPeaks<P>(frame, count, peaks.data());
            else
              AccumulateBlockPeaks<P>(frame, count, channels, peaks.data());
            for (uint32_t c = 0; c < channels; ++c) {
              CPeakStats::CHAN_STATS& cs = stats.m_chan[static_cast<int>(c)];
              cs.Min = std::min(cs.Min, peaks[c].min);
              cs.Max = std::max(cs.Max, peaks[c].max);
              if constexpr (P::kSize < 4) cs.Sum += static_cast<double>(peaks[c].sum);
            }
            if constexpr (P::kSize == 4) {
              const uint8_t* sample = frame;
              // Samples are interleaved, so the index modulo the channel count gives the channel:
              // in stereo, sample 5 belongs to channel 1 of frame 2.
              for (int32_t i = 0; i < count * static_cast<int32_t>(channels); ++i, sample += 4)
                stats.m_chan[static_cast<int>(i % channels)].Sum += P::Get(sample);
            }
            frame += static_cast<int64_t>(count) * channels * P::kSize;
          }
          w.SetPos(n);
          return true;
        });
        if (!done) return false;
        // Set only once every block is done. If `selection` excludes every channel, these inverted
        // limits and the zero sum remain.
        stats.m_totalMin = INT32_MAX;
        stats.m_totalMax = INT32_MIN;
        stats.m_totalSum = 0;
        for (uint32_t c = 0; c < channels; ++c) {
          if (selection && !selection[c]) continue;
          const CPeakStats::CHAN_STATS& cs = stats.m_chan[static_cast<int>(c)];
          stats.m_totalMin = std::min(stats.m_totalMin, cs.Min);
          stats.m_totalMax = std::max(stats.m_totalMax, cs.Max);
          stats.m_totalSum += cs.Sum;
        }
        return true;
      },
      LoadEngineString(EngineString::ComputingPeakStats).c_str());
}

// Squares are summed per pane, and a window of PanesPerWindow panes slides one pane at a time, so
// each step adds one pane and drops one instead of summing the whole window again. `peakStats`,
// when passed, must cover the same range, as its sums are divided by this range's length.
bool CWaveProcess::GetRMSStats(const CFrameRange& range, CRMSStats& stats, const RMS_PARMS& parms,
                               const CPeakStats* peakStats) {
  CPeakStats ownPeaks;
  if ((parms.Flags & RMS_PARMS::ACCOUNT_FOR_DC) && !peakStats) {
    if (!GetPeakStats(range, ownPeaks)) return false;
    peakStats = &ownPeaks;
  }
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        const int32_t n = range.Length();
        // Rounded to whole frames: 44100 Hz, 0.05 seconds and 4 panes give 551.25, so 551 frames a
        // pane and a full window of 2204 frames.
        const auto pane = static_cast<int32_t>(
            std::nearbyint(m_sampleRate * parms.WindowSeconds / parms.PanesPerWindow));
        if (pane < 1 || parms.PanesPerWindow < 1) ThrowWaveFileException(EngineString::BadPaneSize);
        // Rounds up, so a short last pane counts: 1000 frames in panes of 240 make 999 / 240 + 1 =
        // 5 panes, the last of 40 frames.
        const int32_t panes = n > 0 ? (n - 1) / pane + 1 : 0;
        const int64_t fullWindow = static_cast<int64_t>(parms.PanesPerWindow) * pane;
        const uint32_t channels = m_channels;
        const int bins = parms.HistogramRange * parms.BinsPerDecibel;
        // A full-scale sine has an RMS of 1/√2, or -3.01 dB; adding 3.01 makes it read 0 dB. With
        // the square-wave reference, a full-scale square wave reads 0 dB instead.
        const double offset = (parms.Flags & RMS_PARMS::SQUARE_WAVE_REF) ? 0 : 3.01;
        int32_t lo, hi;
        GetSampleRange(lo, hi);
        const double scale = -static_cast<double>(lo);

        GetChannelNames(stats.m_names);
        stats.m_chan.RemoveAll();
        stats.m_chan.SetSize(static_cast<int>(channels));
        stats.m_firstBin = stats.m_endBin = 0;
        for (uint32_t c = 0; c < channels; ++c) {
          CRMSStats::CChanInfo& ci = stats.m_chan[static_cast<int>(c)];
          // The channel's mean, subtracted from each sample below so that a constant offset does
          // not count as level.
          ci.Bias = (parms.Flags & RMS_PARMS::ACCOUNT_FOR_DC) && n > 0
                        ? peakStats->m_chan[static_cast<int>(c)].Sum / n
                        : 0;
          ci.MinRMS = DBL_MAX;
          ci.MaxRMS = -DBL_MAX;
          ci.Histogram.RemoveAll();
          // One bin more than the range needs, because each level is shared between bin i and bin
          // i + 1, and i can reach bins - 1.
          ci.Histogram.SetSize(bins + 1);
        }
        bool anyBin = false;
        int firstBin = INT32_MAX, endBin = 0;
        // The per-channel sums of the panes now in the window, oldest in front.
        std::deque<std::vector<double>> queue;
        int64_t framesInWindow = 0;
        std::vector<double> paneSums(channels);
        w.SetRange(0, panes);
        const bool done = WithSampleSize(m_sampleSize, [&](auto pcm) {
          using P = decltype(pcm);
          for (int32_t p = 0; p < panes; ++p) {
            w.SetPos(p);
            if (w.GetStopRequest()) return false;
            const int32_t first = p * pane;
            const int32_t frames = std::min(pane, n - first);
            std::fill(paneSums.begin(), paneSums.end(), 0.0);
            const uint8_t* frame = m_data.GetData() + GetSampleOffset(0, range.Start + first);
            for (int32_t f = 0; f < frames; ++f)
              for (uint32_t c = 0; c < channels; ++c, frame += P::kSize) {
                const double d = P::Get(frame) - stats.m_chan[static_cast<int>(c)].Bias;
                paneSums[c] += d * d;
              }
            // The oldest pane leaves before the new one enters. Subtracting a whole `pane` of
            // frames is right because only the last pane can be short, and it is never dropped.
            if (static_cast<int32_t>(queue.size()) == parms.PanesPerWindow) {
              for (uint32_t c = 0; c < channels; ++c)
                stats.m_chan[static_cast<int>(c)].SlidingSumSquares -= queue.front()[c];
              queue.pop_front();
              framesInWindow -= pane;
            }
            queue.push_back(paneSums);
            framesInWindow += frames;
            for (uint32_t c = 0; c < channels; ++c) {
              CRMSStats::CChanInfo& ci = stats.m_chan[static_cast<int>(c)];
              ci.SlidingSumSquares += paneSums[c];
              ci.TotalSumSquares += paneSums[c];
              // Only full windows count. With 1000 frames, panes of 240 and 2 panes per window,
              // panes 1, 2 and 3 each complete a window of 480; the last leaves 280 frames and is
              // skipped, though its squares are in the total.
              if (framesInWindow != fullWindow) continue;
              // Repeated adding and subtracting can leave a tiny negative sum by rounding, whose
              // square root would be NaN.
              const double rms =
                  std::sqrt(std::max(0.0, ci.SlidingSumSquares) / framesInWindow) / scale;
              ci.MinRMS = std::min(ci.MinRMS, rms);
              ci.MaxRMS = std::max(ci.MaxRMS, rms);
              ++ci.Windows;
              ci.SumRMS += rms;
              // Position `bins` stands for 0 dB. With a range of 100 dB and 10 bins per decibel,
              // -20.25 dB gives -202.5 + 1000 = 797.5, so bins 797 and 798 get half a count each.
              const double x = (SafeLinearToDecibels(rms) + offset) * parms.BinsPerDecibel + bins;
              const double whole = std::floor(x);
              const int i = static_cast<int>(whole);
              const double fraction = x - whole;
              // A level outside the bins is left out of the histogram but has already entered the
              // minimum, maximum and average.
              if (i >= 0 && i < bins) {
                ci.Histogram[i] += 1 - fraction;
                ci.Histogram[i + 1] += fraction;
                firstBin = std::min(firstBin, i);
                // The end bin is the last one touched, not one past it.
                endBin = std::max(endBin, i + 1);
                anyBin = true;
              }
            }
          }
          return true;
        });
        if (!done) return false;
        if (anyBin) {
          stats.m_firstBin = firstBin;
          stats.m_endBin = endBin;
        }
        for (uint32_t c = 0; c < channels; ++c) {
          CRMSStats::CChanInfo& ci = stats.m_chan[static_cast<int>(c)];
          if (ci.Windows) {
            ci.MinRMS = SafeLinearToDecibels(ci.MinRMS) + offset;
            ci.MaxRMS = SafeLinearToDecibels(ci.MaxRMS) + offset;
            // Averages the linear RMS values and converts once; averaging decibels would give a
            // different figure.
            ci.AvgRMS = SafeLinearToDecibels(ci.SumRMS / ci.Windows) + offset;
          } else {
            // No full window fits in the range: the window figures read as silence.
            ci.MinRMS = ci.MaxRMS = ci.AvgRMS = -100;
          }
          ci.TotalRMS =
              SafeLinearToDecibels(n ? std::sqrt(ci.TotalSumSquares / n) / scale : 0) + offset;
        }
        return true;
      },
      LoadEngineString(EngineString::ComputingRmsStats).c_str());
}

// Keeps a run and a gap per channel. A run survives gaps shorter than StopThreshold and is
// reported if it spans at least StartThreshold frames. Spans are added as runs close, so across
// channels they need not be ordered by start.
bool CWaveProcess::FindClipping(const CFrameRange& range, const CLIP_PARMS& parms,
                                CClipSpanArray& spans) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        spans.RemoveAll();
        // Gaps are compared after being raised to at least 1, so a stop threshold of 0 would never
        // match; a start threshold of 0 would report empty runs.
        if (parms.StartThreshold == 0 || parms.StopThreshold == 0) throw CNotSupportedException();
        int32_t lo, hi;
        GetSampleRange(lo, hi);
        double lower = lo, upper = hi;
        if (parms.LevelDecibels != 0) {
          const double g = DecibelsToLinear(parms.LevelDecibels);
          // With a gain of 0.5, limits of -32768 and 32767 become -16384 and 16384. At a level of
          // 0 dB the exact sample limits stay in use.
          lower = std::nearbyint(lo * g);
          upper = std::nearbyint(hi * g);
        }
        const uint32_t channels = m_channels;
        const int32_t n = range.Length();
        const int64_t startThreshold = parms.StartThreshold;
        const int64_t stopThreshold = parms.StopThreshold;
        std::vector<int64_t> run(channels, 0), gap(channels, 0);
        w.SetRange(0, n);
        const uint8_t* frame = m_data.GetData() + GetSampleOffset(0, range.Start);
        const bool done = WithSampleSize(m_sampleSize, [&](auto pcm) {
          using P = decltype(pcm);
          for (int32_t i = 0; i < n; ++i) {
            w.SetPos(i);
            if (w.GetStopRequest()) return false;
            for (uint32_t c = 0; c < channels; ++c, frame += P::kSize) {
              const int32_t s = P::Get(frame);
              const bool clipped = s < 0 ? s <= lower : s >= upper;
              if (clipped) {
                // The bridged gap becomes part of the run: two clipped frames, one clean and one
                // clipped give 2 + 1 + 1 = 4. A gap before the first clipped frame is not counted,
                // as there is no run yet.
                if (run[c] && gap[c] < stopThreshold) run[c] += gap[c];
                ++run[c];
                gap[c] = 0;
              } else if (++gap[c] == stopThreshold) {
                // Reached once per gap, as the count passes the threshold. With clipped frames 10
                // to 12 and a stop threshold of 2, the run closes at i = 14 and starts at 14 - 3 -
                // 2 + 1 = 10.
                if (run[c] >= startThreshold)
                  spans.Add({static_cast<int32_t>(range.Start + i - run[c] - gap[c] + 1),
                             static_cast<int32_t>(run[c]), static_cast<int32_t>(c)});
                run[c] = 0;
              }
            }
          }
          return true;
        });
        if (!done) return false;
        // Runs still open at the end of the range are closed here; a trailing gap is left out of
        // the span's length.
        for (uint32_t c = 0; c < channels; ++c)
          if (run[c] >= startThreshold)
            spans.Add({static_cast<int32_t>(range.Start + n - gap[c] - run[c]),
                       static_cast<int32_t>(run[c]), static_cast<int32_t>(c)});
        return true;
      },
      LoadEngineString(EngineString::FindingClipping).c_str());
}

// Returns true when the search completes, even without a match; MatchFrame and MatchChannel are
// then -1. Lower and Upper may come in either order, and a negative Channel searches all channels.
bool CWaveProcess::FindSample(FIND_SAMPLE& find) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        if (!HasFormat()) ThrowWaveFileException(EngineString::InvalidWave);
        if (IsDiskBacked()) ThrowWaveFileException(EngineString::WaveNotInMemory);
        if (find.Channel >= static_cast<int32_t>(m_channels))
          ThrowWaveFileException(EngineString::ChannelOutOfRange);
        const int32_t lower = std::min(find.Lower, find.Upper);
        const int32_t upper = std::max(find.Lower, find.Upper);
        const int32_t firstChannel = find.Channel >= 0 ? find.Channel : 0;
        const int32_t endChannel =
            find.Channel >= 0 ? find.Channel + 1 : static_cast<int32_t>(m_channels);
        find.MatchChannel = find.MatchFrame = -1;
        w.SetRange(0, m_frameCount);
        int32_t frame = find.StartFrame;
        // Counts visits rather than comparing positions, so a wrapping search looks at each frame
        // at most once and ends.
        for (int32_t visited = 0; visited < m_frameCount; ++visited) {
          w.SetPos(visited);
          if (w.GetStopRequest()) return false;
          // Also handles a StartFrame outside the wave: with WRAP it moves to the nearer end's
          // opposite, otherwise the search ends without a match.
          if (frame < 0 || frame >= m_frameCount) {
            if (!(find.Flags & FIND_SAMPLE::WRAP)) break;
            frame = frame < 0 ? m_frameCount - 1 : 0;
          }
          for (int32_t c = firstChannel; c < endChannel; ++c) {
            // Held in 64 bits because negating the lowest 32-bit sample would overflow 32 bits.
            int64_t value = GetSample(static_cast<uint32_t>(c), frame);
            if (find.Flags & FIND_SAMPLE::ABSOLUTE) value = std::max(value, -value);
            bool match = lower <= value && value <= upper;
            if (find.Flags & FIND_SAMPLE::OUTSIDE) match = !match;
            if (match) {
              find.MatchChannel = c;
              find.MatchFrame = frame;
              return true;
            }
          }
          frame += (find.Flags & FIND_SAMPLE::BACKWARD) ? -1 : 1;
        }
        return true;
      },
      LoadEngineString(EngineString::Finding).c_str());
}

bool CWaveProcess::GetSpectrum(const CFrameRange& range, CSpectrum& spectrum) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        if (spectrum.WindowSize < 2) throw CInvalidArgException();
        // As many windows as fit when each starts half a window after the last: 10000 frames with
        // a window of 4096 give 2 * 2 - 1 = 3. A range shorter than one window gives -1 and is
        // refused.
        const int32_t windows = range.Length() / spectrum.WindowSize * 2 - 1;
        if (windows < 1) ThrowWaveFileException(EngineString::NotEnoughFrames);
        CSpectrumAnal anal;
        anal.SetParms(windows, spectrum.WindowSize, spectrum.WindowFunction,
                      spectrum.SeparateChannels);
        anal.Create(*this);
        anal.SetWorker(&w);
        if (!anal.Compute(range.Start)) return false;
        // Assigned only after the computation succeeds, so a stop leaves the earlier levels in
        // place.
        spectrum.Levels = anal.GetOutput();
        return true;
      },
      LoadEngineString(EngineString::ComputingSpectrum).c_str());
}

}  // namespace sondrix::engine
