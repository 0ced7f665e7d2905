// The audio codecs a call can use, with their SDP names and rates, and a 20 ms encoder/decoder
// pair per call. Codec ids follow pjsua's form "name/rate/channels".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pj::detail {

struct CodecSpec {
  std::string id;        // "PCMU/8000/1", "G722/16000/1", "opus/48000/2"
  std::string sdpName;   // the rtpmap encoding name
  unsigned rtpRate;      // the RTP clock named in SDP (8000 for G.722, 48000 for Opus)
  unsigned sdpChannels;  // channels named in SDP (Opus is always "2")
  int staticPt;          // static payload type or -1 for a dynamic one
  int dynamicPt;         // the payload type offered when dynamic
  unsigned pcmRate;      // the PCM rate the codec works at; 0 = the bridge's rate (Opus)
  const char* fmtp;      // offered format parameters or nullptr
  std::uint8_t defaultPriority;
  std::string desc;
};

// Every codec of the layer, in the library's listing order.
const std::vector<CodecSpec>& AllCodecs();
const CodecSpec* FindCodec(const std::string& sdpName, unsigned rtpRate);

// One direction pair of a codec for one call. Frames are 20 ms.
class AudioCodec {
 public:
  virtual ~AudioCodec() = default;
  unsigned PcmRate() const { return pcmRate_; }
  unsigned SamplesPerFrame() const { return pcmRate_ / 50; }
  // RTP timestamp units of one 20 ms frame.
  unsigned RtpTicksPerFrame() const { return rtpRate_ / 50; }
  // Encodes one frame (SamplesPerFrame samples); returns the payload size or -1.
  virtual int Encode(const std::int16_t* pcm, std::uint8_t* out, size_t cap) = 0;
  // Decodes one payload; returns the samples written (at most cap) or -1.
  virtual int Decode(const std::uint8_t* in, size_t len, std::int16_t* pcm, size_t cap) = 0;

 protected:
  AudioCodec(unsigned pcmRate, unsigned rtpRate) : pcmRate_(pcmRate), rtpRate_(rtpRate) {}

 private:
  unsigned pcmRate_, rtpRate_;
};

// Creates the codec; bridgeRate picks Opus's internal rate. Throws std::runtime_error.
std::unique_ptr<AudioCodec> CreateCodec(const CodecSpec& spec, unsigned bridgeRate);

// Mono 16-bit sample-rate conversion for a stream: librem's FIR resampler for integer ratios,
// linear interpolation for other ratios, a copy for equal rates.
class Resampler {
 public:
  Resampler(unsigned inRate, unsigned outRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;
  bool Passthrough() const { return inRate_ == outRate_; }
  // Appends the converted samples to `out`.
  void Process(const std::int16_t* in, size_t n, std::vector<std::int16_t>& out);

 private:
  struct Fir;
  unsigned inRate_, outRate_;
  std::unique_ptr<Fir> fir_;
  double phase_ = 0;  // linear interpolation: position of the next output in input samples
  std::int16_t last_ = 0;
  std::vector<std::int16_t> tmp_;
};

}  // namespace pj::detail
