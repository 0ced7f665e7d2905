// One answered call driven through the main window's call handling on a clock of call audio:
// the far end's audio goes frame by frame to the legacy answer detector (or to a speech-library
// stand-in while the call has a session), the detector's results reach CallProgress as the
// controller posts them, and the decision timers fall due on the same clock. What the window
// asks of the call (messages, hang-up) is recorded with its time. Used by the tests of message
// timing and by the answer-detection benchmark.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dialer/app/call_control.h"
#include "dialer/app/call_progress.h"
#include "dialer/app/contact_grid_model.h"
#include "dialer/app/dialing_model.h"
#include "dialer/audio/legacy_answer_detector.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/line_table.h"
#include "dialer/controller/speech_session.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "platform/messages.h"

namespace dialer::testing {

class AnswerCallDriver : private CallControl {
 public:
  static constexpr CallId kCall = 77;

  struct Request {
    std::int64_t ms;
    std::string what;  // "play <file>", "end", "greeting-end", "watch-late-beep", "finish"
  };
  // The speech library's part: given the call's audio frame and the time at its end, the events
  // the library reports for it (verdicts and actions, as vx_event records).
  using SpeechSource =
      std::function<std::vector<vx_event>(const std::int16_t* frame, size_t n, std::int64_t ms)>;

  // `speech` empty: the legacy detector decides (setting "vad" on, as after a fallback).
  AnswerCallDriver(int rate, std::unique_ptr<audio::IVoiceClassifier> classifier,
                   SpeechSource speech = nullptr)
      : rate_(rate), speech_(std::move(speech)) {
    detector_ = std::make_unique<audio::LegacyAnswerDetector>(
        [this](audio::VadResult r) { results_.push_back(r); }, std::move(classifier));
    detector_->SetNarrowband(rate == 8000);
    window_ = platform::CreateMessageWindow(
        [this](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
          platform::LRESULT result = 0;
          // Decision timers fall due on the call's clock (Advance), never on the wall clock.
          if (message != platform::WM_TIMER && progress_)
            progress_->HandleMessage(message, w, l, result);
          return result;
        });
    grid_.SetupColumns(false, "");
    foundation::ContactRecord record;
    record.fname = "Callee";
    record.phone = "5550100";
    record.key = grid_.AddContactRow(record);
    key_ = record.key;
    contacts_.Append(record);
    lines_.AddLine(key_, kCall);
    dialing_ = std::make_unique<DialingModel>(
        window_,
        DialingShared{&grid_, &contacts_, &store_, &pending_, &dnc_, foundation::GetSettings()},
        oneLine_, view_);
    progress_ = std::make_unique<CallProgress>(
        window_,
        CallProgressShared{&grid_, &contacts_, &store_, foundation::GetSettings(), &lines_},
        static_cast<CallControl&>(*this), *dialing_, popups_, progressView_);
    sessionActive_ = static_cast<bool>(speech_);
  }
  ~AnswerCallDriver() override {
    progress_.reset();
    dialing_.reset();
    platform::DestroyMessageWindow(window_);
  }

  // The callee answered: the window's answer handling runs (the detection starts).
  void Answer() {
    Send(foundation::WM_CALL_CONNECTED, 0, static_cast<platform::LPARAM>(key_));
    if (!sessionActive_) DecisionTimerArmed(foundation::GetSettings()->threshold > 2 ? 6000 : 4000);
  }

  // Feeds the audio in frames of 400 samples, the size the SIP layer captures.
  void Feed(const std::vector<std::int16_t>& audio) {
    for (size_t at = 0; at + audio::LegacyAnswerDetector::kFrameSamples <= audio.size();
         at += audio::LegacyAnswerDetector::kFrameSamples) {
      FeedFrame(audio.data() + at);
    }
  }

  std::int64_t Now() const { return nowMs_; }
  const std::vector<Request>& Requests() const { return requests_; }
  // The first WM_VAD_VERDICT the window got (-1 none) and the speech library's events.
  int LegacyVerdict() const { return legacyVerdict_; }
  std::int64_t VerdictMs() const { return verdictMs_; }
  const std::vector<std::pair<std::int64_t, vx_event>>& SpeechEvents() const { return events_; }
  // Times the machine message (setting "leavemsgtotamfile") started.
  std::vector<std::int64_t> MachineMessageStarts() const {
    std::vector<std::int64_t> starts;
    const std::string play = "play " + foundation::GetSettings()->GetMachineMessageFile();
    for (const Request& r : requests_)
      if (r.what == play) starts.push_back(r.ms);
    return starts;
  }
  audio::LegacyAnswerDetector& Detector() { return *detector_; }

 private:
  void FeedFrame(const std::int16_t* frame) {
    const size_t n = audio::LegacyAnswerDetector::kFrameSamples;
    nowMs_ += static_cast<std::int64_t>(n) * 1000 / rate_;
    if (sessionActive_) {
      for (const vx_event& e : speech_(frame, n, nowMs_)) {
        events_.emplace_back(nowMs_, e);
        if (e.label != 0 && verdictMs_ < 0 && e.action == 0) verdictMs_ = nowMs_;
        auto block = std::make_unique<controller::SpeechResultMessage>();
        block->call = kCall;
        block->event = e;
        Send(foundation::WM_SPEECH_RESULT, 0, reinterpret_cast<platform::LPARAM>(block.get()));
        if (!sessionActive_) break;
      }
    } else {
      detector_->ProcessFrame(reinterpret_cast<const std::uint8_t*>(frame), n * 2);
    }
    DeliverResults();
    if (nowMs_ >= decisionDue_) {
      decisionDue_ = kNever;
      if (const std::uint64_t timer = lines_.GetVadTimer(kCall)) progress_->OnTimer(timer);
      DeliverResults();
    }
  }

  // What CSessionController::OnVadResult posts for the detector's results.
  void DeliverResults() {
    while (!results_.empty()) {
      const audio::VadResult r = results_.front();
      results_.erase(results_.begin());
      const auto call = static_cast<platform::LPARAM>(kCall);
      switch (r) {
        case audio::VadMachine:
        case audio::VadHuman:
          if (legacyVerdict_ < 0) {
            legacyVerdict_ = r;
            verdictMs_ = nowMs_;
          }
          Send(foundation::WM_VAD_VERDICT, static_cast<platform::WPARAM>(r), call);
          break;
        case audio::VadGreetingEnd: Send(foundation::WM_VAD_GREETING_END, 0, call); break;
        case audio::VadLateBeepEnd:
          Send(foundation::WM_VAD_GREETING_END, controller::kGreetingEndLateBeep, call);
          break;
        case audio::VadSpeechBegin:
          Send(foundation::WM_VAD_SPEECH_BEGIN, 0, call);
          DecisionTimerArmed(CallProgress::kSpeechDecisionMs);
          break;
      }
    }
  }

  void Send(platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
    platform::SendMessage(window_, message, w, l);
    // What the handlers posted to themselves runs now: a pump runs what was queued before it,
    // and a speech result posts a greeting end that posts a message request.
    for (int round = 0; round < 4; ++round) platform::PumpPendingMessages();
  }
  void DecisionTimerArmed(std::int64_t ms) { decisionDue_ = nowMs_ + ms; }
  void Record(const std::string& what) { requests_.push_back({nowMs_, what}); }

  // CallControl: the call as the window sees it.
  bool PlayFile(CallId, const std::string& path, bool) override {
    Record("play " + path);
    return true;
  }
  void EndCall(CallId) override { Record("end"); }
  bool MuteCall(bool, CallId) override { return true; }
  bool StopPlayback(CallId) override { return true; }
  void AddSpeechPlayback(CallId) override {}
  void RemoveSpeechPlayback(CallId) override {}
  bool StartVoiceDetection(CallId) override {
    detector_->StartVoiceDetection();
    return true;
  }
  bool FinishVoiceDetection(CallId) override {
    Record("finish");
    detector_->FinishVoiceDetection();
    return true;
  }
  bool StartGreetingEndDetection(CallId) override {
    Record("greeting-end");
    detector_->StartGreetingEndDetection();
    return true;
  }
  bool WatchForLateBeep(CallId) override {
    Record("watch-late-beep");
    detector_->WatchForLateBeep();
    return true;
  }
  void StartKeyWaitTimer(CallId) override {}
  bool StartRecording(CallId, const std::string&) override { return true; }
  bool StopRecording(CallId) override { return true; }
  std::string GetPressedKeys(CallId) override { return {}; }
  bool IsTransferring(CallId) override { return false; }
  bool IsDistributing(CallId) override { return false; }
  std::string ReasonText(CallId) override { return {}; }
  bool IsCallActive(CallId) override { return true; }
  void EndSpeechSession(CallId) override { sessionActive_ = false; }
  void NotifySpeechPlaybackFinished(CallId) override {}
  void ReportCallFailed(CallId, int) override {}
  bool SendInstantMessage(const std::string&, const std::string&) override { return true; }
  void DistributeCall(CallId, const std::string&) override {}
  void TransferCall(CallId, const std::string&) override {}
  void QueueForDistribution(CallId) override {}
  void QueueForTransfer(CallId) override {}

  // The dialing model's view of the lines: this call's one line.
  class OneLine : public DialingLines {
   public:
    bool MakeCall(foundation::CallKey, const std::string&) override { return false; }
    int GetLineCount() override { return 1; }
    int GetActiveCallCount() override { return 1; }
    bool IsIdle() override { return false; }
    bool HasLiveLine(foundation::CallKey) override { return true; }
    void EndCall(foundation::CallKey) override {}
    void ReleaseLine(foundation::CallKey) override {}
    void EndAllCalls() override {}
    bool HasSoundDevices() override { return true; }
    void SetMessagePlayed(foundation::CallKey, int) override {}
    void SetHangUpAfterPlayback(foundation::CallKey) override {}
  };

  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  int rate_;
  SpeechSource speech_;
  bool sessionActive_ = false;
  std::unique_ptr<audio::LegacyAnswerDetector> detector_;
  std::vector<audio::VadResult> results_;
  platform::HWND window_ = 0;
  ContactGridModel grid_;
  foundation::ContactList contacts_;
  foundation::ContactStore store_;
  foundation::PendingCallList pending_;
  foundation::DncNumberList dnc_;
  controller::CLineTable lines_;
  OneLine oneLine_;
  DialingView view_;
  ContactWindows popups_;
  CallProgressView progressView_;
  std::unique_ptr<DialingModel> dialing_;
  std::unique_ptr<CallProgress> progress_;
  foundation::CallKey key_ = 0;
  std::int64_t nowMs_ = 0;
  std::int64_t decisionDue_ = kNever;
  int legacyVerdict_ = -1;
  std::int64_t verdictMs_ = -1;
  std::vector<Request> requests_;
  std::vector<std::pair<std::int64_t, vx_event>> events_;
};

}  // namespace dialer::testing
