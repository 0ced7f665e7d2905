// SoftphoneSessionBranch: what CSessionController does for its single line when the settings'
// connection type is not SIP (2) and calls go through the desktop softphone instead. The
// controller keeps one branch object and calls one method from each of its "desktop softphone"
// places; the branch reaches back into the controller only through ISoftphoneControllerHost and
// the references to the controller's single-line fields (SoftphoneSingleLine).
//
// Where the controller calls each method (softphone selected unless said otherwise):
//   Init                    CSessionController::Init, where the softphone client is fetched (right
//                           after GetSettings, before GetSipClient), whatever the connection type:
//                           fetches the client bound to the hidden window, its call table and the
//                           audio sender bound to the hidden window.
//   Shutdown                CSessionController::Shutdown, first of the deletions (before
//                           DestroySipClient), whatever the connection type.
//   MakeCall                CSessionController::MakeCall after m_dialedNumber and m_singleLineKeys
//                           are set; return its result (false).
//   MarkExternalCallAnswered  CSessionController::MarkExternalCallAnswered, whatever the type.
//   EndCall                 CSessionController::EndCall (0), after the speech-playback set is
//                           emptied, in place of the SIP hang-up; it also clears the single
//                           line's hang-up and prompt-handled flags.
//   PlayFile                CSessionController::PlayFile for call 0, after the file-exists check;
//                           return its result.
//   StopPlayback            CSessionController::StopPlayback (0), after the controller set the
//                           single line's purpose (PromptMessage) and cleared its
//                           prompt-handled flag.
//   MuteCall                CSessionController::MuteCall; return its result.
//   MuteMicrophone          CSessionController::MuteSkypeMicrophone, whatever the type.
//   IsIdle                  CSessionController::IsIdle; return its result.
//   ExecuteTransfer         CSessionController::ExecuteTransfer for call 0.
//   OnKeyPressed            CSessionController::OnKeyPressed for call 0.
//   HandleWindowMessage     the hidden window's procedure, for the softphone channel's messages
//                           (WM_SKYPE_*, WM_PLAYBACK_STARTED, WM_PLAYBACK_FINISHED;
//                           WM_PLAYBACK_PROGRESS and WM_DTMF_DIGIT stay with the controller);
//                           result 0 when it returns true.
// The transfer's status callback (OnTransferStatus) and the end of the single line's file
// (WM_PLAYBACK_FINISHED, OnPlaybackFinished) are reached through ExecuteTransfer and
// HandleWindowMessage.
//
// Threads: everything runs on the user-interface thread except the dial thread that MakeCall
// starts; it works on a copy of the dialled number, waits for the reset of the softphone client's
// call state (posted to the user-interface thread by MakeCall: the call table has no lock, and a
// Stop meanwhile hangs up over it there), then starts the softphone program and the client's
// window automation. The program it starts stays
// an unreaped child until it is terminated or the branch shuts down, so killing it can never hit
// another process that reused its id.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "dialer/controller/line_table.h"
#include "platform/messages.h"

namespace dialer::softphone {
class CSkypeAudioSender;
class CSkypeCallTable;
class CSkypeClient;
}  // namespace dialer::softphone
namespace foundation {
class DialerSettings;
}  // namespace foundation

namespace dialer::controller {

// What the branch needs of the controller.
class ISoftphoneControllerHost {
 public:
  virtual ~ISoftphoneControllerHost() = default;
  virtual platform::HWND HiddenWindow() const = 0;
  virtual foundation::DialerSettings& Settings() = 0;
  // The controller's Post: to the main window, nothing while there is none.
  virtual void PostToMainWindow(platform::UINT message, platform::WPARAM wParam,
                                platform::LPARAM lParam) = 0;
  // TransferRuleList::FindAgents.
  virtual bool FindTransferDestination(const std::string& key, std::string& destination) = 0;
  // CSessionController::PlayFile ({0, path, hang up false, purpose, handled true, option 0}).
  virtual bool PlaySingleLinePrompt(const std::string& path, std::int32_t purpose) = 0;
  // CSessionController::StopPlayback (0) and CSessionController::EndCall (0).
  virtual void StopSingleLinePlayback() = 0;
  virtual void EndSingleLine() = 0;
  // Timers of the hidden window.
  virtual void ArmTimer(platform::UINT_PTR id, unsigned periodMs) {
    platform::SetTimer(HiddenWindow(), id, periodMs);
  }
  virtual void StopTimer(platform::UINT_PTR id) { platform::KillTimer(HiddenWindow(), id); }
};

// The controller's single-line fields, which its SIP paths share.
struct SoftphoneSingleLine {
  std::int32_t& status;
  std::int32_t& purpose;
  bool& hangUp;
  bool& promptHandled;
  std::string& keys;
  std::string& dialedNumber;
};

// The argument the dial thread gives the softphone for `number` (already cleaned): "+" in front
// of a number that starts with a digit and has none, then "skype:" or "skype:c;" (the latter for
// a number with "+" unless `startProgram`), the number and "?call". Without the Windows command
// line's quotes: the program gets it as one argument.
std::string SoftphoneCallArgument(const std::string& number, bool startProgram);

class SoftphoneSessionBranch {
 public:
  // The timer the branch uses (the controller's) and the program it starts.
  static constexpr platform::UINT_PTR kAnswerTimer = 102;
  static constexpr const char* kProgramName = "Skype.exe";

  SoftphoneSessionBranch(ISoftphoneControllerHost& host, SoftphoneSingleLine line);
  ~SoftphoneSessionBranch();
  SoftphoneSessionBranch(const SoftphoneSessionBranch&) = delete;
  SoftphoneSessionBranch& operator=(const SoftphoneSessionBranch&) = delete;

  void Init();
  void Shutdown();

  bool MakeCall();
  void MarkExternalCallAnswered();
  void EndCall();
  bool PlayFile(const std::string& path, bool hangUpAfterPlayback, std::int32_t purpose,
                bool handledByController, int senderOption);
  void StopPlayback();
  bool MuteCall(bool mute);
  void MuteMicrophone(bool mute);
  bool IsIdle() const;
  void ExecuteTransfer(const std::string& target);
  void OnKeyPressed(char key);
  bool HandleWindowMessage(platform::UINT message, platform::WPARAM wParam,
                           platform::LPARAM lParam);

  // Reached through the two above; public for the controller's tests.
  void OnTransferStatus(int code, const std::string& text);
  void OnCallChanged(int slot, platform::LPARAM what);
  void OnPlaybackFinished();

  // Waits for a dial thread still running (before the next dial and at shutdown). A reset that
  // dial still waits for runs here first; one already running further up this thread's stack
  // is not waited for, and that dial ends without starting the softphone.
  void JoinDialThread();
  bool ExternalAnswered() const { return externalAnswered_; }
  // Found once by the dial thread; settable so that a test can name a stand-in program.
  std::string SoftphonePath() const;
  void SetSoftphonePath(const std::string& path);
  int StartedProgram() const { return dialProcess_; }

 private:
  struct ChannelReset;
  void DialThread(std::string number, std::shared_ptr<ChannelReset> reset);
  void HandOver(char key, const std::string& destination);
  unsigned AnswerWaitMs();

  ISoftphoneControllerHost& host_;
  SoftphoneSingleLine line_;
  dialer::softphone::CSkypeClient* client_ = nullptr;
  dialer::softphone::CSkypeCallTable* table_ = nullptr;
  dialer::softphone::CSkypeAudioSender* sender_ = nullptr;
  std::atomic<bool> externalAnswered_{false};
  mutable std::mutex pathLock_;  // the dial thread finds the path
  std::string softphonePath_;
  std::thread dialThread_;
  std::shared_ptr<ChannelReset> reset_;  // the reset the dial thread waits for
  std::atomic<int> dialProcess_{0};      // the program the dial thread started (0 = none)
};

}  // namespace dialer::controller
