// The main window's contact windows, the engine's error box and the contact grid's commands: the
// popup manager's creation, Save Info of a contact window, the grid's right-click menu (call a row
// by hand, open its contact window, start dialing from it) and clearing the dispositions.
#include <ctime>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/DialerDlg.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/audio/wave_player.h"
#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"
#include "dialer/controls/XPMenu.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/audio_sender.h"
#include "dialer/windows/DlgStatusCheck.h"
#include "dialer/windows/ShowByItself.h"
#include "platform/dialogs.h"

namespace dialer {

using namespace ::foundation;

namespace {

constexpr const char* kBoxCaption = "Tarvix Auto Dialer";

// The grid menu's commands, numbered in menu order.
enum : UINT {
  kMenuCallPhone = 8448,
  kMenuViewContact = 8449,
  kMenuSeparator = 8450,
  kMenuStartFromHere = 8451,
};

}  // namespace

void CDialerDlg::MapContactCommands() {
  MapMessage(WM_POPUP_SAVE_CONTACT, &CDialerDlg::OnPopupSaveContact);
  MapMessage(WM_GRID_RCLICK, &CDialerDlg::OnGridRightClick);
  MapCommand(ID_TOOLS_CLEAR_DISPOSITIONS, &CDialerDlg::OnClearDispositions);
}

void CDialerDlg::CreateContactPopups() {
  CContactPopupManager* popups = CreatePopupManager(this);
  ContactWindowServices services;
  services.programFolder = ProgramFolder();
  services.dialPad.sendDtmf = [](const std::string& digit, CallKey key) {
    if (auto* controller = controller::GetSessionControllerInstance()) {
      controller->SendDtmf(digit, key);
    }
  };
  services.dialPad.playTone = [](const std::string& file) {
    auto* sender = softphone::GetSkypeAudioSender();
    return sender && sender->Start(file, false, false);
  };
  services.dialPad.connectionType = [] { return static_cast<int>(GetSettings()->conntype); };
  // One player for the "connected" beep of every contact window.
  auto player = std::make_shared<audio::CWave>();
  services.playSound = [player](const std::string& path) {
    if (player->Load(path)) player->Play();
  };
  popups->SetServices(std::move(services));
}

void CDialerDlg::DestroyContactPopups() {
  DestroyPopupManager();
  if (statusCheck_ && statusCheck_->IsWindow()) statusCheck_->DestroyWindow();
  statusCheck_.reset();
}

// --- the engine's error box ---------------------------------------------------------------------

CDlgStatusCheck* CDialerDlg::StatusCheckBox() {
  if (!statusCheck_) {
    statusCheck_ = std::make_unique<CDlgStatusCheck>(this);
    statusCheck_->Create(IDD_STATUS_CHECK, this);
    statusCheck_->CenterWindow(this);
  }
  return statusCheck_.get();
}

void CDialerDlg::ShowStatusCheckError(const std::string& text) {
  if (closing_) return;
  StatusCheckBox()->ShowError(text);
}

// The desktop softphone waits for the user to allow access (WM_SKYPE_AUTH_PENDING) or has
// attached (WM_SKYPE_ATTACHED).
void CDialerDlg::ShowStatusCheck() {
  if (closing_) return;
  ShowByItself(*StatusCheckBox());
}

void CDialerDlg::HideStatusCheck() {
  if (closing_) return;
  StatusCheckBox()->ShowWindow(SW_HIDE);
}

// --- calls placed by dialing
// ----------------------------------------------------------------------

void CDialerDlg::CallPlaced(CallKey key, const ContactRecord& record) {
  CContactPopupManager* popups = GetPopupManager();
  if (!popups) return;
  DialerSettings* settings = GetSettings();
  popups->ShowContact(key, record, !settings->donotpopcinfo && settings->popbconn, false,
                      WindowOpening::ByItself);
  popups->SetCallState(key, 8);
}

// --- Save Info ----------------------------------------------------------------------------------

LRESULT CDialerDlg::OnPopupSaveContact(WPARAM, LPARAM lParam) {
  const auto key = static_cast<CallKey>(lParam);
  CContactPopupManager* popups = GetPopupManager();
  if (!popups) return 1;
  controller::CLineTable* lines = controller::GetLineTable();
  const std::int32_t status = lines ? lines->GetStatus(lines->GetCall(key)) : 0;
  ContactRecord contact;
  if (popups->TakeEdits(key, contact)) {
    ContactGridModel& grid = grid_.Model();
    // Until the person picks a disposition, the window shows the call's passing state as one:
    // the contact keeps its result, and the grid goes on showing the state.
    const bool passing = grid.IsPassingStatusOf(key, contact.callresult);
    ContactRecord listed;
    if (passing && GetContactList()->FindByKey(key, listed)) contact.callresult = listed.callresult;
    for (int column = 1; column < grid.GetColumnCount(); ++column) {
      const auto field = grid.Columns()[column].field;
      // The duration column belongs to the call, not to the contact window.
      if (field && column != grid.DurationColumn() &&
          !(passing && column == grid.DispositionColumn())) {
        grid.SetTextByKey(key, column, contact.*field);
      }
    }
    grid_.SyncRows();
    grid_.RedrawWindow();
    GetContactList()->UpdateFromRecord(contact);
    // The window's copy of the contact was taken before the call: its call start and duration
    // are stale. The store gets the list's record, which holds the window's edits and the call's
    // own values.
    ContactRecord stored;
    if (GetContactStore()->HasCampaign() && GetContactList()->FindByKey(key, stored))
      GetContactStore()->Update(stored);
    popups->MarkSaved(key);
  }
  const bool callGoesOn =
      lines && lines->HasLine(key) &&
      (status == controller::LineDialing || status == controller::LineConnected ||
       status == controller::LineTransferring || status == controller::LineDistributing);
  if (!callGoesOn) popups->StartCloseTimer(key);
  return 1;
}

// --- the grid's right-click menu ----------------------------------------------------------------

bool CDialerDlg::GridMenuCanCall() {
  if (!dialing_) return false;
  const DialingState state = dialing_->GetState();
  if (state == DialingStopped) return true;
  return (state == DialingSemiAutoStarted || state == DialingPaused) && lines_ && lines_->IsIdle();
}

LRESULT CDialerDlg::OnGridRightClick(WPARAM row, LPARAM) {
  ContactGridModel& grid = grid_.Model();
  const int r = static_cast<int>(row);
  if (r <= 0 || r >= grid.GetRowCount()) return 0;
  const CallKey key = grid.GetRowKey(r);
  CContactPopupManager* popups = GetPopupManager();

  controls::CXPMenuItem call{0, 0, "Call Phone"};
  controls::CXPMenuItem view{
      0, 0, popups && popups->HasPopup(key) ? "View Call Status" : "View/Edit Contact"};
  controls::CXPMenuItem start{0, 0, "Start Dialing From Here"};
  controls::CXPMenu menu;
  menu.CreatePopupMenu();
  if (GridMenuCanCall()) menu.AppendMenu(MF_OWNERDRAW, kMenuCallPhone, &call);
  menu.AppendMenu(MF_OWNERDRAW, kMenuViewContact, &view);
  menu.AppendMenu(MF_SEPARATOR, kMenuSeparator);
  menu.AppendMenu(MF_OWNERDRAW, kMenuStartFromHere, &start);
  CPoint point;
  GetCursorPos(&point);
  const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this);
  switch (chosen) {
    case kMenuCallPhone: CallGridRow(r); break;
    case kMenuViewContact: ViewGridRow(r); break;
    case kMenuStartFromHere: StartDialingFromRow(r); break;
    default: break;
  }
  return 0;
}

void CDialerDlg::CallGridRow(int row) {
  if (!dialing_ || !lines_) return;
  if (!GetContactStore()->HasCampaign()) SaveCampaignBeforeDialing(false);
  if (!dialing_->IsEngineReady()) {
    platform::ShowMessageBox(kBoxCaption,
                             "Please make sure your have connected to your SIP VoIP Server!",
                             platform::MB_OK | platform::MB_ICONWARNING, GetSafeHwnd());
    return;
  }
  ContactGridModel& grid = grid_.Model();
  const CallKey key = grid.GetRowKey(row);
  if (key == 0) return;
  dialing_->SetOneOffCall(dialing_->CurrentRowKey());
  dialing_->SetRowKeys(dialing_->FirstRowKey(), key);
  const int phoneColumn = grid.PhoneColumn();
  const std::string phone = phoneColumn > 0 ? grid.GetCellText(row, phoneColumn) : "";
  if (phone.empty()) return;
  lines_->MakeCall(key, GetSettings()->GetCountryCode() + phone);
  const std::string start = DialingModel::FormatCallStart(std::time(nullptr));
  GetContactList()->SetCallStart(key, start);
  if (GetContactStore()->HasCampaign()) GetContactStore()->SetCallStart(key, start);
  ContactRecord contact;
  if (GetContactList()->FindByKey(key, contact)) CallPlaced(key, contact);
}

void CDialerDlg::ViewGridRow(int row) {
  const CallKey key = grid_.Model().GetRowKey(row);
  CContactPopupManager* popups = GetPopupManager();
  if (key == 0 || !popups) return;
  if (popups->HasPopup(key)) {
    popups->BringToFront(key);
    return;
  }
  ContactRecord contact;
  if (!GetContactList()->FindByKey(key, contact)) return;
  popups->ShowContact(key, contact, true, true, WindowOpening::ForPerson);
  popups->SetCallState(key, 7);
}

void CDialerDlg::StartDialingFromRow(int row) {
  if (!dialing_) return;
  ContactGridModel& grid = grid_.Model();
  const CallKey previous = grid.GetRowKey(row - 1);
  if (previous == 0) return;
  const CallKey first = dialing_->FirstRowKey() != 0 ? dialing_->FirstRowKey() : grid.GetRowKey(0);
  dialing_->SetRowKeys(first, previous);
}

// --- Tools > Clear Calls' Disposition
// -------------------------------------------------------------

// Clears what this run shows and dials by (the grid and the contact list); the campaign's
// database keeps the stored results, so reopening the campaign shows them again. Start Dialing
// runs this too when every contact has a result, and goes on only when it cleared.
void CDialerDlg::OnClearDispositions() {
  const int answer = platform::ShowMessageBox(
      kBoxCaption,
      "Are you sure your want to clear all calls' disposition information(The call disposition "
      "cannot be recovered if has been cleared!) ?",
      platform::MB_YESNO | platform::MB_ICONQUESTION, GetSafeHwnd());
  if (answer != platform::IDYES) return;
  ContactGridModel& grid = grid_.Model();
  for (int row = 1; row < grid.GetRowCount(); ++row) {
    grid.SetCellText(row, grid.DispositionColumn(), "");
  }
  GetContactList()->ClearAllCallResults();
  grid_.SyncRows();
  grid_.RedrawWindow();
  if (dialing_) dialing_->OnDispositionsCleared();
}

}  // namespace dialer
