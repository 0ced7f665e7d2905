// The AAC decoder library: libavformat finds the AAC track of an MP4 file (or reads an ADTS
// stream), FAAD2 decodes its frames, and each block goes to the caller's callback.
#include "sondrix/engine/mp4ad_api.h"

#include <neaacdec.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <cstring>
#include <string>
#include <vector>

// Limits for what a file can make the demuxer do. A malformed table in a tiny file (a sample
// count of tens of millions) would otherwise have it allocate gigabytes; no single table of a
// real AAC track comes near 64 MiB (that is about a hundred hours), and the stream information
// of an audio file is known well within its first 2 MB and 5 seconds.
constexpr size_t kMaxAllocation = 64u << 20;
constexpr int64_t kProbeBytes = 2'000'000;
constexpr int64_t kAnalyzeMicroseconds = 5'000'000;

static_assert(offsetof(MP4AD_FRAME_INFO, samples) == 4 &&
              offsetof(MP4AD_FRAME_INFO, channels) == 8 &&
              offsetof(MP4AD_FRAME_INFO, samplerate) == 12);

namespace {
class CDecodeRun {
 public:
  CDecodeRun(const char* path, const MP4AD_PARAMS& params) : m_path(path), m_params(params) {}
  ~CDecodeRun() {
    if (m_decoder) NeAACDecClose(m_decoder);
    av_packet_free(&m_packet);
    avformat_close_input(&m_format);
  }

  int Run() {
    if (!Open()) return 0;
    const int64_t total = m_format->pb ? avio_size(m_format->pb) : 0;
    bool stopped = false;
    while (!stopped && av_read_frame(m_format, m_packet) >= 0) {
      if (m_packet->stream_index == m_stream && m_packet->size > 0) stopped = DecodePacket(total);
      av_packet_unref(m_packet);
    }
    return m_initialised && !stopped ? 1 : 0;
  }

 private:
  // Each message ends with a line feed, so that a list of them reads one per line.
  void Error(const std::string& text) {
    if (m_params.error) m_params.error(m_params.userData, (text + "\n").c_str());
  }

  bool Open() {
    m_format = avformat_alloc_context();
    if (!m_format) {
      Error("Out of memory.");
      return false;
    }
    m_format->probesize = kProbeBytes;
    m_format->max_analyze_duration = kAnalyzeMicroseconds;
    // A failed open frees the context.
    if (avformat_open_input(&m_format, m_path, nullptr, nullptr) < 0) {
      Error("Can't open '" + std::string(m_path) + "'.");
      return false;
    }
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
      Error("Can't read the stream information.");
      return false;
    }
    m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_stream < 0) {
      Error("The file holds no audio track.");
      return false;
    }
    const AVCodecParameters* par = m_format->streams[m_stream]->codecpar;
    if (par->codec_id != AV_CODEC_ID_AAC) {
      Error("The audio track is not AAC.");
      return false;
    }
    // FAAD2 reports a mono track as two channels (a mono core may carry parametric
    // stereo); the demuxer has decoded a few frames and knows whether it really is stereo.
    m_monoTrack = par->ch_layout.nb_channels == 1;
    m_packet = av_packet_alloc();
    m_decoder = NeAACDecOpen();
    if (!m_packet || !m_decoder) {
      Error("Out of memory.");
      return false;
    }
    NeAACDecConfigurationPtr config = NeAACDecGetCurrentConfiguration(m_decoder);
    config->outputFormat = static_cast<unsigned char>(m_params.outputFormat);
    config->downMatrix = m_params.downmix ? 1 : 0;
    NeAACDecSetConfiguration(m_decoder, config);
    if (par->extradata && par->extradata_size > 0) {
      // MP4: the track's AudioSpecificConfig.
      unsigned long rate = 0;
      unsigned char channels = 0;
      if (NeAACDecInit2(m_decoder, par->extradata, static_cast<unsigned long>(par->extradata_size),
                        &rate, &channels) < 0) {
        Error("The AAC decoder does not accept the track's configuration.");
        return false;
      }
      m_initialised = true;
    }
    return true;
  }

  // Answers true when the caller asked to stop.
  bool DecodePacket(int64_t total) {
    unsigned char* data = m_packet->data;
    unsigned long size = static_cast<unsigned long>(m_packet->size);
    if (!m_initialised) {
      // ADTS or ADIF: the stream's own header sets the decoder up.
      unsigned long rate = 0;
      unsigned char channels = 0;
      const long skip = NeAACDecInit(m_decoder, data, size, &rate, &channels);
      if (skip < 0 || static_cast<unsigned long>(skip) > size) {
        Error("The AAC decoder does not accept the stream's header.");
        return true;
      }
      m_initialised = true;
      data += skip;
      size -= static_cast<unsigned long>(skip);
    }
    NeAACDecFrameInfo frame{};
    void* samples = NeAACDecDecode(m_decoder, &frame, data, size);
    if (frame.error) {
      Error(NeAACDecGetErrorMessage(frame.error));
      return false;
    }
    if (!samples || frame.samples == 0) return false;
    MP4AD_FRAME_INFO info{};
    info.bytesconsumed = static_cast<uint32_t>(frame.bytesconsumed);
    info.samples = static_cast<uint32_t>(frame.samples);
    info.channels = frame.channels;
    if (m_monoTrack && frame.channels == 2) {
      samples = KeepFirstChannel(samples, frame.samples / 2);
      info.samples /= 2;
      info.channels = 1;
    }
    info.samplerate = static_cast<uint32_t>(frame.samplerate);
    const int64_t position = m_format->pb ? avio_tell(m_format->pb) : 0;
    return m_params.output(m_params.userData, total, position, &info, samples) != 0;
  }

  // The first of two interleaved channels, in a buffer of this run.
  void* KeepFirstChannel(const void* samples, unsigned long frames) {
    const size_t size = m_params.outputFormat == FAAD_FMT_16BIT ? 2 : 4;
    m_mono.resize(frames * size);
    const auto* in = static_cast<const unsigned char*>(samples);
    for (unsigned long i = 0; i < frames; ++i)
      std::memcpy(&m_mono[i * size], in + 2 * i * size, size);
    return m_mono.data();
  }

  const char* m_path;
  const MP4AD_PARAMS& m_params;
  AVFormatContext* m_format = nullptr;
  AVPacket* m_packet = nullptr;
  NeAACDecHandle m_decoder = nullptr;
  int m_stream = -1;
  bool m_initialised = false;
  bool m_monoTrack = false;
  std::vector<unsigned char> m_mono;
};
}  // namespace

extern "C" __attribute__((visibility("default"))) int mp4ad_decode(const char* path,
                                                                   const MP4AD_PARAMS* params) {
  if (!path || !params || !params->output) return 0;
  if (params->outputFormat < FAAD_FMT_16BIT || params->outputFormat > FAAD_FMT_32BIT) {
    if (params->error) params->error(params->userData, "Unsupported output format.\n");
    return 0;
  }
  av_log_set_level(AV_LOG_ERROR);
  // The library is the process's only user of FFmpeg (and stays loaded), so the limit of its
  // allocator is ours to set.
  av_max_alloc(kMaxAllocation);
  try {
    CDecodeRun run(path, *params);
    return run.Run();
  } catch (...) {
    // Nothing may leave a C entry point.
    return 0;
  }
}
