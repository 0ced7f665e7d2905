// The main window's shell: the menu bar and the top buttons' pictures and commands, the windows
// it owns beside the contact grid (waiting box, dock host with the dial pad and the agent
// manager, the scheduled call-backs window), the companion programs, the version check and the
// crash reporter.
#include <iterator>
#include <mutex>

#include "dialer/app/DialerDlg.h"
#include "dialer/app/companion_programs.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/controller/session_controller.h"
#include "dialer/controls/MagDialog.h"
#include "dialer/controls/mag_dock.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/import_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/audio_sender.h"
#include "dialer/windows/DlgAgentManager.h"
#include "dialer/windows/DlgDialPad.h"
#include "dialer/windows/DlgScheduledCallBacks.h"
#include "dialer/windows/DlgWaitingMsg.h"
#include "dialer/windows/ShowByItself.h"
#include "dialer/windows/version_check.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/processes.h"
#include "ui/menu.h"
#include "ToolbarMenu.h"

namespace dialer {

using namespace ::foundation;
namespace {

// Creates the windows beside the contact grid, keeps them hidden until a command or message shows
// them, and destroys them at the end. CreateSideWindows has to run before CreateAgentManager,
// because the agent manager is attached to the dock host made there. Moving the main window passes
// its rectangle to that host, which carries the docked windows along. Handlers test their window's
// pointer first, so a message that comes before creation or after destruction is harmless to them.
// The program folder is shared state behind a lock and is where companion programs are started
// from.
constexpr const char* kAppName = "Tarvix Auto Dialer";
constexpr const char* kAppVersion = "1.6.11.2";

std::mutex g_folderLock;
std::string g_programFolder;  // guarded by g_folderLock; empty: the program folder

}  // namespace

void CDialerDlg::SetProgramFolder(const std::string& folder) {
  std::lock_guard hold(g_folderLock);
  g_programFolder = folder;
}

// Returns a copy, so the caller's string stays valid when another thread sets a new folder.
std::string CDialerDlg::ProgramFolder() {
  {
    // The inner block releases the lock before the platform is asked for the folder of the
    // executable.
    std::lock_guard hold(g_folderLock);
    if (!g_programFolder.empty()) return g_programFolder;
  }
  std::string folder;
  platform::GetExeFolder(folder);
  return folder;
}

void CDialerDlg::MapShellCommands() {
  MapCommand(IDC_DIAL_PAD_BUTTON, &CDialerDlg::OnDialPadButton);
  MapCommand(IDC_CALLBACKS_BUTTON, &CDialerDlg::OnCallBacksButton);
  MapCommand(IDC_HELP_BUTTON, &CDialerDlg::OnHelpButton);
  MapCommand(ID_HELP_ONLINE, &CDialerDlg::OnOnlineHelp);
  MapCommand(ID_HELP_ABOUT, &CDialerDlg::OnAbout);
  MapCommand(IDC_SIP_STATUS, &CDialerDlg::OnSipStatusClicked);
  MapCommand(ID_TOOLS_RECORD_GREETING, &CDialerDlg::OnRecordGreeting);
  MapCommand(ID_TOOLS_AGENTS, &CDialerDlg::OnAgents);
  MapCommand(ID_IMPORT_MYSQL, &CDialerDlg::OnImportFromMySql);
  // The waiting box is driven by messages, so code that starts a job posts a request and does not
  // touch the box.
  MapMessage(foundation::WM_SHOW_WAITING_BOX, &CDialerDlg::OnShowWaitingBox);
  MapMessage(foundation::WM_CALLBACKS_CHANGED, &CDialerDlg::OnCallbacksChanged);
  MapMessage(foundation::WM_AGENT_STATUS_CHANGED, &CDialerDlg::OnAgentStatusChanged);
  MapMessage(foundation::WM_AGENTS_APPLIED, &CDialerDlg::OnAgentsApplied);
  // A crash from here on leaves a report in the user's data folder.
  crashReporter_.Install(platform::GetUserDataFolder() + "crashes", kAppName, kAppVersion);
}

// --- start and end ---------------------------------------------------------------------------

void CDialerDlg::CreateSideWindows() {
  // Button i takes its pictures and tooltip from entry i of the table, so the two arrays must keep
  // the same order, and topButtons_ needs at least as many elements.
  for (size_t i = 0; i < std::size(kTopButtons); ++i) {
    const TopButton& button = kTopButtons[i];
    topButtons_[i].SetBitmaps(button.pictureIn, RGB(255, 255, 255), button.pictureOut,
                              RGB(255, 255, 255));
    topButtons_[i].SetTooltipText(button.tooltip);
  }

  const std::string folder = ProgramFolder();
  waitingBox_ = std::make_unique<CDlgWaitingMsg>(this);
  waitingBox_->Create(IDD_WAITING_MSG, this);
  // Created now and hidden, so a later request only has to show a window that is ready.
  waitingBox_->ShowWindow(SW_HIDE);

  // The dock host: a hidden docking dialog that moves the docked windows along with this one.
  dockHost_ = std::make_unique<controls::CMagDialog>(IDD_DIAL_PAD, this);
  dockHost_->Create(IDD_DIAL_PAD, this);
  dockHost_->ShowWindow(SW_HIDE);

  DialPadOutputs outputs;
  // The controller is looked up at every key press; without one the digit is dropped.
  outputs.sendDtmf = [](const std::string& digit, CallKey key) {
    if (auto* controller = controller::GetSessionControllerInstance())
      controller->SendDtmf(digit, key);
  };
  outputs.playTone = [](const std::string& file) {
    auto* sender = softphone::GetSkypeAudioSender();
    // Answers false when there is no audio sender, so the dial pad learns that no tone was
    // started.
    return sender && sender->Start(file, false, false);
  };
  // Asked anew at each call, so a changed connection type counts without building the dial pad
  // again.
  outputs.connectionType = [] { return static_cast<int>(GetSettings()->conntype); };
  dialPad_ = std::make_unique<CDlgDialPad>(nullptr, std::move(outputs), folder);
  dialPad_->Create(IDD_DIAL_PAD, this);
  dialPad_->ShowWindow(SW_HIDE);
  // The pad has to exist as a window and the host has to be created before they are joined; the
  // owner and the offsets are set after that.
  dockHost_->AttachDialog(dialPad_.get(), TRUE, controls::kDockRight);
  dialPad_->SetOwner(controls::kDockRight, this);
  dockHost_->SetDockOffset(0, 0);
  dialPad_->SetDockOffset(0, 0);

  callBacks_ = std::make_unique<CDlgScheduledCallBacks>(this, folder);
  callBacks_->Create();
  callBacks_->ShowWindow(SW_HIDE);
}

void CDialerDlg::CreateAgentManager() {
  agentManager_ = std::make_unique<CDlgAgentManager>(nullptr);
  agentManager_->Create(this);
  agentManager_->ShowWindow(SW_HIDE);
  // Shares the host and the right-hand side with the dial pad, so both follow this window when it
  // moves.
  dockHost_->AttachDialog(agentManager_.get(), TRUE, controls::kDockRight);
  agentManager_->SetOwner(controls::kDockRight, this);
  agentManager_->SetDockOffset(0, 0);
}

void CDialerDlg::TrimMenuBar() {
  // "Restart Telephony Engine" and the separator before it: the engine restarts by itself.
  if (CMenu* menu = GetMenu()) {
    // Submenus and items are counted from 0, so this is the fourth menu. Adding or moving entries
    // in the menu resource means changing these positions too.
    if (CMenu* tools = menu->GetSubMenu(3)) {
      // The higher position goes first: deleting item 7 first would move item 8 down to 7, and the
      // second call would hit the wrong entry.
      tools->DeleteMenu(8, MF_BYPOSITION);
      tools->DeleteMenu(7, MF_BYPOSITION);
    }
    DrawMenuBar();
  }
}

void CDialerDlg::DestroyWaitingBox() {
  // The window is destroyed before its object, and only if it still exists. The empty pointer then
  // tells OnShowWaitingBox to ignore late requests.
  if (waitingBox_ && waitingBox_->IsWindow()) waitingBox_->DestroyWindow();
  waitingBox_.reset();
}

void CDialerDlg::StopCallBacksWindow() {
  // The refresh thread first: it posts to the window that is about to go.
  if (!callBacks_) return;
  callBacks_->StopRefreshThread();
  if (callBacks_->IsWindow()) callBacks_->DestroyWindow();
  callBacks_.reset();
}

// The dial pad goes before the host it is attached to.
void CDialerDlg::DestroyDialPadAndHost() {
  if (dialPad_ && dialPad_->IsWindow()) dialPad_->DestroyWindow();
  dialPad_.reset();
  if (dockHost_ && dockHost_->IsWindow()) dockHost_->DestroyWindow();
  dockHost_.reset();
}

void CDialerDlg::DestroyAgentManager() {
  if (agentManager_ && agentManager_->IsWindow()) agentManager_->DestroyWindow();
  agentManager_.reset();
}

// Reacts to a change of the dialing state, not to the state itself, so it can be called often: the
// detection display is cleared once on reaching DialingStopped and not again while dialing stays
// stopped.
void CDialerDlg::TrackDialingState() {
  if (!dialing_) return;
  const DialingState now = dialing_->GetState();
  if (now == shownState_) return;
  if (now == DialingStopped) singleLine_.ClearDetection();
  shownState_ = now;
}

// --- docking ----------------------------------------------------------------------------------

void CDialerDlg::MoveDockedWindows() {
  // Moves can arrive while the window is being built, before there is a host to tell.
  if (!dockHost_ || !GetWx()) return;
  CRect rect;
  GetWindowRect(&rect);
  // The host is told of the move as if it had been dragged to this window's rectangle, and it
  // places the docked windows from that.
  dockHost_->OnMoving(0, &rect);
}

void CDialerDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  MoveDockedWindows();
}

// --- commands --------------------------------------------------------------------------------

void CDialerDlg::OnDialPadButton() {
  if (!dialPad_) return;
  // Works as a switch. The pad is shown without being activated, so the keyboard stays with the
  // window in use.
  dialPad_->ShowWindow(dialPad_->IsWindowVisible() ? SW_HIDE : SW_SHOWNOACTIVATE);
}

void CDialerDlg::OnCallBacksButton() {
  if (!callBacks_) return;
  ShownForPerson(*callBacks_);
  callBacks_->ShowWindow(SW_SHOW);
}

// Tools > Agents...: the agent manager, docked at this window's right side.
void CDialerDlg::OnAgents() {
  if (!agentManager_) return;
  agentManager_->ShowWindow(SW_SHOW);
  // Places the manager beside the window's current position as soon as it is shown, without
  // waiting for the next move.
  MoveDockedWindows();
}

void CDialerDlg::OnHelpButton() {
  switch (TrackToolbarMenu(this, {{ID_POPUP_HELP, "Help"}, {ID_POPUP_ABOUT, "About"}})) {
    case ID_POPUP_HELP: OnOnlineHelp(); break;
    case ID_POPUP_ABOUT: OnAbout(); break;
    default: break;
  }
}

void CDialerDlg::OnOnlineHelp() {
  platform::ShellOpen(GetSettings()->GetUpdateAddress() + kSupportPage);
}

void CDialerDlg::OnAbout() {
  platform::ShowMessageBox("About Tarvix Auto Dialer",
                           std::string(kAppName) + " - Multi-line Edition\nVersion " + kAppVersion,
                           platform::MB_OK | platform::MB_ICONINFORMATION, GetSafeHwnd());
}

// The SIP status label (kept hidden) registers the account again while the engine is not ready.
void CDialerDlg::OnSipStatusClicked() {
  // With the engine ready the account needs no new registration, so the click does nothing.
  if (dialing_ && dialing_->IsEngineReady()) return;
  controller::GetSessionControllerInstance()->RegisterSipAccount(SipErrorReporter());
}

void CDialerDlg::OnRecordGreeting() {
  // Uses ProgramFolder, so a folder set through SetProgramFolder also decides where the editor is
  // looked for.
  StartCompanionProgram(ProgramFolder(), kWaveEditorProgram);
}

void CDialerDlg::OnImportFromMySql() {
  // Without a folder the import cannot be started, so the shared settings are left alone.
  const std::string folder = ProgramFolder();
  if (folder.empty()) return;
  // The import posts WM_CAMPAIGN_READY to the window it finds in the shared import settings.
  ImportSettings* import = GetImportSettings();
  import->SetParentWindow(GetSafeHwnd());
  import->SaveParentWindow();
  // Started last, when the window handle has been saved for it to find.
  StartCompanionProgram(folder, kImportProgram);
}

// --- messages --------------------------------------------------------------------------------

LRESULT CDialerDlg::OnShowWaitingBox(WPARAM show, LPARAM) {
  if (!waitingBox_) return 0;
  // Several jobs can want the box at once, so the counter decides. A true answer to a hide request
  // leaves the box as it is; a false one takes it down.
  if (waitingBoxCount_.Request(show == 1)) {
    if (show == 1) ShowByItself(*waitingBox_);
  } else {
    // A showing that is still pending is cancelled first, so the box cannot appear after it has
    // been hidden.
    CancelShowByItself(*waitingBox_);
    waitingBox_->ShowWindow(SW_HIDE);
  }
  return 0;
}

LRESULT CDialerDlg::OnCallbacksChanged(WPARAM, LPARAM) {
  // The call-backs window updates its own list and its reminder; this window only passes the news
  // on.
  if (callBacks_) callBacks_->RefreshAndNotifyReminder();
  return 1;
}

LRESULT CDialerDlg::OnAgentStatusChanged(WPARAM, LPARAM) {
  if (agentManager_) agentManager_->RefreshStatuses();
  return 0;
}

}  // namespace dialer
