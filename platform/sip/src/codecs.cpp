/*
 * Holds the table of supported codecs, wraps each codec library behind the AudioCodec interface,
 * and converts sample rates between codec and bridge. FindCodec maps a name and clock rate from
 * SDP to a table entry, and CreateCodec turns that entry into an encoder and decoder pair with its
 * own state. Encode takes exactly one frame, while Decode accepts what a packet holds, up to the
 * room given, and returns a sample count. Codecs and resamplers carry state from one call to the
 * next, so each stream needs its own.
 */
#include "codecs.h"

#include <gsm.h>
#include <opus/opus.h>
#include <speex/speex.h>

#include <algorithm>
#include <stdexcept>
#include <strings.h>

#include "g722.h"
#include "re_wrap.h"

namespace pj::detail {

// Entries are handed out by pointer and compared by address, so the vector must never change after
// it is built. The two numbers after the channel count are the static payload type, -1 for none,
// and the one we offer. Opus has a PCM rate of 0 because CreateCodec chooses it.
const std::vector<CodecSpec>& AllCodecs() {
  // G.711 first with the highest priorities, as the dialer's default codec setting expects.
  static const std::vector<CodecSpec> codecs = {
      {"PCMU/8000/1", "PCMU", 8000, 1, 0, 0, 8000, nullptr, 255, "G.711 u-law"},
      {"PCMA/8000/1", "PCMA", 8000, 1, 8, 8, 8000, nullptr, 254, "G.711 A-law"},
      {"G722/16000/1", "G722", 8000, 1, 9, 9, 16000, nullptr, 130, "G.722 64 kbit/s"},
      {"opus/48000/2", "opus", 48000, 2, -1, 96, 0, "useinbandfec=1", 129, "Opus"},
      {"speex/16000/1", "speex", 16000, 1, -1, 97, 16000, nullptr, 128, "Speex wideband"},
      {"speex/8000/1", "speex", 8000, 1, -1, 98, 8000, nullptr, 127, "Speex narrowband"},
      {"GSM/8000/1", "GSM", 8000, 1, 3, 3, 8000, nullptr, 126, "GSM 06.10"},
  };
  return codecs;
}

// The name is matched without regard to case, and the rate tells the two Speex entries apart. The
// rate is the RTP clock, so G.722 is found under 8000, not 16000. The channel count isn't
// compared.
const CodecSpec* FindCodec(const std::string& sdpName, unsigned rtpRate) {
  for (const auto& c : AllCodecs())
    if (!strcasecmp(c.sdpName.c_str(), sdpName.c_str()) && c.rtpRate == rtpRate) return &c;
  return nullptr;
}

namespace {

// One byte per sample and no state, so a packet of any length decodes; input beyond cap is cut
// off.
class G711Codec : public AudioCodec {
 public:
  explicit G711Codec(bool ulaw) : AudioCodec(8000, 8000), ulaw_(ulaw) {}
  int Encode(const std::int16_t* pcm, std::uint8_t* out, size_t cap) override {
    size_t n = std::min<size_t>(SamplesPerFrame(), cap);
    for (size_t i = 0; i < n; ++i) out[i] = ulaw_ ? g711_pcm2ulaw(pcm[i]) : g711_pcm2alaw(pcm[i]);
    return static_cast<int>(n);
  }
  int Decode(const std::uint8_t* in, size_t len, std::int16_t* pcm, size_t cap) override {
    size_t n = std::min(len, cap);
    for (size_t i = 0; i < n; ++i) pcm[i] = ulaw_ ? g711_ulaw2pcm(in[i]) : g711_alaw2pcm(in[i]);
    return static_cast<int>(n);
  }

 private:
  bool ulaw_;
};

class G722Codec : public AudioCodec {
 public:
  // PCM rate first, then RTP clock: the two differ for G.722.
  G722Codec() : AudioCodec(16000, 8000) {}
  int Encode(const std::int16_t* pcm, std::uint8_t* out, size_t cap) override {
    // Two samples make one byte, so a 320-sample frame needs 160 bytes.
    if (cap < SamplesPerFrame() / 2) return -1;
    return static_cast<int>(enc_.Encode(pcm, SamplesPerFrame(), out));
  }
  int Decode(const std::uint8_t* in, size_t len, std::int16_t* pcm, size_t cap) override {
    // Each byte yields two samples, so the input is cut to half the room in pcm.
    len = std::min(len, cap / 2);
    return static_cast<int>(dec_.Decode(in, len, pcm));
  }

 private:
  G722Encoder enc_;
  G722Decoder dec_;
};

class GsmCodec : public AudioCodec {
 public:
  GsmCodec() : AudioCodec(8000, 8000), enc_(gsm_create()), dec_(gsm_create()) {
    if (!enc_ || !dec_) throw std::runtime_error("gsm_create failed");
  }
  ~GsmCodec() override {
    gsm_destroy(enc_);
    gsm_destroy(dec_);
  }
  int Encode(const std::int16_t* pcm, std::uint8_t* out, size_t cap) override {
    if (cap < sizeof(gsm_frame)) return -1;
    // gsm_encode takes a non-const pointer, so it gets a copy of the input.
    gsm_signal frame[160];
    std::copy(pcm, pcm + 160, frame);
    gsm_encode(enc_, frame, out);
    return sizeof(gsm_frame);
  }
  // Decodes each whole frame in the packet: 66 bytes are two 33-byte frames and give 320 samples.
  // A trailing partial frame is ignored.
  int Decode(const std::uint8_t* in, size_t len, std::int16_t* pcm, size_t cap) override {
    size_t n = 0;
    for (size_t off = 0; off + sizeof(gsm_frame) <= len && n + 160 <= cap;
         off += sizeof(gsm_frame)) {
      if (gsm_decode(dec_, const_cast<gsm_byte*>(in + off), pcm + n)) return -1;
      n += 160;
    }
    return static_cast<int>(n);
  }

 private:
  gsm enc_, dec_;
};

class SpeexCodec : public AudioCodec {
 public:
  explicit SpeexCodec(unsigned rate) : AudioCodec(rate, rate) {
    const SpeexMode* mode = rate == 16000 ? &speex_wb_mode : &speex_nb_mode;
    enc_ = speex_encoder_init(mode);
    dec_ = speex_decoder_init(mode);
    if (!enc_ || !dec_) throw std::runtime_error("speex init failed");
    int quality = 8;
    speex_encoder_ctl(enc_, SPEEX_SET_QUALITY, &quality);
    int enh = 1;
    speex_decoder_ctl(dec_, SPEEX_SET_ENH, &enh);
    speex_bits_init(&encBits_);
    speex_bits_init(&decBits_);
  }
  ~SpeexCodec() override {
    speex_encoder_destroy(enc_);
    speex_decoder_destroy(dec_);
    speex_bits_destroy(&encBits_);
    speex_bits_destroy(&decBits_);
  }
  int Encode(const std::int16_t* pcm, std::uint8_t* out, size_t cap) override {
    // Clears the bits of the previous frame, which would otherwise be sent again. The encoder's
    // own state is kept in enc_.
    speex_bits_reset(&encBits_);
    speex_encode_int(enc_, const_cast<spx_int16_t*>(pcm), &encBits_);
    return speex_bits_write(&encBits_, reinterpret_cast<char*>(out), static_cast<int>(cap));
  }
  int Decode(const std::uint8_t* in, size_t len, std::int16_t* pcm, size_t cap) override {
    speex_bits_read_from(&decBits_, reinterpret_cast<const char*>(in), static_cast<int>(len));
    size_t n = 0;
    // A packet may hold several 20 ms frames.
    while (n + SamplesPerFrame() <= cap && speex_bits_remaining(&decBits_) > 0) {
      // Bits may remain that hold no further frame, such as padding to a full byte; the decoder
      // then reports the end and the frames so far are returned.
      if (speex_decode_int(dec_, &decBits_, pcm + n) != 0) break;
      n += SamplesPerFrame();
    }
    return static_cast<int>(n);
  }

 private:
  void* enc_ = nullptr;
  void* dec_ = nullptr;
  SpeexBits encBits_{}, decBits_{};
};

class OpusCodec : public AudioCodec {
 public:
  // Runs at the given rate, but the RTP clock is 48000 at any rate: at 16 kHz a 20 ms frame is 320
  // samples and 960 ticks. Audio is coded as mono although SDP says two channels, which the Opus
  // payload format prescribes.
  explicit OpusCodec(unsigned rate) : AudioCodec(rate, 48000) {
    int err = 0;
    enc_ = opus_encoder_create(static_cast<opus_int32>(rate), 1, OPUS_APPLICATION_VOIP, &err);
    if (err != OPUS_OK) throw std::runtime_error("opus_encoder_create failed");
    dec_ = opus_decoder_create(static_cast<opus_int32>(rate), 1, &err);
    if (err != OPUS_OK) {
      // A constructor that throws gets no destructor call, so the encoder is freed by hand.
      opus_encoder_destroy(enc_);
      throw std::runtime_error("opus_decoder_create failed");
    }
    opus_encoder_ctl(enc_, OPUS_SET_COMPLEXITY(3));
  }
  ~OpusCodec() override {
    opus_encoder_destroy(enc_);
    opus_decoder_destroy(dec_);
  }
  int Encode(const std::int16_t* pcm, std::uint8_t* out, size_t cap) override {
    int n = opus_encode(enc_, pcm, static_cast<int>(SamplesPerFrame()), out,
                        static_cast<opus_int32>(cap));
    return n < 0 ? -1 : n;
  }
  int Decode(const std::uint8_t* in, size_t len, std::int16_t* pcm, size_t cap) override {
    int n = opus_decode(dec_, in, static_cast<opus_int32>(len), pcm, static_cast<int>(cap), 0);
    return n < 0 ? -1 : n;
  }

 private:
  OpusEncoder* enc_ = nullptr;
  OpusDecoder* dec_ = nullptr;
};

}  // namespace

// Names are compared exactly, so spec should come from the table. Throws when the codec can't be
// made; StreamPort catches that and goes without the codec.
std::unique_ptr<AudioCodec> CreateCodec(const CodecSpec& spec, unsigned bridgeRate) {
  if (spec.sdpName == "PCMU") return std::make_unique<G711Codec>(true);
  if (spec.sdpName == "PCMA") return std::make_unique<G711Codec>(false);
  if (spec.sdpName == "G722") return std::make_unique<G722Codec>();
  if (spec.sdpName == "GSM") return std::make_unique<GsmCodec>();
  if (spec.sdpName == "speex") return std::make_unique<SpeexCodec>(spec.pcmRate);
  if (spec.sdpName == "opus") {
    // Opus codes at any of its rates whatever the RTP clock says: use the bridge's rate.
    unsigned rate = 48000;
    // A bridge at 16000 gets Opus at 16000 and needs no resampling. One at 44100 matches nothing,
    // so Opus stays at 48000 and the Resampler converts.
    for (unsigned r : {8000u, 12000u, 16000u, 24000u, 48000u})
      if (r == bridgeRate) rate = r;
    return std::make_unique<OpusCodec>(rate);
  }
  throw std::runtime_error("unknown codec " + spec.id);
}

struct Resampler::Fir {
  struct auresamp rs;
};

Resampler::Resampler(unsigned inRate, unsigned outRate) : inRate_(inRate), outRate_(outRate) {
  if (inRate_ == outRate_) return;
  fir_ = std::make_unique<Fir>();
  auresamp_init(&fir_->rs);
  // If the filter can't handle this pair of rates, dropping it makes Process interpolate instead.
  if (auresamp_setup(&fir_->rs, inRate, 1, outRate, 1)) fir_.reset();
}

// Defined here because unique_ptr needs the complete Fir type to delete it.
Resampler::~Resampler() = default;

// Appends to out and never clears it; callers use it as a FIFO.
void Resampler::Process(const std::int16_t* in, size_t n, std::vector<std::int16_t>& out) {
  if (Passthrough()) {
    out.insert(out.end(), in, in + n);
    return;
  }
  if (fir_) {
    // Room for the converted block plus a margin: 320 samples from 16000 to 8000 give 160 + 16.
    // outc passes this in and returns the count written.
    size_t cap = n * outRate_ / inRate_ + 16;
    tmp_.resize(cap);
    size_t outc = cap;
    if (::auresamp(&fir_->rs, tmp_.data(), &outc, in, n) == 0) {
      out.insert(out.end(), tmp_.begin(), tmp_.begin() + static_cast<long>(outc));
      return;
    }
  }
  // Linear interpolation between the previous and current input samples.
  const double step = static_cast<double>(inRate_) / outRate_;
  // From 24000 to 16000 the step is 1.5. A block of 4 gives output at phases 0, 1.5 and 3, and the
  // next phase, 4.5, is past the end.
  while (phase_ < static_cast<double>(n)) {
    size_t i = static_cast<size_t>(phase_);
    double frac = phase_ - static_cast<double>(i);
    double a = i == 0 ? last_ : in[i - 1];
    double b = in[i];
    // phase_ counts from the sample before in[0] (last_), so in[i-1] .. in[i] brackets it.
    out.push_back(static_cast<std::int16_t>(a + (b - a) * frac));
    phase_ += step;
  }
  // Carries the rest into the next block, here 0.5, which lies halfway between last_ and the new
  // in[0]. Blocks therefore join without a jump.
  phase_ -= static_cast<double>(n);
  if (n) last_ = in[n - 1];
}

}  // namespace pj::detail
