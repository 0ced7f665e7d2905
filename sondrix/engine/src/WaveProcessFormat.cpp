// Format change, resampling and channel operations.
#include <samplerate.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Pcm.h"
#include "engine/EngineStrings.h"
#include "engine/Exceptions.h"
#include "engine/WaveProcess.h"
#include "engine/WorkerThread.h"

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

void CWaveProcess::TakeWave(CWave& wave) {
  MoveFrom(wave);  // a copy would hold the wave three times at the peak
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
        CWave wave(channels, sampleRate, sampleBits, FitMask(m_channelMask, channels));
        wave.SetFrameCount(m_frameCount);
        const int shift = 8 * static_cast<int>(newSize > m_sampleSize ? newSize - m_sampleSize
                                                                      : m_sampleSize - newSize);
        const bool grow = newSize > m_sampleSize;
        const uint32_t common = std::min(channels, m_channels);
        w.SetRange(0, m_frameCount);
        const uint8_t* from = GetData().GetData();
        uint8_t* to = wave.GetData().GetData();
        const uint32_t fromFrame = GetFrameSize(), toFrame = wave.GetFrameSize();
        const int32_t frames = m_frameCount;
        // Whole blocks of frames between looks at the position and the stop request, with the
        // two sample sizes fixed at compile time.
        const bool done = WithSampleSize(GetSampleSize(), [&](auto oldPcm) {
          return WithSampleSize(newSize, [&](auto newPcm) {
            using Old = decltype(oldPcm);
            using New = decltype(newPcm);
            constexpr int32_t kBlock = 4096;
            for (int32_t first = 0; first < frames; first += kBlock) {
              w.SetPos(first);
              if (w.GetStopRequest()) return false;
              const int32_t end = std::min(frames, first + kBlock);
              for (int32_t f = first; f < end; ++f) {
                const uint8_t* in = from + static_cast<int64_t>(f) * fromFrame;
                uint8_t* out = to + static_cast<int64_t>(f) * toFrame;
                // Channels beyond the old count are written as silence (0x80 bytes for 8 bits).
                for (uint32_t c = 0; c < channels; ++c, out += New::kSize) {
                  int32_t value = 0;
                  if (c < common) {
                    const int32_t old = Old::Get(in + c * Old::kSize);
                    value = grow ? static_cast<int32_t>(static_cast<uint32_t>(old) << shift)
                                 : old >> shift;
                  }
                  New::Set(out, value);
                }
              }
            }
            w.SetPos(frames);
            return true;
          });
        });
        if (!done) return false;
        TakeWave(wave);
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
  CWave wave;
  bool ok = false;
  try {
    ok = converter.Convert(*this, wave, newSampleRate);
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
  if (ok) TakeWave(wave);
  return ok;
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
void* CreateWindowedSinc(int type, double inRate, double outRate, uint32_t channels) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const unsigned long recipe = type == SRC_SINC_BEST_QUALITY     ? SOXR_LSR0Q
                               : type == SRC_SINC_MEDIUM_QUALITY ? SOXR_LSR1Q
                                                                 : SOXR_LSR2Q;
  const soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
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

bool CSampleRateConverter::Convert(const CWave& source, CWave& dest, uint32_t newRate) {
  const uint32_t channels = source.GetChannels();
  dest.Empty();
  dest.SetFormat(channels, newRate, source.GetSampleBits(), source.GetChannelMask());
  const double ratio = static_cast<double>(newRate) / source.GetSampleRate();
  if (m_sinc) soxr_delete(static_cast<soxr_t>(m_sinc));
  m_sinc = nullptr;
  // A ratio the sample-rate library refuses goes to it, so the user reads its message.
  if (IsWindowedSinc(m_type) && src_is_valid_ratio(ratio) && channels == m_channels)
    m_sinc = CreateWindowedSinc(m_type, source.GetSampleRate(), newRate, channels);
  const auto budget = static_cast<int64_t>(std::nearbyint(ratio * source.GetFrameCount()));
  if (budget > INT32_MAX) ThrowWaveFileException(EngineString::TooManyFrames);
  dest.SetFrameCount(static_cast<int32_t>(budget));
  const int32_t block =
      std::max<int32_t>(1, static_cast<int32_t>((1 << 20) / source.GetFrameSize()));
  m_in.SetSize(block * static_cast<int>(channels));
  m_out.SetSize(block * static_cast<int>(channels));
  const uint32_t size = source.GetSampleSize();
  // 8- and 24-bit samples go through 16- and 32-bit integers.
  const bool wide = size >= 3;
  std::vector<int16_t> shorts(static_cast<size_t>(block) * channels);
  std::vector<int> ints(static_cast<size_t>(block) * channels);

  std::unique_ptr<IProgressDialog> dialog = GetEngineHost().CreateProgressDialog();
  if (!dialog) throw CResourceException();
  dialog->SetMessage(LoadEngineString(EngineString::Resampling));
  dialog->SetRange(0, 100);

  int64_t produced = 0;
  auto emit = [&](long frames) {
    frames = static_cast<long>(std::min<int64_t>(frames, budget - produced));
    const long count = frames * static_cast<long>(channels);
    uint8_t* out = dest.GetData().GetData() + dest.GetSampleOffset(0, produced);
    if (wide) {
      src_float_to_int_array(m_out.GetData(), ints.data(), static_cast<int>(count));
      for (long i = 0; i < count; ++i, out += size) {
        if (size == 3)
          Pcm<3>::Set(out, ints[static_cast<size_t>(i)] >> 8);
        else
          Pcm<4>::Set(out, ints[static_cast<size_t>(i)]);
      }
    } else {
      src_float_to_short_array(m_out.GetData(), shorts.data(), static_cast<int>(count));
      for (long i = 0; i < count; ++i, out += size) {
        if (size == 1)
          Pcm<1>::Set(out, shorts[static_cast<size_t>(i)] >> 8);
        else
          Pcm<2>::Set(out, shorts[static_cast<size_t>(i)]);
      }
    }
    produced += frames;
    if (budget)
      dialog->SetPos(
          static_cast<int>(std::nearbyint(static_cast<double>(produced) / budget * 100)));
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
    const long count = static_cast<long>(frames) * channels;
    const uint8_t* in = source.GetData().GetData() + source.GetSampleOffset(0, first);
    if (wide) {
      for (long i = 0; i < count; ++i, in += size)
        ints[static_cast<size_t>(i)] =
            size == 3 ? static_cast<int>(static_cast<uint32_t>(Pcm<3>::Get(in)) << 8)
                      : Pcm<4>::Get(in);
      src_int_to_float_array(ints.data(), m_in.GetData(), static_cast<int>(count));
    } else {
      for (long i = 0; i < count; ++i, in += size)
        shorts[static_cast<size_t>(i)] =
            static_cast<int16_t>(size == 1 ? Pcm<1>::Get(in) * 256 : Pcm<2>::Get(in));
      src_short_to_float_array(shorts.data(), m_in.GetData(), static_cast<int>(count));
    }
    long consumed = 0;
    while (consumed < frames) {
      if (dialog->IsCanceled()) return false;
      long used = 0;
      if (process(m_in.GetData() + consumed * channels, frames - consumed, last, used) < 0)
        return false;
      consumed += used;
    }
  }
  // The converter still holds the filter's tail after the last input: drain it.
  for (long got = 1; got > 0 && produced < budget;) {
    if (dialog->IsCanceled()) return false;
    long used = 0;
    got = process(m_in.GetData(), 0, true, used);
    if (got < 0) return false;
  }
  dest.SetFrameCount(static_cast<int32_t>(produced));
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
        // The two channels' bytes change places, block by block.
        constexpr int32_t kBlock = 4096;
        const uint32_t frameSize = GetFrameSize();
        uint8_t* data = GetData().GetData();
        w.SetRange(range.Start, range.End);
        return WithSampleSize(GetSampleSize(), [&](auto pcm) {
          constexpr int kSize = decltype(pcm)::kSize;
          for (int32_t first = range.Start; first < range.End; first += kBlock) {
            w.SetPos(first);
            if (w.GetStopRequest()) return false;
            const int32_t end = std::min(range.End, first + kBlock);
            uint8_t* low = data + GetSampleOffset(lowChannel, first);
            uint8_t* high = data + GetSampleOffset(highChannel, first);
            for (int32_t f = first; f < end; ++f, low += frameSize, high += frameSize) {
              uint8_t held[kSize];
              std::memcpy(held, low, kSize);
              std::memcpy(low, high, kSize);
              std::memcpy(high, held, kSize);
            }
          }
          w.SetPos(range.End);
          return true;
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
        uint32_t rate = m_sampleRate, bits = m_sampleBits;
        if (!HasFormat()) {
          rate = source.GetSampleRate();
          bits = source.GetSampleBits();
        } else if (source.GetSampleSize() != m_sampleSize) {
          ThrowWaveFileException(EngineString::IncompatibleFormats);
        }
        const uint32_t inserted = source.GetChannels();
        const uint32_t channels = inserted + m_channels;
        const int32_t frames = std::max(m_frameCount, source.GetFrameCount());
        // The new channels have no speaker, so the mask no longer describes the wave.
        CWave wave(channels, rate, bits, 0);
        wave.SetFrameCount(frames);
        w.SetRange(0, frames);
        for (int32_t f = 0; f < frames; ++f) {
          w.SetPos(f);
          if (w.GetStopRequest()) return false;
          uint32_t own = 0;
          for (uint32_t k = 0; k < channels; ++k) {
            int32_t value = 0;
            if (k >= index && k < index + inserted) {
              if (f < source.GetFrameCount()) value = source.GetSample(k - index, f);
            } else {
              if (f < m_frameCount) value = GetSample(own, f);
              ++own;
            }
            wave.SetSample(k, f, value);
          }
        }
        TakeWave(wave);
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
        CWave wave(m_channels - 1, m_sampleRate, m_sampleBits,
                   MaskWithoutChannel(m_channelMask, m_channels, channel));
        wave.SetFrameCount(m_frameCount);
        const uint32_t size = m_sampleSize;
        const uint8_t* in = m_data.GetData();
        uint8_t* out = wave.GetData().GetData();
        w.SetRange(0, m_frameCount);
        for (int32_t f = 0; f < m_frameCount; ++f) {
          w.SetPos(f);
          if (w.GetStopRequest()) return false;
          for (uint32_t c = 0; c < m_channels; ++c, in += size)
            if (c != channel) {
              std::memcpy(out, in, size);
              out += size;
            }
        }
        TakeWave(wave);
        return true;
      },
      LoadEngineString(EngineString::DeletingChannel).c_str());
}

}  // namespace sondrix::engine
