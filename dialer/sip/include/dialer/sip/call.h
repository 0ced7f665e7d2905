// MyCall: one SIP call of the dialer. It carries the call's callbacks into the call-session
// controller and owns all per-call media state: the message player and its progress thread, the
// recorder, the capture of the far end's audio with the legacy answer detector, the beep
// detector, the DTMF tone decoder and the speech-library session.
//
// Calls are created by CSipClient::NewCall / ConsultCall and live in the account's call list;
// when the library reports the call ended (state 6) the call releases its media and leaves the
// list. Callbacks run on the SIP thread; the capture analysis on the media clock thread; the
// public operations on the user-interface thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "dialer/audio/legacy_answer_detector.h"
#include "dialer/audio/tone_decoder.h"
#include "dialer/sip/sip_types.h"
#include "pjsua2.hpp"

namespace dialer::sip {

class MyAccount;
class MyAudioMediaPlayer;

class MyCall : public pj::Call {
 public:
  struct Callbacks {
    SipCallStateCallback callState;
    PlaybackProgressCallback progress;
    PlaybackEndCallback playbackEnd;
    VadResultCallback vadResult;
  };

  // linkedCall and consult are set on a consult call only; callId is the library's id of an
  // existing call, or PJSUA_INVALID_ID for a new outgoing call.
  MyCall(MyAccount& account, Callbacks callbacks, CallId linkedCall = 0,
         ConsultCallback consult = {}, int callId = PJSUA_INVALID_ID);
  ~MyCall() override;

  CallId Id() const { return m_id; }
  CallId LinkedCall() const { return m_linkedCall; }
  bool IsNarrowband() const { return m_narrowband; }
  void SetTransferStatusCallback(TransferStatusCallback callback);

  // Library callbacks (SIP thread).
  void onCallState(pj::OnCallStateParam& prm) override;
  void onCallMediaState(pj::OnCallMediaStateParam& prm) override;
  void onDtmfDigit(pj::OnDtmfDigitParam& prm) override;
  void onCallTransferStatus(pj::OnCallTransferStatusParam& prm) override;

  // Sound device <-> call: device -> call is the microphone, call -> device the speaker.
  bool ConnectMicrophone();
  bool DisconnectMicrophone();
  bool ConnectSpeaker();
  bool DisconnectSpeaker();

  // Records microphone, far end and played messages, mixed, into a WAV file (replacing an
  // earlier recorder). The file is complete when the call ends or the next recording starts.
  bool StartRecording(const std::string& path);
  bool StopRecording();
  // Plays a message file into the call (see CSipClient::PlayFile).
  bool playGreeting(const std::string& path, bool trackProgress, bool localCopy);
  bool StopMessagePlayer();

  // Installs the capture of the far end's audio: returns 1 when installed, 0 when it already
  // was or the call's port cannot be read, 2..5 when a step failed. Throws pj::Error (70007)
  // when its memory pool cannot be created.
  int setCaptureAudioCallBack(void* frame, std::size_t frameSize, void* userData,
                              pj_status_t (*callback)(pjmedia_port*, void*));

  // Legacy answer detection (nothing while the call uses a speech session).
  void StartVoiceDetection();
  void FinishVoiceDetection();
  void StartGreetingEndDetection();
  void WatchForLateBeep();
  dialer::audio::LegacyAnswerDetector& AnswerDetector() { return m_detector; }

  // Speech-library session.
  void EndSpeechSession();
  void NotifySpeechPlaybackFinished();

  // True when the call has a speech session and its useSpeechLibrary flag is set.
  bool UsesSpeechSession() const;
  // Hands one captured frame to the analysers CaptureRoute picks (media clock thread).
  void AnalyzeCapturedFrame(const std::uint8_t* frame, std::size_t bytes);

  // The first active audio media of the call; false when none.
  bool ActiveAudio(pj::AudioMedia& media) const;
  // What the message player reports now (for tests and the controller).
  bool IsPlayingMessage() const;
  // Adds a source to this call's recording (a consult call joined with this one); false when the
  // call records nothing.
  bool AddToRecording(const pj::AudioMedia& source);

 private:
  void ReleaseMedia();
  // With m_mediaLock held; `audio` is the call's audio when it still has some.
  bool StopMessagePlayerLocked(const pj::AudioMedia* audio);
  bool StopRecordingLocked(const pj::AudioMedia* audio);
  void StartProgressThread();
  void StopProgressThread();
  void ProgressLoop(std::shared_ptr<MyAudioMediaPlayer> player);
  void StoreReasonText(CallId key, const std::string& text);
  pj::AudioMedia& Device();
  void ConnectWithDevice(const pj::AudioMedia& media);
  void JoinWithMainCall(const pj::AudioMedia& consult);
  void StartToneDecoder(const pj::AudioMedia& media);
  void RemoveCapture();
  static pj_status_t OnCaptureFrame(pjmedia_port* port, void* userData);

  const CallId m_id;
  MyAccount& m_account;
  Callbacks m_callbacks;
  const CallId m_linkedCall;
  ConsultCallback m_consult;
  std::shared_ptr<const TransferStatusCallback> m_transferStatus;
  std::mutex m_callbackLock;  // guards m_transferStatus

  // Player, recorder and progress thread: used on the user-interface and SIP threads. Nothing
  // that waits for the SIP thread runs while it is held (the SIP thread takes it at the call's
  // end).
  std::recursive_mutex m_mediaLock;
  std::shared_ptr<MyAudioMediaPlayer> m_player;
  std::unique_ptr<pj::AudioMediaRecorder> m_recorder;
  bool m_trackProgress = true;
  std::thread m_progressThread;
  std::mutex m_progressLock;
  std::condition_variable m_progressWake;
  bool m_progressStop = false;

  // Capture of the far end's audio.
  std::uint8_t m_captureFrame[dialer::audio::LegacyAnswerDetector::kFrameBytes] = {};
  pj_caching_pool m_capturePoolFactory{};
  pj_pool_t* m_capturePool = nullptr;
  pjmedia_port* m_capturePort = nullptr;
  int m_captureSlot = PJSUA_INVALID_ID;
  std::atomic<bool> m_narrowband{false};

  dialer::audio::LegacyAnswerDetector m_detector;
  dialer::audio::CToneDecoder m_toneDecoder;

  std::atomic<bool> m_useSpeechLibrary{false};
  // The session is set on the SIP thread and used on the media clock's: a shared pointer behind
  // a mutex. (ThreadSanitizer reports libstdc++ 12's std::atomic<std::shared_ptr>, which guards
  // the pointer with a lock bit in its reference-count word, as racing; a mutex taken once per
  // 20 ms frame costs nothing and leaves no doubt.) The old session is released outside the
  // lock: ending a session waits for its worker.
  class SharedSession {
   public:
    std::shared_ptr<ICallSpeechSession> load() const {
      std::lock_guard<std::mutex> hold(m_lock);
      return m_session;
    }
    void store(std::shared_ptr<ICallSpeechSession> session) {
      {
        std::lock_guard<std::mutex> hold(m_lock);
        m_session.swap(session);
      }
    }

   private:
    mutable std::mutex m_lock;
    std::shared_ptr<ICallSpeechSession> m_session;
  };
  SharedSession m_speechSession;
  std::atomic<bool> m_ended{false};
};

}  // namespace dialer::sip
