#include "vad_gate.h"

// libwebrtc-audio-processing exports the voice-activity detector but ships no header for
// it; these are its declarations (webrtc common_audio/vad/include/webrtc_vad.h, 0.3 series).
extern "C" {
struct WebRtcVadInst;
WebRtcVadInst* WebRtcVad_Create();
void WebRtcVad_Free(WebRtcVadInst* handle);
int WebRtcVad_Init(WebRtcVadInst* handle);
int WebRtcVad_set_mode(WebRtcVadInst* handle, int mode);
int WebRtcVad_Process(WebRtcVadInst* handle, int fs, const int16_t* audio_frame,
                      size_t frame_length);
}

namespace voxtrel {

namespace {
WebRtcVadInst* Inst(void* p) {
  return static_cast<WebRtcVadInst*>(p);
}
}  // namespace

VadGate::~VadGate() {
  Release();
}

void VadGate::Release() {
  if (vad_ != nullptr) WebRtcVad_Free(Inst(vad_));
  vad_ = nullptr;
  rate_ = 0;
}

bool VadGate::Setup(int rate, int mode) {
  Release();
  if (rate != 8000 && rate != 16000 && rate != 32000 && rate != 48000) return false;
  WebRtcVadInst* vad = WebRtcVad_Create();
  if (vad == nullptr) return false;
  // Init must come first: it resets the mode.
  if (WebRtcVad_Init(vad) != 0 || WebRtcVad_set_mode(vad, mode) != 0) {
    WebRtcVad_Free(vad);
    return false;
  }
  vad_ = vad;
  rate_ = rate;
  return true;
}

bool VadGate::IsSpeech(const int16_t* frame, size_t n) {
  if (vad_ == nullptr || frame == nullptr || n == 0) return false;
  const size_t ms = n * 1000 / static_cast<size_t>(rate_);
  if (ms != 10 && ms != 20 && ms != 30) return false;
  return WebRtcVad_Process(Inst(vad_), rate_, frame, n) == 1;
}

}  // namespace voxtrel
