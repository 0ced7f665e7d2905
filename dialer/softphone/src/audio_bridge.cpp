#include "dialer/softphone/audio_bridge.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "dialer/audio/tone_decoder.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"

namespace dialer::softphone {

using namespace foundation;

using namespace dialer::audio;

// ---- port pair

namespace {
std::mutex g_portLock;
std::mutex g_bridgeLock;
SkypePortPair* g_ports = nullptr;
CSkypeAudioBridge* g_bridge = nullptr;
}  // namespace

SkypePortPair* GetSkypePortPair() {
  std::lock_guard hold(g_portLock);
  if (!g_ports) g_ports = new SkypePortPair();
  return g_ports;
}

void DestroySkypePortPair() {
  std::lock_guard hold(g_portLock);
  delete g_ports;
  g_ports = nullptr;
}

// ---- socket set

SkypeSocketSet::~SkypeSocketSet() {
  if (EntryCount() > 0) Stop();
}

void SkypeSocketSet::AddSocket(int fd) {
  std::lock_guard hold(lock_);
  sockets_.push_back(fd);
}

int SkypeSocketSet::EntryCount() const {
  std::lock_guard hold(lock_);
  return static_cast<int>(sockets_.size());
}

int SkypeSocketSet::Stop() {
  std::lock_guard hold(lock_);
  if (sockets_.empty()) return kNotConnected;
  while (!sockets_.empty()) {
    int fd = sockets_.back();
    sockets_.pop_back();
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}

// ---- energy detector state

int SubbandVadInit(SubbandVadState** state) {
  if (!state) {
    std::fputs("vad_init: invalid parameter\n", stderr);
    return -1;
  }
  *state = new (std::nothrow) SubbandVadState;
  if (!*state) {
    std::fputs("vad_init: can not malloc state structure\n", stderr);
    return -1;
  }
  return SubbandVadReset(*state);
}

int SubbandVadReset(SubbandVadState* state) {
  if (!state) {
    std::fputs("vad_reset: invalid parameter\n", stderr);
    return -1;
  }
  std::memset(state, 0, sizeof *state);
  for (int i = 0; i < SubbandVadState::kBands; ++i) {
    state->backgroundNoise[i] = 1500.0f;
    state->previousLevel[i] = 1500.0f;
    state->averageLevel[i] = 1500.0f;
  }
  state->speechLevel = 2050.0f;
  return 0;
}

int SubbandVadFree(SubbandVadState** state) {
  if (!state || !*state) return -1;
  delete *state;
  *state = nullptr;
  return 0;
}

// ---- bridge

CSkypeAudioBridge::CSkypeAudioBridge()
    : ports_(GetSkypePortPair()), loopbackAddress_(htonl(INADDR_LOOPBACK)) {
  (void)loopbackAddress_;
  GetSettings();
  ToneDecoderServices services;
  services.findControllerWindow = [] { return platform::HWND(0); };
  toneDecoder_ = std::make_unique<CToneDecoder>(services);
  toneDecoder_->Start(nullptr, 18);
  audioStatus_.Open("TRV_ASTATUS");
  vadStatus_.Open("TRV_VADSTATUS");
  SubbandVadInit(&energyVad_);
}

CSkypeAudioBridge::~CSkypeAudioBridge() {
  SubbandVadFree(&energyVad_);
  toneDecoder_.reset();
  DestroySkypePortPair();
  audioStatus_.Close();
  vadStatus_.Close();
}

int CSkypeAudioBridge::Threshold() const {
  return GetSettings()->threshold.load();
}

void CSkypeAudioBridge::Reset() {
  pauseAdjust_ = 0.0f;
  adjustChosen_ = false;
  voiceFrames_ = pauseFrames_ = verdictCount_ = greetingSilence_ = 0;
  verdictState_ = kIdle;
  SubbandVadReset(energyVad_);
  vadStatus_.WriteStatus(0);
}

// Counters against the real thresholds 3.75, 31.25 and 37.5.
void CSkypeAudioBridge::ApplyAdjustmentRule() {
  if (adjustChosen_) return;
  if (voiceFrames_ > pauseFrames_ && voiceFrames_ >= 38 && pauseFrames_ <= 3) {
    pauseAdjust_ = 0.15625f;
    adjustChosen_ = true;
  } else if (voiceFrames_ > pauseFrames_ && pauseFrames_ >= 4 && voiceFrames_ <= 31) {
    pauseAdjust_ = -0.09375f;
    adjustChosen_ = true;
  } else if (voiceFrames_ < pauseFrames_ && pauseFrames_ >= 4) {
    pauseAdjust_ = -0.09375f;
    adjustChosen_ = true;
  }
}

void CSkypeAudioBridge::OnVoiceFrame(int frame) {
  if (frame != 0 && frame != 1) return;
  const bool voice = frame == 1;
  if (verdictState_ == kDetecting) {
    if (voice) {
      ++voiceFrames_;
      ApplyAdjustmentRule();
    } else if (voiceFrames_ > 0 && pauseFrames_ >= 4) {
      if (!adjustChosen_) {
        adjustChosen_ = true;
        if (voiceFrames_ > pauseFrames_ && voiceFrames_ >= 38)
          pauseAdjust_ = 0.09375f;
        else if (voiceFrames_ < pauseFrames_)
          pauseAdjust_ = -0.09375f;
      }
      ++verdictCount_;
      int threshold = Threshold();
      double factor = threshold >= 3 ? 2.0 : threshold == 2 ? 1.0 + pauseAdjust_ : 0.8;
      int limit = static_cast<int>(factor * 62.5);
      if (verdictCount_ >= limit && notifyWindow_) {
        verdictState_ = kIdle;
        platform::PostMessage(notifyWindow_, foundation::WM_VAD_VERDICT, 1, 0);
        vadStatus_.WriteStatus(0);
      }
    } else {
      ++pauseFrames_;
      ApplyAdjustmentRule();
    }
  }
  if (verdictState_ == kGreetingEndWatch) {
    if (voice) {
      greetingSilence_ = 0;
    } else {
      ++greetingSilence_;
      int threshold = Threshold();
      double factor = threshold >= 3 ? 1.65 : threshold == 2 ? 1.2 : 1.0;
      int limit = static_cast<int>(factor * 62.5);
      if (greetingSilence_ >= limit && notifyWindow_) {
        verdictState_ = kIdle;
        greetingSilence_ = 0;
        platform::PostMessage(notifyWindow_, foundation::WM_VAD_GREETING_END, 0, 0);
        SubbandVadReset(energyVad_);
        vadStatus_.WriteStatus(0);
      }
    }
  }
}

CSkypeAudioBridge* GetSkypeAudioBridge() {
  std::lock_guard hold(g_bridgeLock);
  if (!g_bridge) g_bridge = new CSkypeAudioBridge();
  return g_bridge;
}

CSkypeAudioBridge* FindSkypeAudioBridge() {
  std::lock_guard hold(g_bridgeLock);
  return g_bridge;
}

void DestroySkypeAudioBridge() {
  CSkypeAudioBridge* bridge;
  {
    std::lock_guard hold(g_bridgeLock);
    bridge = g_bridge;
    g_bridge = nullptr;
  }
  if (!bridge) return;
  if (bridge->CaptureSockets().EntryCount() > 0) bridge->CaptureSockets().Stop();
  if (bridge->OutputSockets().EntryCount() > 0) bridge->OutputSockets().Stop();
  delete bridge;
}

}  // namespace dialer::softphone
