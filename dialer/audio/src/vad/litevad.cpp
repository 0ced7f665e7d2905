// libvad.so: frame-level voice activity over the WebRTC voice-activity detector exported by
// libwebrtc-audio-processing. The WebRTC detector only takes 10, 20 or 30 ms pieces, so each
// frame is cut into 10 ms pieces (audio left over is kept for the next frame); a frame counts as
// voiced when at least half of its pieces are. Speech begins after 100 ms of voiced frames in a
// row and ends after 300 ms of unvoiced frames in a row.
#include "dialer/audio/litevad.h"

#include <cstdint>
#include <cstring>
#include <new>

extern "C" {
// The library exports these but its -dev package ships no header for them
// (common_audio/vad/include/webrtc_vad.h of the 0.3 series).
struct WebRtcVadInst;
WebRtcVadInst* WebRtcVad_Create();
void WebRtcVad_Free(WebRtcVadInst* handle);
int WebRtcVad_Init(WebRtcVadInst* handle);
int WebRtcVad_set_mode(WebRtcVadInst* handle, int mode);
int WebRtcVad_Process(WebRtcVadInst* handle, int fs, const int16_t* audio_frame,
                      size_t frame_length);
}

namespace {

constexpr int kAggressiveness = 2;  // 0 (least) to 3 (most eager to call audio silence)
constexpr unsigned kPieceMs = 10;
constexpr unsigned kSpeechBeginMs = 100;  // voiced audio in a row before speech begins
constexpr unsigned kSpeechEndMs = 300;    // unvoiced audio in a row before speech ends
constexpr size_t kMaxPieceSamples = 16000 * kPieceMs / 1000;
constexpr unsigned kRunCapMs = 3600000;  // runs are only compared with short times

unsigned Extend(unsigned runMs, unsigned frameMs) {
  return runMs + frameMs > kRunCapMs ? kRunCapMs : runMs + frameMs;
}

}  // namespace

struct litevad_handle {
  WebRtcVadInst* vad = nullptr;
  int rate = 0;
  size_t pieceSamples = 0;
  int16_t pending[kMaxPieceSamples] = {};
  size_t pendingCount = 0;
  bool lastVoiced = false;
  bool speaking = false;
  unsigned voicedRunMs = 0;
  unsigned unvoicedRunMs = 0;
};

namespace {

// Runs the detector over one whole piece; true when it holds voice.
bool PieceIsVoiced(litevad_handle* h, const int16_t* piece) {
  return WebRtcVad_Process(h->vad, h->rate, piece, h->pieceSamples) == 1;
}

// Feeds the frame's samples through the pieces; counts voiced and analysed pieces.
void AnalysePieces(litevad_handle* h, const uint8_t* bytes, size_t samples, int& voiced,
                   int& pieces) {
  for (size_t i = 0; i < samples; ++i) {
    int16_t sample;
    std::memcpy(&sample, bytes + 2 * i, 2);  // little-endian host
    h->pending[h->pendingCount++] = sample;
    if (h->pendingCount == h->pieceSamples) {
      voiced += PieceIsVoiced(h, h->pending) ? 1 : 0;
      ++pieces;
      h->pendingCount = 0;
    }
  }
}

}  // namespace

extern "C" {

litevad_handle_t vad_create(int sample_rate, int channels, int bits_per_sample) {
  if ((sample_rate != 8000 && sample_rate != 16000) || channels != 1 || bits_per_sample != 16) {
    return nullptr;
  }
  auto* h = new (std::nothrow) litevad_handle;
  if (h == nullptr) return nullptr;
  h->vad = WebRtcVad_Create();
  // The mode may only be set on an initialised instance.
  if (h->vad == nullptr || WebRtcVad_Init(h->vad) != 0 ||
      WebRtcVad_set_mode(h->vad, kAggressiveness) != 0) {
    vad_destroy(h);
    return nullptr;
  }
  h->rate = sample_rate;
  h->pieceSamples = static_cast<size_t>(sample_rate) * kPieceMs / 1000;
  return h;
}

litevad_result_t vad_process(litevad_handle_t h, const void* frame, size_t length) {
  if (h == nullptr || frame == nullptr || length < 2) return LITEVAD_RESULT_ERROR;
  const size_t samples = length / 2;
  int voiced = 0;
  int pieces = 0;
  AnalysePieces(h, static_cast<const uint8_t*>(frame), samples, voiced, pieces);
  // A frame too short to complete a piece keeps the previous frame's verdict.
  const bool isVoiced = pieces > 0 ? 2 * voiced >= pieces : h->lastVoiced;
  h->lastVoiced = isVoiced;
  const unsigned frameMs = static_cast<unsigned>(samples * 1000 / static_cast<size_t>(h->rate));

  if (isVoiced) {
    h->unvoicedRunMs = 0;
    h->voicedRunMs = Extend(h->voicedRunMs, frameMs);
    if (!h->speaking && h->voicedRunMs >= kSpeechBeginMs) {
      h->speaking = true;
      return LITEVAD_RESULT_SPEECH_BEGIN;
    }
    return LITEVAD_RESULT_VOICE;
  }
  h->voicedRunMs = 0;
  h->unvoicedRunMs = Extend(h->unvoicedRunMs, frameMs);
  if (h->speaking && h->unvoicedRunMs >= kSpeechEndMs) {
    h->speaking = false;
    return LITEVAD_RESULT_SPEECH_END;
  }
  return LITEVAD_RESULT_SILENCE;
}

void vad_destroy(litevad_handle_t h) {
  if (h == nullptr) return;
  if (h->vad != nullptr) WebRtcVad_Free(h->vad);
  delete h;
}

}  // extern "C"
