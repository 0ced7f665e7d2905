// The audio side of the softphone channel. The softphone sends the call's audio to two local
// ports; an outside partner judges it and posts one voice-activity result per frame to the main
// window (WM_EXT_VOICE_FRAME), which hands it to CSkypeAudioBridge::OnVoiceFrame. The bridge
// turns the frames into the verdict messages the SIP channel's detector sends (human, end of a
// greeting) and keeps the status bytes it shares with that partner.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dialer/softphone/channel_blocks.h"
#include "platform/messages.h"

namespace dialer::audio {
class CToneDecoder;
}  // namespace dialer::audio

namespace dialer::softphone {

// The two local ports the softphone is told to use.
struct SkypePortPair {
  const std::string& CaptureMicPort() const { return captureMicPort; }
  const std::string& OutputPort() const { return outputPort; }
  std::string captureMicPort = "56127";
  std::string outputPort = "56126";
};

SkypePortPair* GetSkypePortPair();
void DestroySkypePortPair();

// Sockets of one local port. Nothing in the dialer opens the ports, so a set only matters when it
// is stopped or destroyed.
class SkypeSocketSet {
 public:
  static constexpr int kNotConnected = 10057;
  SkypeSocketSet() = default;
  ~SkypeSocketSet();
  SkypeSocketSet(const SkypeSocketSet&) = delete;
  SkypeSocketSet& operator=(const SkypeSocketSet&) = delete;

  void AddSocket(int fd);  // the set owns the socket from now on
  int EntryCount() const;
  // Shuts down and closes every socket, last first; 0, or kNotConnected when the set is empty.
  int Stop();

 private:
  mutable std::mutex lock_;
  std::vector<int> sockets_;
};

// The state record of the sub-band (12 bands) energy voice-activity detector; the dialer resets
// it whenever detection is reset and passes no audio through it.
struct SubbandVadState {
  static constexpr int kBands = 12;
  float backgroundNoise[kBands];
  float previousLevel[kBands];
  float averageLevel[kBands];
  float subLevel[kBands];
  float bandEnergy[kBands];
  float bandSnr[kBands];
  float speechLevel;
  uint8_t filterBankMemory[64];
  int32_t burstCount;
  int32_t hangCount;
  int32_t statCount;
  int32_t vadReg;
  int32_t toneFlag;
  int32_t speechFlag;
};

// 0 on success, -1 on a null argument or when memory runs out (with a line on standard error).
int SubbandVadInit(SubbandVadState** state);
int SubbandVadReset(SubbandVadState* state);
int SubbandVadFree(SubbandVadState** state);  // frees the record and nulls the caller's pointer

class CSkypeAudioBridge {
 public:
  static constexpr int kDetecting = 512;
  static constexpr int kIdle = 513;
  static constexpr int kGreetingEndWatch = 514;

  CSkypeAudioBridge();
  ~CSkypeAudioBridge();
  CSkypeAudioBridge(const CSkypeAudioBridge&) = delete;
  CSkypeAudioBridge& operator=(const CSkypeAudioBridge&) = delete;

  void SetNotifyWindow(platform::HWND window) { notifyWindow_ = window; }
  platform::HWND NotifyWindow() const { return notifyWindow_; }
  void Reset();
  // One frame result: 1 voice, 0 silence; other values are ignored.
  void OnVoiceFrame(int frame);
  // Moves the bridge into detecting (512) or the greeting-end watch (514); idle ignores frames.
  void SetVerdictState(int state) { verdictState_ = state; }
  int VerdictState() const { return verdictState_; }
  int VoiceFrames() const { return voiceFrames_; }
  int PauseFrames() const { return pauseFrames_; }
  int VerdictCount() const { return verdictCount_; }
  int GreetingSilence() const { return greetingSilence_; }
  float PauseAdjust() const { return pauseAdjust_; }
  SkypeSocketSet& CaptureSockets() { return captureSockets_; }
  SkypeSocketSet& OutputSockets() { return outputSockets_; }
  const SubbandVadState* EnergyDetector() const { return energyVad_; }

 private:
  void ApplyAdjustmentRule();
  int Threshold() const;

  SkypePortPair* ports_;
  uint32_t loopbackAddress_;
  SkypeSocketSet captureSockets_;
  SkypeSocketSet outputSockets_;
  platform::HWND notifyWindow_ = 0;
  std::unique_ptr<dialer::audio::CToneDecoder> toneDecoder_;
  StatusChannel audioStatus_;
  StatusChannel vadStatus_;
  int verdictState_ = kIdle;
  int32_t voiceFrames_ = 0;
  int32_t pauseFrames_ = 0;
  int32_t verdictCount_ = 0;
  int32_t greetingSilence_ = 0;
  float pauseAdjust_ = 0.0f;
  bool adjustChosen_ = false;
  SubbandVadState* energyVad_ = nullptr;
};

CSkypeAudioBridge* GetSkypeAudioBridge();
// The bridge when one was made and not destroyed yet; null otherwise (never makes one).
CSkypeAudioBridge* FindSkypeAudioBridge();
void DestroySkypeAudioBridge();

}  // namespace dialer::softphone
