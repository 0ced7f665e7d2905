#include "ResampleSamples.h"

#include <samplerate.h>
#include <soxr.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "Pcm.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/File.h"
#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

void SamplesToFloats(const uint8_t* in, uint32_t size, uint32_t stride, long count,
                     SampleScratch& scratch, float* out) {
  const auto n = static_cast<size_t>(count);
  if (size >= 3) {
    scratch.ints.resize(n);
    for (size_t i = 0; i < n; ++i, in += stride)
      scratch.ints[i] = size == 3 ? static_cast<int>(static_cast<uint32_t>(Pcm<3>::Get(in)) << 8)
                                  : Pcm<4>::Get(in);
    src_int_to_float_array(scratch.ints.data(), out, static_cast<int>(count));
  } else {
    scratch.shorts.resize(n);
    for (size_t i = 0; i < n; ++i, in += stride)
      scratch.shorts[i] = static_cast<int16_t>(size == 1 ? Pcm<1>::Get(in) * 256 : Pcm<2>::Get(in));
    src_short_to_float_array(scratch.shorts.data(), out, static_cast<int>(count));
  }
}

void FloatsToSamples(const float* in, long count, SampleScratch& scratch, uint32_t size,
                     uint32_t stride, uint8_t* out) {
  const auto n = static_cast<size_t>(count);
  if (size >= 3) {
    scratch.ints.resize(n);
    src_float_to_int_array(in, scratch.ints.data(), static_cast<int>(count));
    for (size_t i = 0; i < n; ++i, out += stride) {
      if (size == 3)
        Pcm<3>::Set(out, scratch.ints[i] >> 8);
      else
        Pcm<4>::Set(out, scratch.ints[i]);
    }
  } else {
    scratch.shorts.resize(n);
    src_float_to_short_array(in, scratch.shorts.data(), static_cast<int>(count));
    for (size_t i = 0; i < n; ++i, out += stride) {
      if (size == 1)
        Pcm<1>::Set(out, scratch.shorts[i] >> 8);
      else
        Pcm<2>::Set(out, scratch.shorts[i]);
    }
  }
}

namespace {

// What every channel's converter is given in the current step. Written only by the barrier's
// completion, which runs while every channel thread waits, and read after the barrier.
struct Step {
  int32_t first = 0;   // first input frame of the current block
  int32_t frames = 0;  // frames in the current block
  long consumed = 0;   // frames of the block the converters have taken
  bool drain = false;  // the input has ended: the converters give out their filters' tails
  bool done = false;
};

// One channel's converter and buffers, used only by its thread between two barriers.
struct Lane {
  soxr_t resampler = nullptr;
  std::vector<float> in, out;
  SampleScratch scratch;
  int32_t loaded = -1;  // first frame of the block in `in`
  size_t taken = 0, made = 0;
  soxr_error_t error = nullptr;
  ~Lane() { soxr_delete(resampler); }
};

}  // namespace

ChannelResampleResult ResampleChannels(const CWave& source, double outRate, unsigned long recipe,
                                       int64_t budget, CFile& output, IProgressDialog& dialog) {
  const uint32_t channels = source.GetChannels(), size = source.GetSampleSize();
  const uint32_t frameSize = source.GetFrameSize();
  const int32_t total = source.GetFrameCount();
  const int32_t block = std::max<int32_t>(1, static_cast<int32_t>((1 << 20) / frameSize));
  const uint8_t* data = source.GetData().GetData();

  ChannelResampleResult result;
  std::vector<Lane> lanes(channels);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  for (Lane& lane : lanes) {
    soxr_error_t error = nullptr;
    lane.resampler =
        soxr_create(source.GetSampleRate(), outRate, 1, &error, &io, &quality, &runtime);
    if (error) {
      result.error = error;
      return result;
    }
    lane.in.resize(static_cast<size_t>(block));
    lane.out.resize(static_cast<size_t>(block));
  }
  // The step's output, interleaved: each channel's thread writes its own samples of each frame.
  std::vector<uint8_t> bytes(static_cast<size_t>(block) * frameSize);

  Step step;
  step.frames = std::min(block, total);
  step.drain = total == 0;
  int64_t produced = 0;
  std::atomic<int64_t> progress{0};
  std::atomic<bool> canceled{false}, startFailed{false};
  std::exception_ptr failure;
  std::mutex finishedLock;
  std::condition_variable finishedSignal;
  bool finished = false;

  // Runs on one channel thread while the others wait: checks the step, writes its output and
  // sets up the next step.
  auto completeStep = [&]() noexcept {
    try {
      for (const Lane& lane : lanes)
        if (lane.error && result.error.empty()) result.error = lane.error;
      const Lane& first = lanes.front();
      for (const Lane& lane : lanes)
        if (lane.made != first.made || lane.taken != first.taken)
          result.error = "The channels' converters went out of step.";
      if (!result.error.empty() || startFailed.load()) {
        step.done = true;
      } else {
        const int64_t frames =
            std::min<int64_t>(static_cast<int64_t>(first.made), budget - produced);
        if (frames > 0) output.Write(bytes.data(), static_cast<uint64_t>(frames) * frameSize);
        produced += std::max<int64_t>(frames, 0);
        progress.store(produced, std::memory_order_relaxed);
        if (!step.drain) {
          step.consumed += static_cast<long>(first.taken);
          if (step.consumed >= step.frames) {
            step.first += step.frames;
            step.consumed = 0;
            step.frames = std::min(block, total - step.first);
            step.drain = step.first >= total;
          }
        } else if (first.made == 0 || produced >= budget) {
          step.done = true;
        }
        if (canceled.load()) {
          result.canceled = true;
          step.done = true;
        }
      }
    } catch (...) {
      failure = std::current_exception();
      step.done = true;
    }
    if (step.done) {
      std::lock_guard lock(finishedLock);
      finished = true;
      finishedSignal.notify_all();
    }
  };
  std::barrier<decltype(completeStep)> stepEnd(static_cast<std::ptrdiff_t>(channels), completeStep);

  auto runLane = [&](uint32_t channel) {
    Lane& lane = lanes[channel];
    for (;;) {
      const Step now = step;
      if (now.done) return;
      const float* in = nullptr;
      size_t offered = 0;
      if (!now.drain) {
        if (lane.loaded != now.first) {
          SamplesToFloats(data + source.GetSampleOffset(channel, now.first), size, frameSize,
                          now.frames, lane.scratch, lane.in.data());
          lane.loaded = now.first;
        }
        in = lane.in.data() + now.consumed;
        offered = static_cast<size_t>(now.frames - now.consumed);
      }
      lane.error = soxr_process(lane.resampler, in, offered, &lane.taken, lane.out.data(),
                                lane.out.size(), &lane.made);
      if (!lane.error)
        FloatsToSamples(lane.out.data(), static_cast<long>(lane.made), lane.scratch, size,
                        frameSize, bytes.data() + channel * size);
      stepEnd.arrive_and_wait();
    }
  };

  std::vector<std::thread> threads;
  threads.reserve(channels);
  try {
    for (uint32_t c = 0; c < channels; ++c) threads.emplace_back(runLane, c);
  } catch (const std::system_error&) {
    // The channels that started finish their step and stop; the missing ones leave the barrier.
    startFailed = true;
    for (size_t missing = threads.size(); missing < channels; ++missing) stepEnd.arrive_and_drop();
    for (std::thread& t : threads) t.join();
    throw CResourceException();
  }
  // The progress moves at least once more after the end, and a Cancel pressed before the
  // result replaced the wave is honoured.
  for (bool done = false; !done;) {
    {
      std::unique_lock lock(finishedLock);
      finishedSignal.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; });
      done = finished;
    }
    if (budget)
      dialog.SetPos(static_cast<int>(std::nearbyint(
          static_cast<double>(progress.load(std::memory_order_relaxed)) / budget * 100)));
    if (dialog.IsCanceled()) canceled = true;
  }
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
  if (canceled) result.canceled = true;
  result.frames = produced;
  return result;
}

}  // namespace sondrix::engine
