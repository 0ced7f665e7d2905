// The controller's single line over the desktop softphone: dialling by starting the softphone
// with a "skype:" address, the call-changed messages of the client turned into the main window's
// call messages, playback through the audio sender, and the transfer by conference call.
#include "dialer/controller/softphone_session_branch.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>

#include "dialer/controller/call_messages.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/audio_bridge.h"
#include "dialer/softphone/audio_sender.h"
#include "dialer/softphone/softphone_call_table.h"
#include "dialer/softphone/softphone_client.h"
#include "platform/processes.h"
#include "platform/window_thread.h"

using namespace dialer::audio;

namespace dialer::controller {

using namespace foundation;

using namespace dialer::softphone;

namespace {

bool IsTransferState(std::int32_t status) {
  return status >= LineTransferring && status <= LineTransferFailed;
}

// The started program stays our unreaped child until here, so its id cannot name another
// process when it is killed.
void TerminateProgram(std::atomic<int>& process) {
  const int pid = process.exchange(0);
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Reaps the started program when it has ended by itself.
void ReapProgram(std::atomic<int>& process) {
  const int pid = process.load();
  if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == pid) process = 0;
}

}  // namespace

std::string SoftphoneCallArgument(const std::string& cleaned, bool startProgram) {
  std::string number = cleaned;
  if (number.find('+') == std::string::npos && !number.empty() &&
      std::isdigit(static_cast<unsigned char>(number[0])))
    number.insert(number.begin(), '+');
  const bool plain = number.empty() || number.find('+') == std::string::npos || startProgram;
  return std::string(plain ? "skype:" : "skype:c;") + number + "?call";
}

SoftphoneSessionBranch::SoftphoneSessionBranch(ISoftphoneControllerHost& host,
                                               SoftphoneSingleLine line)
    : host_(host), line_(line) {}

SoftphoneSessionBranch::~SoftphoneSessionBranch() {
  JoinDialThread();
}

void SoftphoneSessionBranch::Init() {
  client_ = GetSkypeClient(host_.HiddenWindow(), false);
  table_ = GetSkypeCallTable();
  sender_ = GetSkypeAudioSender(host_.HiddenWindow());
}

void SoftphoneSessionBranch::Shutdown() {
  JoinDialThread();
  ReapProgram(dialProcess_);
  DestroySkypeClient();  // deletes its call table too
  DestroySkypeCallTable();
  if (sender_) sender_->Stop();
  DestroySkypeAudioSender();
  client_ = nullptr;
  table_ = nullptr;
  sender_ = nullptr;
}

unsigned SoftphoneSessionBranch::AnswerWaitMs() {
  return static_cast<unsigned>(std::max(1, host_.Settings().waitforanswer.load())) * 1000u;
}

std::string SoftphoneSessionBranch::SoftphonePath() const {
  std::lock_guard hold(pathLock_);
  return softphonePath_;
}

void SoftphoneSessionBranch::SetSoftphonePath(const std::string& path) {
  std::lock_guard hold(pathLock_);
  softphonePath_ = path;
}

// ---------------------------------------------------------------- dialling

// The reset of the client's call state before a dial. It runs on the user-interface thread,
// where every other use of the call table runs; the dial thread waits for it.
struct SoftphoneSessionBranch::ChannelReset {
  enum class State { Pending, Running, Done, Dropped };

  explicit ChannelReset(CSkypeClient* client) : client(client) {}

  // User-interface thread: runs the reset unless it ran or runs already.
  void Run() {
    {
      std::lock_guard hold(lock);
      if (state != State::Pending) return;
      state = State::Running;
    }
    // The hang-up in it lets messages run, so a nested JoinDialThread may meet it running.
    if (client) client->ResetCallState();
    Finish(State::Done);
  }
  // User-interface thread, before it waits for the dial thread: the reset runs here when it is
  // still pending; running further up this stack, the dial thread is let go without it.
  void TakeOver() {
    Run();
    Finish(State::Dropped);
  }
  // Dial thread: true when the reset ran, false when the dial is to be dropped.
  bool Wait() {
    std::unique_lock hold(lock);
    changed.wait(hold, [this] { return state == State::Done || state == State::Dropped; });
    return state == State::Done;
  }

 private:
  void Finish(State result) {
    std::lock_guard hold(lock);
    if (state != State::Running) return;
    state = result;
    changed.notify_all();
  }

  CSkypeClient* client;
  std::mutex lock;
  std::condition_variable changed;
  State state = State::Pending;
};

bool SoftphoneSessionBranch::MakeCall() {
  line_.status = LineDialing;
  host_.ArmTimer(kAnswerTimer, AnswerWaitMs());
  JoinDialThread();
  // Posted, not run here: the reset lets messages run, which would run other handlers in the
  // middle of placing this call.
  reset_ = std::make_shared<ChannelReset>(client_);
  if (!platform::PostToWindowThread(host_.HiddenWindow(), [reset = reset_] { reset->Run(); }))
    reset_->Run();
  dialThread_ = std::thread(&SoftphoneSessionBranch::DialThread, this, line_.dialedNumber, reset_);
  return false;
}

void SoftphoneSessionBranch::JoinDialThread() {
  if (reset_) reset_->TakeOver();
  reset_.reset();
  if (dialThread_.joinable()) dialThread_.join();
}

void SoftphoneSessionBranch::DialThread(std::string number, std::shared_ptr<ChannelReset> reset) {
  const bool startProgram = host_.Settings().vkscall;
  const std::string argument = SoftphoneCallArgument(number, startProgram);
  if (!reset->Wait()) return;
  externalAnswered_ = false;
  std::string path = SoftphonePath();
  if (path.empty()) {
    std::string folder;
    if (platform::GetProcessExeFolder(kProgramName, folder)) {
      path = folder + kProgramName;
      SetSoftphonePath(path);
    }
  }
  if (path.empty()) return;
  if (startProgram) {
    TerminateProgram(dialProcess_);
    dialProcess_ = platform::SpawnProcess({path, argument});
    std::this_thread::sleep_for(std::chrono::milliseconds(390));
    if (client_) client_->StartWindowAutomation();
  } else {
    // The program opens the address itself; nothing is kept of it.
    platform::StartProgram({path, argument});
  }
}

void SoftphoneSessionBranch::MarkExternalCallAnswered() {
  host_.StopTimer(kAnswerTimer);
  line_.status = LineConnected;
  externalAnswered_ = true;
  TerminateProgram(dialProcess_);
}

// ---------------------------------------------------------------- ending and playback

void SoftphoneSessionBranch::EndCall() {
  GetSkypeAudioBridge()->Reset();
  if (client_) client_->HangUpAll(host_.Settings().vkscall);
  line_.hangUp = false;
  line_.promptHandled = false;
  if (sender_) sender_->Stop();
}

bool SoftphoneSessionBranch::PlayFile(const std::string& path, bool hangUpAfterPlayback,
                                      std::int32_t purpose, bool handledByController,
                                      int senderOption) {
  if (!sender_) return false;
  if (host_.Settings().mutemic && client_) client_->SetMute(true);
  line_.purpose = purpose;
  line_.hangUp = hangUpAfterPlayback;
  line_.promptHandled = handledByController;
  platform::PumpMessagesFor(300);
  const bool started = sender_->Start(path, !handledByController, senderOption != 0);
  if (started && !handledByController) host_.PostToMainWindow(WM_PLAYBACK_STARTED, 0, 0);
  return true;
}

void SoftphoneSessionBranch::StopPlayback() {
  if (sender_) sender_->Stop();
  if (host_.Settings().mutemic && client_) client_->SetMute(false);
}

void SoftphoneSessionBranch::OnPlaybackFinished() {
  if (line_.promptHandled) {
    line_.promptHandled = false;
    if (line_.purpose == PromptTransferStart) {
      line_.purpose = PromptMessage;
      std::string destination;
      if (host_.FindTransferDestination(line_.keys, destination)) ExecuteTransfer(destination);
    } else if (line_.purpose == PromptTransferHoldOn && line_.status == LineTransferring &&
               host_.Settings().enableholdon) {
      host_.PlaySingleLinePrompt(host_.Settings().holdonpath.Get(), PromptTransferHoldOn);
    }
  } else {
    host_.PostToMainWindow(WM_PLAYBACK_FINISHED, 0, 0);
    line_.purpose = PromptMessage;
    host_.StopSingleLinePlayback();
  }
  if (line_.hangUp) host_.EndSingleLine();
}

// ---------------------------------------------------------------- call state

bool SoftphoneSessionBranch::MuteCall(bool mute) {
  if (!client_ || !table_ || !table_->AnyConnected()) return false;
  return client_->SetMute(mute);
}

void SoftphoneSessionBranch::MuteMicrophone(bool mute) {
  if (client_) client_->SetMute(mute);
}

bool SoftphoneSessionBranch::IsIdle() const {
  return !table_ || !table_->AnyLive();
}

void SoftphoneSessionBranch::OnCallChanged(int slot, platform::LPARAM what) {
  if (what != 2 || slot < 0 || !table_) return;
  const int status = table_->StatusAt(slot);
  if ((line_.status == LineTransferring || line_.status == LineTransferred) && table_->AnyLive())
    return;
  const bool connected = table_->AnyConnected();
  switch (status) {
    case SkypeStatusNone:
    case SkypeStatusUnplaced:
    case SkypeStatusRouting:
      if (!connected) {
        line_.status = LineDialing;
        host_.PostToMainWindow(WM_CALL_PROGRESS, 0, 0);
      }
      break;
    case SkypeStatusEarlyMedia:
    case SkypeStatusRinging:
      if (!connected) {
        line_.status = LineDialing;
        host_.PostToMainWindow(WM_CALL_PROGRESS, 0, 0);
      }
      host_.ArmTimer(kAnswerTimer, AnswerWaitMs());
      break;
    case SkypeStatusFailed:
    case SkypeStatusMissed:
    case SkypeStatusRefused:
    case SkypeStatusBusy:
    case SkypeStatusCancelled:
      if (!connected) {
        line_.status = LineEnded;
        host_.PostToMainWindow(WM_CALL_ENDED, static_cast<platform::WPARAM>(status), 0);
        host_.EndSingleLine();
      }
      break;
    case SkypeStatusInProgress:
    case SkypeStatusOnHold:
      host_.StopTimer(kAnswerTimer);
      line_.status = LineConnected;
      host_.PostToMainWindow(WM_CALL_CONNECTED, 0, 0);
      break;
    case SkypeStatusFinished:
      if (!connected) {
        if (line_.status != LineTransferring && line_.status != LineTransferred)
          line_.status = LineEnded;
        host_.PostToMainWindow(WM_CALL_ENDED, kCallResultFinished, 0);
        host_.EndSingleLine();
      }
      break;
    default: break;
  }
}

bool SoftphoneSessionBranch::HandleWindowMessage(platform::UINT message, platform::WPARAM wParam,
                                                 platform::LPARAM lParam) {
  switch (message) {
    case WM_SKYPE_STATUS:
    case WM_PLAYBACK_PROGRESS: host_.PostToMainWindow(message, wParam, lParam); return true;
    case WM_SKYPE_CALL_FINISHED:  // nothing in the dialer sends it; passed on when it comes
    case WM_SKYPE_ATTACH_REFUSED:
    case WM_SKYPE_ATTACHED:
    case WM_SKYPE_AUTH_PENDING:
    case WM_PLAYBACK_STARTED:
    case WM_SKYPE_SILENT_MODE_ON:
    case WM_SKYPE_SILENT_MODE_OFF: host_.PostToMainWindow(message, 0, 0); return true;
    case WM_SKYPE_CALL_CHANGED:
      OnCallChanged(static_cast<int>(static_cast<std::intptr_t>(wParam)), lParam);
      return true;
    case WM_PLAYBACK_FINISHED: OnPlaybackFinished(); return true;
    case WM_SKYPE_CONNECTED:
    case WM_SKYPE_ERROR:
    case WM_SKYPE_USER_HANDLE:
    case WM_SKYPE_DTMF:
    case WM_SKYPE_VERSION:
    case WM_SKYPE_INCOMING_P2P:
    case WM_SKYPE_INCOMING_PSTN: return true;  // the channel's, and nothing to do here
    default:
      // The unnamed numbers before WM_SKYPE_CALL_CHANGED are the channel's too (nothing posts
      // them).
      return message > WM_SKYPE_CONNECTED && message < WM_SKYPE_CALL_CHANGED;
  }
}

// ---------------------------------------------------------------- transfer

void SoftphoneSessionBranch::ExecuteTransfer(const std::string& target) {
  if (!client_) return;
  client_->SetTransferInProgress(true);
  if (!client_->ConferenceCall(
          target, [this](int code, const std::string& text) { OnTransferStatus(code, text); })) {
    client_->SetTransferInProgress(false);
    return;
  }
  platform::PumpMessagesFor(600);
  if (host_.Settings().enableholdon)
    host_.PlaySingleLinePrompt(host_.Settings().holdonpath.Get(), PromptTransferHoldOn);
}

void SoftphoneSessionBranch::OnTransferStatus(int code, const std::string&) {
  DialerSettings& settings = host_.Settings();
  switch (code) {
    case SkypeStatusFailed:
    case SkypeStatusMissed:
    case SkypeStatusRefused:
    case SkypeStatusBusy:
    case 15:  // an API error
      if (IsTransferState(line_.status)) {
        host_.PostToMainWindow(WM_CALL_ENDED, kCallResultFailed, 0);
        line_.status = LineTransferFailed;
        if (settings.enablefgreeting)
          host_.PlaySingleLinePrompt(settings.fgreetingpath.Get(), PromptTransferFailed);
      }
      break;
    case SkypeStatusInProgress:
      if (IsTransferState(line_.status)) {
        line_.status = LineTransferred;
        if (client_) client_->SetTransferInProgress(false);
        host_.StopSingleLinePlayback();
      }
      break;
    case SkypeStatusFinished:
      if (line_.status == LineTransferring || line_.status == LineTransferFailed)
        host_.PostToMainWindow(WM_CALL_ENDED, kCallResultFailed, 0);
      else if (line_.status == LineTransferred)
        host_.PostToMainWindow(WM_CALL_ENDED, kCallResultFinished, 0);
      host_.EndSingleLine();
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- keys

void SoftphoneSessionBranch::OnKeyPressed(char key) {
  DialerSettings& settings = host_.Settings();
  if (!settings.transfercall) return;
  const std::string keyText(1, key);
  // The single line has no line record, so only its own status counts; "ttavaiable" needs the
  // record's status and leaves the single line alone.
  const bool answered = line_.status == LineConnected || line_.status == LineTransferFailed;
  std::string destination;
  if (settings.ttspecified) {
    if (host_.FindTransferDestination(keyText, destination) && answered) HandOver(key, destination);
  } else if (settings.ttavaiable) {
    return;
  } else if (settings.ttspecinum) {
    destination = settings.ttspecinumber.Get();
    if (!destination.empty() && answered) HandOver(key, destination);
  } else {
    if (host_.FindTransferDestination(keyText, destination) && answered) HandOver(key, destination);
  }
}

void SoftphoneSessionBranch::HandOver(char key, const std::string& destination) {
  line_.status = LineTransferring;
  line_.keys = std::string(1, key);
  if (host_.Settings().enablegreeting)
    host_.PlaySingleLinePrompt(host_.Settings().greetingpath.Get(), PromptTransferStart);
  else
    ExecuteTransfer(destination);
}

}  // namespace dialer::controller
