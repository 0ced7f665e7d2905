// Walks over a wave's frames or samples for the processing jobs: a block of frames at a time
// with the progress and stop checks between blocks, long ranges in parts on several threads, and
// the per-sample work in loops compiled for the processor's widest registers.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "Pcm.h"
#include "sondrix/engine/Wave.h"
#include "sondrix/engine/WaveEdit.h"
#include "sondrix/engine/WorkerThread.h"

namespace sondrix::engine {

// Calls `f(count)` with the channel count as a compile-time constant for mono and stereo, else
// as a plain number.
template <class F>
decltype(auto) WithChannelCount(uint32_t channels, F&& f) {
  if (channels == 1) return f(std::integral_constant<uint32_t, 1>{});
  if (channels == 2) return f(std::integral_constant<uint32_t, 2>{});
  return f(channels);
}

// Runs `perFrame(P{}, frame pointer, frame)` for frames [first, end) from `base` on.
template <class P, class F>
SONDRIX_AVX2_CLONE void ForFrames(uint8_t* base, int32_t first, int32_t end, uint32_t frameSize,
                                  F perFrame) {
  for (int32_t i = first; i < end; ++i)
    perFrame(P{}, base + static_cast<int64_t>(i) * frameSize, i);
}

// Runs `block(pcm, first, end)` for the range's frames [first, end) relative to its start, a
// block of frames at a time, with the job contract: the position counts the frames done, a stop
// request is honoured between blocks (the caller's undo puts back what was done). Position and
// stop request are looked at once per block, so the work on the frames runs as a plain loop the
// compiler can vectorise. A long range is cut into a few parts walked on threads of their own:
// one thread converts samples more slowly than memory can move them. `block` must only touch
// its own frames.
template <class F>
bool ForEachBlock(CWave& wave, CProgressWorker& worker, const CFrameRange& range, F block) {
  constexpr int32_t kBlock = 4096;
  // Below this many blocks a part, starting a thread costs more than it saves.
  constexpr int32_t kBlocksPerPart = 32;
  constexpr int32_t kMostParts = 4;
  const int32_t n = range.Length();
  worker.SetRange(0, n);
  const int32_t blocks = (n + kBlock - 1) / kBlock;
  const auto cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  const int32_t parts = std::clamp(blocks / kBlocksPerPart, 1, std::min(kMostParts, cores));
  return WithSampleSize(wave.GetSampleSize(), [&](auto pcm) {
    std::atomic<int32_t> done{0};
    std::atomic<bool> stopped{false};
    const auto walk = [&](int32_t from, int32_t to) {
      for (int32_t first = from; first < to; first += kBlock) {
        if (stopped.load(std::memory_order_relaxed) || worker.GetStopRequest()) {
          stopped = true;
          return;
        }
        const int32_t end = std::min(to, first + kBlock);
        block(pcm, first, end);
        worker.SetPos(done.fetch_add(end - first, std::memory_order_relaxed) + end - first);
      }
    };
    // Part p covers whole blocks [p * blocks / parts, (p + 1) * blocks / parts).
    const auto partStart = [&](int32_t p) {
      return static_cast<int32_t>(std::min<int64_t>(n, int64_t(blocks) * p / parts * kBlock));
    };
    std::vector<std::thread> helpers;
    int32_t p = 1;
    try {
      for (; p < parts; ++p) helpers.emplace_back(walk, partStart(p), partStart(p + 1));
    } catch (const std::system_error&) {
      // No thread to be had: this thread walks the parts that have none.
      walk(partStart(p), n);
    }
    walk(0, partStart(1));
    for (std::thread& helper : helpers) helper.join();
    return !stopped.load();
  });
}

// Runs `perFrame(pcm, frame pointer, relative frame)` for each frame of the range.
template <class F>
bool ForEachFrame(CWave& wave, CProgressWorker& worker, const CFrameRange& range, F perFrame) {
  uint8_t* base = wave.GetData().GetData() + wave.GetSampleOffset(0, range.Start);
  const uint32_t frameSize = wave.GetFrameSize();
  return ForEachBlock(wave, worker, range, [&](auto pcm, int32_t first, int32_t end) {
    ForFrames<decltype(pcm)>(base, first, end, frameSize, perFrame);
  });
}

// Runs `perSample(P{}, sample pointer, firstFrame, i)` for the `count` samples from `samples` on,
// i = 0, 1, ... (the sample's frame is firstFrame + i / channels); with AVX2 the loop does four
// samples at a time in double precision. Narrow indexes: AVX2 converts 32-bit integers to
// doubles four at a time, but not 64-bit ones.
template <class P, class F>
SONDRIX_AVX2_CLONE void ForSamples(uint8_t* samples, int32_t firstFrame, int32_t count,
                                   F perSample) {
  for (int32_t i = 0; i < count; ++i) perSample(P{}, samples + i * P::kSize, firstFrame, i);
}

// The same for work that treats every sample alike: `perSample(pcm, sample pointer, firstFrame,
// i)` runs over the samples of all channels of a block of frames as one flat array.
template <class F>
bool ForEachSample(CWave& wave, CProgressWorker& worker, const CFrameRange& range, F perSample) {
  uint8_t* base = wave.GetData().GetData() + wave.GetSampleOffset(0, range.Start);
  const uint32_t channels = wave.GetChannels();
  return ForEachBlock(wave, worker, range, [&](auto pcm, int32_t first, int32_t end) {
    using P = decltype(pcm);
    ForSamples<P>(base + static_cast<int64_t>(first) * channels * P::kSize, first,
                  static_cast<int32_t>((end - first) * channels), perSample);
  });
}

}  // namespace sondrix::engine
