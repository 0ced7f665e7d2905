// Format change, resampling and channel operations.
#include <samplerate.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "InPlaceFrames.h"
#include "Pcm.h"
#include "ResampleSamples.h"
#include "SampleLoops.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/File.h"
#include "sondrix/engine/TempFiles.h"
#include "sondrix/engine/WaveProcess.h"
#include "sondrix/engine/WorkerThread.h"

namespace sondrix::engine {

namespace {

// The channel mask that fits `channels` channels after channels were dropped from or added to
// the end: the lowest set bits when there are enough, else no speaker assignment.
uint32_t FitMask(uint32_t mask, uint32_t channels) {
  uint32_t fitted = 0;
  for (uint32_t bit = 0; bit < 32 && static_cast<uint32_t>(std::popcount(fitted)) < channels; ++bit)
    if (mask & (1u << bit)) fitted |= 1u << bit;
  return static_cast<uint32_t>(std::popcount(fitted)) == channels ? fitted : 0;
}

// The mask without the speaker of channel `channel`, when the mask names every channel; else 0.
uint32_t MaskWithoutChannel(uint32_t mask, uint32_t channels, uint32_t channel) {
  if (static_cast<uint32_t>(std::popcount(mask)) != channels) return 0;
  uint32_t index = 0;
  for (uint32_t bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) {
      if (index++ == channel) return mask & ~(1u << bit);
    }
  return 0;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

namespace {

// Converts `count` frames of `inChannels` Old samples into frames of `outChannels` New samples:
// channels beyond the input's are silent (0x80 bytes for 8 bits), samples keep their top bits.
template <class Old, class New>
SONDRIX_AVX2_CLONE void ConvertSampleFrames(const uint8_t* in, uint8_t* out, int32_t count,
                                            uint32_t inChannels, uint32_t outChannels) {
  constexpr bool kGrow = New::kSize > Old::kSize;
  constexpr int kShift = 8 * (kGrow ? New::kSize - Old::kSize : Old::kSize - New::kSize);
  const uint32_t common = std::min(inChannels, outChannels);
  const uint32_t inFrame = inChannels * Old::kSize;
  if (inChannels == outChannels) {
    // Every sample maps to one sample: one flat loop the compiler unrolls.
    const int64_t samples = static_cast<int64_t>(count) * inChannels;
    for (int64_t i = 0; i < samples; ++i, in += Old::kSize, out += New::kSize) {
      const int32_t old = Old::Get(in);
      New::Set(out,
               kGrow ? static_cast<int32_t>(static_cast<uint32_t>(old) << kShift) : old >> kShift);
    }
    return;
  }
  for (int32_t f = 0; f < count; ++f, in += inFrame) {
    for (uint32_t c = 0; c < outChannels; ++c, out += New::kSize) {
      int32_t value = 0;
      if (c < common) {
        const int32_t old = Old::Get(in + c * Old::kSize);
        value = kGrow ? static_cast<int32_t>(static_cast<uint32_t>(old) << kShift) : old >> kShift;
      }
      New::Set(out, value);
    }
  }
}

// Copies `count` frames of `channels` P samples from `in` to `out` without channel `channel`.
// The sample size is known when compiling, so the copies are inline moves (a copy of a size
// known only when running is a library call, two per frame); so is the channel count of stereo.
template <class P, class Channels>
SONDRIX_AVX2_CLONE void DropChannel(const uint8_t* in, uint8_t* out, int32_t count,
                                    Channels channels, uint32_t channel) {
  for (int32_t f = 0; f < count; ++f)
    for (uint32_t c = 0; c < channels; ++c, in += P::kSize)
      if (c != channel) {
        std::memcpy(out, in, P::kSize);
        out += P::kSize;
      }
}

}  // namespace

bool CWaveProcess::ReframeInPlace(CProgressWorker& w, uint32_t newFrameSize,
                                  const FrameConverter& convert, const FrameConverter* revert) {
  const uint32_t oldFrameSize = m_frameSize;
  const int32_t frames = m_frameCount;
  w.SetRange(0, frames);
  if (newFrameSize <= oldFrameSize) {
    uint8_t* data = m_data.GetData();
    ReframeForward(data, data, frames, oldFrameSize, newFrameSize, convert, [&](int32_t done) {
      w.SetPos(done);
      return false;
    });
    w.SetPos(frames);
    return true;
  }
  // The array grows in place (a large one is a mapping that grows without moving its bytes).
  m_data.SetSize(static_cast<int64_t>(frames) * newFrameSize);
  uint8_t* data = m_data.GetData();
  const int32_t left =
      ReframeBackward(data, data, frames, oldFrameSize, newFrameSize, convert, [&](int32_t end) {
        w.SetPos(frames - end);
        return revert && w.GetStopRequest();
      });
  if (left == 0) {
    w.SetPos(frames);
    return true;
  }
  // Stopped: the frames already converted go back to the old layout, and the wave is as before.
  ReframeForward(data + static_cast<int64_t>(left) * newFrameSize,
                 data + static_cast<int64_t>(left) * oldFrameSize, frames - left, newFrameSize,
                 oldFrameSize, *revert, [](int32_t) { return false; });
  m_data.SetSize(static_cast<int64_t>(frames) * oldFrameSize);
  return false;
}

bool CWaveProcess::ChangeFormat(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        if (!channels || !sampleRate || !sampleBits)
          ThrowWaveFileException(EngineString::InvalidWaveFormat);
        RequireRange({0, m_frameCount});
        const uint32_t newSize = (sampleBits - 1) / 8 + 1;
        if (newSize > 4) ThrowWaveFileException(EngineString::InvalidWaveFormat);
        if (channels == m_channels && newSize == m_sampleSize) {
          m_sampleRate = sampleRate;
          m_sampleBits = sampleBits;
          return true;
        }
        // The samples are rewritten inside the wave's own array. A change that keeps every bit
        // can be taken back when the user stops it; one that drops channels or low bits runs to
        // its end once started.
        const uint32_t oldChannels = m_channels;
        const bool lossless = channels >= m_channels && newSize >= m_sampleSize;
        const bool done = WithSampleSize(m_sampleSize, [&](auto oldPcm) {
          return WithSampleSize(newSize, [&](auto newPcm) {
            using Old = decltype(oldPcm);
            using New = decltype(newPcm);
            const FrameConverter convert = [&](const uint8_t* in, uint8_t* out, int32_t,
                                               int32_t count) {
              ConvertSampleFrames<Old, New>(in, out, count, oldChannels, channels);
            };
            const FrameConverter revert = [&](const uint8_t* in, uint8_t* out, int32_t,
                                              int32_t count) {
              ConvertSampleFrames<New, Old>(in, out, count, channels, oldChannels);
            };
            return ReframeInPlace(w, channels * newSize, convert, lossless ? &revert : nullptr);
          });
        });
        if (!done) return false;
        SetFormat(channels, sampleRate, sampleBits, FitMask(m_channelMask, channels));
        return true;
      },
      LoadEngineString(EngineString::ChangingFormat).c_str());
}

bool CWaveProcess::Resample(uint32_t newSampleRate, int quality) {
  try {
    RequireRange({0, m_frameCount});
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
  CSampleRateConverter converter;
  if (!converter.Create(quality, m_channels)) {
    GetEngineHost().MessageBox(src_strerror(converter.GetError()), IEngineHost::MB_OK);
    return false;
  }
  try {
    return converter.Convert(*this, newSampleRate);
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
}

CSampleRateConverter::~CSampleRateConverter() {
  if (m_state) src_delete(static_cast<SRC_STATE*>(m_state));
  if (m_sinc) soxr_delete(static_cast<soxr_t>(m_sinc));
}

bool CSampleRateConverter::Create(int type, uint32_t channels) {
  if (m_state) src_delete(static_cast<SRC_STATE*>(m_state));
  if (m_sinc) soxr_delete(static_cast<soxr_t>(m_sinc));
  m_sinc = nullptr;
  // The sample-rate library checks the type and channel count and answers its own error numbers;
  // its state also converts when the windowed-sinc converter cannot take a ratio.
  m_state = src_new(type, static_cast<int>(channels), &m_error);
  m_type = type;
  m_channels = channels;
  return m_state != nullptr;
}

namespace {

bool IsWindowedSinc(int type) {
  return type == SRC_SINC_BEST_QUALITY || type == SRC_SINC_MEDIUM_QUALITY ||
         type == SRC_SINC_FASTEST;
}

// The three windowed-sinc qualities run on the SoX resampler, whose recipes for them match the
// sample-rate library's passband and attenuation and run several times faster; zero-order hold
// and linear stay with the sample-rate library.
unsigned long SincRecipe(int type) {
  return type == SRC_SINC_BEST_QUALITY     ? SOXR_LSR0Q
         : type == SRC_SINC_MEDIUM_QUALITY ? SOXR_LSR1Q
                                           : SOXR_LSR2Q;
}

void* CreateWindowedSinc(int type, double inRate, double outRate, uint32_t channels) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SincRecipe(type), 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_t resampler = soxr_create(inRate, outRate, channels, &error, &io, &quality, &runtime);
  if (error) {
    soxr_delete(resampler);
    return nullptr;
  }
  return resampler;
}

}  // namespace

long CSampleRateConverter::ProcessBlock(const float* in, long frames, bool last, double ratio,
                                        int32_t block, long& used) {
  if (m_sinc) {
    size_t taken = 0, made = 0;
    const soxr_error_t error = soxr_process(
        static_cast<soxr_t>(m_sinc), frames == 0 && last ? nullptr : in,
        static_cast<size_t>(frames), &taken, m_out.GetData(), static_cast<size_t>(block), &made);
    if (error) {
      GetEngineHost().MessageBox(error, IEngineHost::MB_OK);
      return -1;
    }
    used = static_cast<long>(taken);
    return static_cast<long>(made);
  }
  SRC_DATA data{};
  data.data_in = in;
  data.input_frames = frames;
  data.data_out = m_out.GetData();
  data.output_frames = block;
  data.src_ratio = ratio;
  data.end_of_input = last ? 1 : 0;
  const int err = src_process(static_cast<SRC_STATE*>(m_state), &data);
  if (err) {
    GetEngineHost().MessageBox(src_strerror(err), IEngineHost::MB_OK);
    return -1;
  }
  used = data.input_frames_used;
  return data.output_frames_gen;
}

bool CSampleRateConverter::Convert(CWave& wave, uint32_t newRate) {
  const CWave& source = wave;
  const uint32_t channels = source.GetChannels();
  const uint32_t frameSize = source.GetFrameSize();
  const double ratio = static_cast<double>(newRate) / source.GetSampleRate();
  if (m_sinc) soxr_delete(static_cast<soxr_t>(m_sinc));
  m_sinc = nullptr;
  // A ratio the sample-rate library refuses goes to it, so the user reads its message.
  const bool sinc = IsWindowedSinc(m_type) && src_is_valid_ratio(ratio) && channels == m_channels;
  // Two or more channels convert on a thread each; one channel here, on this thread.
  const bool parallel = sinc && channels > 1;
  if (sinc && !parallel)
    m_sinc = CreateWindowedSinc(m_type, source.GetSampleRate(), newRate, channels);
  const auto budget = static_cast<int64_t>(std::nearbyint(ratio * source.GetFrameCount()));
  if (budget > INT32_MAX) ThrowWaveFileException(EngineString::TooManyFrames);
  if (budget * frameSize > INT32_MAX) throw CMemoryException();
  // The output goes to an anonymous temporary file and replaces the samples in the wave's own
  // array at the end, so the wave is held only once in memory, and a cancel leaves it as it was.
  std::string folder;
  if (!GetEngineTempFolder(folder)) ThrowWaveFileException(EngineString::CantGetTempFileName);
  CFile output;
  const int fd = OpenAnonymousTempFile(folder);
  if (fd < 0) throw CFileException::FromErrno(errno, folder);
  output.Attach(fd, folder);

  std::unique_ptr<IProgressDialog> dialog = GetEngineHost().CreateProgressDialog();
  if (!dialog) throw CResourceException();
  dialog->SetMessage(LoadEngineString(EngineString::Resampling));
  dialog->SetRange(0, 100);

  int64_t produced = 0;
  if (parallel) {
    const ChannelResampleResult result =
        ResampleChannels(source, newRate, SincRecipe(m_type), budget, output, *dialog);
    if (!result.error.empty()) {
      GetEngineHost().MessageBox(result.error, IEngineHost::MB_OK);
      return false;
    }
    if (result.canceled) return false;
    produced = result.frames;
  } else if (!ConvertOnThisThread(source, ratio, budget, output, *dialog, produced)) {
    return false;
  }
  const int64_t outputBytes = produced * frameSize;
  output.Seek(0, CFile::begin);
  wave.SetFormat(channels, newRate, source.GetSampleBits(), source.GetChannelMask());
  wave.SetFrameCount(static_cast<int32_t>(produced));
  CWave::ReadChunked(output, wave.GetData().GetData(), outputBytes, nullptr);
  return true;
}

bool CSampleRateConverter::ConvertOnThisThread(const CWave& source, double ratio, int64_t budget,
                                               CFile& output, IProgressDialog& dialog,
                                               int64_t& produced) {
  const uint32_t channels = source.GetChannels(), frameSize = source.GetFrameSize();
  const uint32_t size = source.GetSampleSize();
  const int32_t block = std::max<int32_t>(1, static_cast<int32_t>((1 << 20) / frameSize));
  m_in.SetSize(block * static_cast<int>(channels));
  m_out.SetSize(block * static_cast<int>(channels));
  SampleScratch scratch;
  std::vector<uint8_t> bytes(static_cast<size_t>(block) * frameSize);
  auto emit = [&](long frames) {
    frames = static_cast<long>(std::min<int64_t>(frames, budget - produced));
    FloatsToSamples(m_out.GetData(), frames * static_cast<long>(channels), scratch, size, size,
                    bytes.data());
    output.Write(bytes.data(), static_cast<uint64_t>(frames) * frameSize);
    produced += frames;
    if (budget)
      dialog.SetPos(static_cast<int>(std::nearbyint(static_cast<double>(produced) / budget * 100)));
  };
  auto process = [&](const float* in, long frames, bool last, long& used) {
    const long made = ProcessBlock(in, frames, last, ratio, block, used);
    if (made > 0) emit(made);
    return made;
  };

  const int32_t total = source.GetFrameCount();
  for (int32_t first = 0; first < total; first += block) {
    const int32_t frames = std::min(block, total - first);
    const bool last = first + frames == total;
    SamplesToFloats(source.GetData().GetData() + source.GetSampleOffset(0, first), size, size,
                    static_cast<long>(frames) * channels, scratch, m_in.GetData());
    long consumed = 0;
    while (consumed < frames) {
      if (dialog.IsCanceled()) return false;
      long used = 0;
      if (process(m_in.GetData() + consumed * channels, frames - consumed, last, used) < 0)
        return false;
      consumed += used;
    }
  }
  // The converter still holds the filter's tail after the last input: drain it.
  for (long got = 1; got > 0 && produced < budget;) {
    if (dialog.IsCanceled()) return false;
    long used = 0;
    got = process(m_in.GetData(), 0, true, used);
    if (got < 0) return false;
  }
  return true;
}

bool CWaveProcess::SwapChannels(const CFrameRange& range, uint32_t channelA, uint32_t channelB) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange(range);
        if (m_channels < 2) ThrowWaveFileException(EngineString::NotEnoughChannels);
        if (channelA >= m_channels || channelB >= m_channels)
          ThrowWaveFileException(EngineString::ChannelOutOfRange);
        const uint32_t lowChannel = std::min(channelA, channelB),
                       highChannel = std::max(channelA, channelB);
        // The two channels' samples change places in every frame.
        return ForEachFrame(*this, w, range, [=](auto pcm, uint8_t* frame, int32_t) {
          using P = decltype(pcm);
          uint8_t* low = frame + lowChannel * P::kSize;
          uint8_t* high = frame + highChannel * P::kSize;
          uint8_t held[P::kSize];
          std::memcpy(held, low, P::kSize);
          std::memcpy(low, high, P::kSize);
          std::memcpy(high, held, P::kSize);
        });
      },
      LoadEngineString(EngineString::SwappingChannels).c_str());
}

bool CWaveProcess::CopyChannel(uint32_t channel, CWaveEdit& dest) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        RequireRange({0, m_frameCount});
        if (channel >= m_channels) ThrowWaveFileException(EngineString::ChannelOutOfRange);
        dest.Empty();
        dest.SetFormat(1, m_sampleRate, m_sampleBits, 0);
        dest.SetFrameCount(m_frameCount);
        const uint8_t* in = m_data.GetData() + GetSampleOffset(channel, 0);
        uint8_t* out = dest.GetData().GetData();
        w.SetRange(0, m_frameCount);
        for (int32_t f = 0; f < m_frameCount; ++f, in += m_frameSize, out += m_sampleSize) {
          w.SetPos(f);
          if (w.GetStopRequest()) return false;
          std::memcpy(out, in, m_sampleSize);
        }
        return true;
      },
      LoadEngineString(EngineString::CopyingChannel).c_str());
}

bool CWaveProcess::ExtractChannels(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const std::string prefix = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? path.substr(0, dot)
                                 : path;
  CStringArray names;
  GetChannelNames(names);
  CStringArray files;
  std::string existing;
  for (uint32_t c = 0; c < m_channels; ++c) {
    files.push_back(prefix + FormatEngineText(" %02u ", c) + names[c] + ".wav");
    if (FileExists(files.back())) existing += (existing.empty() ? "" : "\n") + files.back();
  }
  // Every target is checked first, and the user is asked once before any file is replaced.
  IEngineHost& host = GetEngineHost();
  if (!existing.empty() &&
      host.MessageBox(
          FormatEngineMessage(LoadEngineString(EngineString::AlreadyExistsReplace), existing),
          IEngineHost::MB_YESNO) != IEngineHost::IDYES)
    return false;
  std::unique_ptr<IProgressDialog> dialog = host.CreateProgressDialog();
  if (!dialog) {
    ReportException(CResourceException());
    return false;
  }
  dialog->SetMessage(LoadEngineString(EngineString::ExtractingChannels));
  dialog->SetRange(0, static_cast<int>(m_channels));
  for (uint32_t c = 0; c < m_channels; ++c) {
    dialog->SetPos(static_cast<int>(c));
    if (dialog->IsCanceled()) return false;
    CWaveEdit channel;
    if (!CopyChannel(c, channel)) return false;
    if (!channel.WriteRIFFWithProgress(files[c], nullptr)) {
      ::unlink(files[c].c_str());
      return false;
    }
  }
  return true;
}

bool CWaveProcess::InsertChannel(uint32_t index, const CWave& source) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        if (index > m_channels) ThrowWaveFileException(EngineString::ChannelOutOfRange);
        if (!source.HasFormat()) ThrowWaveFileException(EngineString::InvalidWaveFormat);
        RequireInMemory();
        uint32_t rate = m_sampleRate, bits = m_sampleBits, size = m_sampleSize;
        if (!HasFormat()) {
          rate = source.GetSampleRate();
          bits = source.GetSampleBits();
          size = source.GetSampleSize();
        } else if (source.GetSampleSize() != m_sampleSize) {
          ThrowWaveFileException(EngineString::IncompatibleFormats);
        }
        const uint32_t own = m_channels, inserted = source.GetChannels();
        const uint32_t channels = inserted + own;
        const int32_t ownFrames = m_frameCount, sourceFrames = source.GetFrameCount();
        const int32_t frames = std::max(ownFrames, sourceFrames);
        // The wave's own frames are spread out inside its array, from the end, and the source's
        // samples go between them; frames beyond either wave's end are silent.
        if (frames > ownFrames) m_data.SetSize(static_cast<int64_t>(frames) * m_frameSize);
        m_frameCount = frames;
        const uint32_t ownFrame = own * size, insertedBytes = inserted * size;
        const uint32_t headBytes = index * size, newFrame = channels * size;
        const uint8_t* from = source.GetData().GetData();
        const uint8_t silence[4] = {uint8_t(size == 1 ? 0x80 : 0), 0, 0, 0};
        const FrameConverter convert = [&](const uint8_t* in, uint8_t* out, int32_t first,
                                           int32_t count) {
          for (int32_t f = first; f < first + count; ++f, in += ownFrame, out += newFrame) {
            uint8_t* o = out;
            for (uint32_t c = 0; c < channels; ++c, o += size) {
              const bool isInserted = c >= index && c < index + inserted;
              const bool present = isInserted ? f < sourceFrames : f < ownFrames;
              const uint8_t* sample =
                  isInserted ? from + (static_cast<int64_t>(f) * inserted + c - index) * size
                             : in + (c < index ? c : c - inserted) * size;
              std::memcpy(o, present ? sample : silence, size);
            }
          }
        };
        const FrameConverter revert = [&](const uint8_t* in, uint8_t* out, int32_t, int32_t count) {
          for (int32_t f = 0; f < count; ++f, in += newFrame, out += ownFrame) {
            std::memcpy(out, in, headBytes);
            std::memcpy(out + headBytes, in + headBytes + insertedBytes, ownFrame - headBytes);
          }
        };
        const uint32_t oldSize = m_sampleSize, oldFrame = m_frameSize;
        m_frameSize = ownFrame;  // a wave without a format has no frames to move
        m_sampleSize = size;
        if (!ReframeInPlace(w, newFrame, convert, &revert)) {
          m_frameSize = oldFrame;
          m_sampleSize = oldSize;
          m_frameCount = ownFrames;
          m_data.SetSize(static_cast<int64_t>(ownFrames) * oldFrame);
          return false;
        }
        // The new channels have no speaker, so the mask no longer describes the wave.
        SetFormat(channels, rate, bits, 0);
        return true;
      },
      LoadEngineString(EngineString::InsertingChannel).c_str());
}

bool CWaveProcess::DeleteChannel(uint32_t channel) {
  CProgressWorker worker;
  return worker.RunJob(
      [&](CProgressWorker& w) {
        if (channel >= m_channels) ThrowWaveFileException(EngineString::ChannelOutOfRange);
        RequireInMemory();
        if (m_channels == 1) {
          Empty();
          return true;
        }
        // The other channels close up inside the wave's own array; once started, the job runs
        // to its end, as the channel's samples are gone.
        const uint32_t newFrame = m_frameSize - m_sampleSize, channels = m_channels;
        const FrameConverter convert = [&](const uint8_t* in, uint8_t* out, int32_t,
                                           int32_t count) {
          WithSampleSize(m_sampleSize, [&](auto pcm) {
            if (channels == 2)
              DropChannel<decltype(pcm)>(in, out, count, std::integral_constant<uint32_t, 2>{},
                                         channel);
            else
              DropChannel<decltype(pcm)>(in, out, count, channels, channel);
          });
        };
        ReframeInPlace(w, newFrame, convert, nullptr);
        SetFormat(m_channels - 1, m_sampleRate, m_sampleBits,
                  MaskWithoutChannel(m_channelMask, m_channels, channel));
        return true;
      },
      LoadEngineString(EngineString::DeletingChannel).c_str());
}

}  // namespace sondrix::engine
