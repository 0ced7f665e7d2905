#include "dialer/app/DialerDlg.h"

#include <sys/stat.h>

#include <chrono>
#include <iterator>
#include <iostream>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/toplevel.h>

#include "dialer/app/DialerApp.h"
#include "dialer/app/campaign_files.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/app/main_window_timers.h"
#include "dialer/app/session_dialing_lines.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/agent_protocol.h"
#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/callback_time_range.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/import_settings.h"
#include "dialer/foundation/locked_queues.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/options/DlgOptions.h"
#include "dialer/windows/DlgAgentManager.h"
#include "dialer/windows/DlgDialPad.h"
#include "dialer/windows/DlgScheduledCallBacks.h"
#include "dialer/windows/DlgStatusCheck.h"
#include "dialer/windows/PersonInputWatch.h"
#include "dialer/windows/DlgWaitingMsg.h"
#include "dialer/windows/version_check.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/window_handle_exchange.h"
#include "platform/window_thread.h"
#include "ui/ddx.h"
#include "ui/menu.h"
#include "ui/resources.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using namespace sip;
namespace {

constexpr const char* kBoxCaption = "Tarvix Auto Dialer";
constexpr UINT kAppIcon = 128;

CDialerDlg* g_mainDialog = nullptr;
std::atomic<platform::HWND> g_mainWindowId{0};

// A folder that only its owner may enter; an existing folder is left as it is.
void CreatePrivateFolder(const std::string& path) {
  if (path.empty() || platform::FileExists(path)) return;
  if (platform::CreateFolderTree(path)) chmod(path.c_str(), 0700);
}

wxIcon MakeAppIcon() {
  wxBitmap bitmap(32, 32);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0, 102, 153)));
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFontInfo(16).Bold());
    dc.DrawLabel("T", wxRect(0, 0, 32, 32), wxALIGN_CENTER);
  }
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

}  // namespace

CDialerDlg* GetMainDialog() {
  return g_mainDialog;
}
platform::HWND GetMainWindowId() {
  return g_mainWindowId;
}

void CDialerDlg::RegisterTemplates() {
  DialogTemplate main{"Tarvix Dialer",
                      533,
                      327,
                      WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME,
                      0,
                      {}};
  main.menu = IDR_MAIN_MENU;
  // Picture buttons: their pictures and tooltips say what they do.
  for (const TopButton& button : kTopButtons) {
    main.items.push_back({DlgItemKind::Button, button.id, "", button.x, 0, 44, 37});
  }
  main.items.push_back(
      {DlgItemKind::GroupBox, IDC_AUTO_GROUP, "Automatic Dialing", 7, 270, 257, 42});
  main.items.push_back(
      {DlgItemKind::Button, IDC_START_DIALING, "Start Dialing", 13, 282, 120, 22, WS_TABSTOP});
  main.items.push_back({DlgItemKind::Button, IDC_PAUSE_DIALING, "Pause Dialing", 139, 282, 120, 22,
                        WS_TABSTOP | WS_DISABLED});
  main.items.push_back({DlgItemKind::GroupBox, IDC_SEMI_AUTO_GROUP, "Semi-Automatic Dialing", 271,
                        270, 257, 42, 0, true});
  main.items.push_back({DlgItemKind::Button, IDC_START_SEMI_AUTO, "Start Dialing", 277, 282, 120,
                        22, WS_TABSTOP, true});
  main.items.push_back({DlgItemKind::Button, IDC_DIAL_NEXT, "Dial Next", 403, 282, 120, 22,
                        WS_TABSTOP | WS_DISABLED, true});
  main.items.push_back({DlgItemKind::Static, IDC_CAMPAIGN_LINE, "", 7, 314, 290, 11, SS_LEFT});
  main.items.push_back(
      {DlgItemKind::Static, IDC_CONNECT_STATUS, "Connect Status", 357, 314, 168, 11, SS_CENTER});
  main.items.push_back({DlgItemKind::Custom, IDC_CONTACT_GRID, "", 7, 42, 519, 223});
  main.items.push_back(
      {DlgItemKind::Static, IDC_SIP_STATUS, "", 302, 314, 35, 11, SS_CENTER, true});
  ui::GetResources().AddDialog(IDD_DIALER_DIALOG, main);
  RegisterDialingControlTemplate();
  RegisterMainWindowResources();
  CDlgDialPad::RegisterTemplate();
  CDlgWaitingMsg::RegisterTemplate();
  CDlgContactMsg::RegisterTemplate();
  CDlgStatusCheck::RegisterTemplate();
}

CDialerDlg::CDialerDlg(CWnd* parent) : CDialog(IDD_DIALER_DIALOG, parent) {
  MapCommand(IDC_START_DIALING, &CDialerDlg::OnStartDialing);
  MapCommand(IDC_PAUSE_DIALING, &CDialerDlg::OnPauseDialing);
  MapCommand(IDC_START_SEMI_AUTO, &CDialerDlg::OnStartSemiAutoDialing);
  MapCommand(IDC_DIAL_NEXT, &CDialerDlg::OnDialNext);
  MapCommand(IDC_OPTIONS_BUTTON, &CDialerDlg::OnOptionsButton);
  MapCommand(ID_TOOLS_OPTIONS, &CDialerDlg::OnOptions);
  MapMessage(WM_TRAY_NOTIFY, &CDialerDlg::OnTrayNotify);
  MapMessage(WM_SHOW_MAIN_WINDOW, &CDialerDlg::OnShowMainWindow);
  MapMessage(WM_CALL_NOW, &CDialerDlg::OnCallNow);
  MapMessage(WM_GRID_CELL_EDITED, &CDialerDlg::OnGridCellEdited);
  MapMessage(WM_GRID_DELETE_ROWS, &CDialerDlg::OnGridDeleteRows);
  MapMessage(WM_PAUSE_RESUME_DIALING, &CDialerDlg::OnPauseResumeMessage);
  MapMessage(WM_BAR_PAUSE_DIALING, &CDialerDlg::OnBarPause);
  MapMessage(WM_BAR_RESUME_DIALING, &CDialerDlg::OnBarResume);
  MapMessage(WM_BAR_STOP_DIALING, &CDialerDlg::OnBarStop);
  MapMessage(WM_POPUP_DIAL_NEXT, &CDialerDlg::OnPopupDialNext);
  MapMessage(WM_DIAL_NEXT_NOW, &CDialerDlg::OnDialNextNow);
  MapMessage(WM_END_DIALER, &CDialerDlg::OnEndDialer);
  MapMessage(WM_CAMPAIGN_READY, &CDialerDlg::OnCampaignReady);
  MapCampaignCommands();
  MapShellCommands();
  MapContactCommands();
}

LRESULT CDialerDlg::OnEndDialer(WPARAM, LPARAM) {
  platform::PostQuitMessage(0);
  return 0;
}

// The database import program wrote a campaign and named it in the shared import settings: it
// replaces the open one. A name without a file changes nothing.
LRESULT CDialerDlg::OnCampaignReady(WPARAM, LPARAM) {
  ImportSettings* import = GetImportSettings();
  import->ReadCampaign();
  const std::string path = import->GetCampaignPath();
  if (!path.empty()) OpenCampaign(path);
  return 0;
}

LRESULT CDialerDlg::OnPauseResumeMessage(WPARAM pause, LPARAM) {
  return dialing_ ? dialing_->OnPauseResumeDialing(pause == 1) : 0;
}
LRESULT CDialerDlg::OnBarPause(WPARAM, LPARAM) {
  return dialing_ ? dialing_->OnBarPauseDialing() : 0;
}
LRESULT CDialerDlg::OnBarResume(WPARAM, LPARAM) {
  return dialing_ ? dialing_->OnBarResumeDialing() : 0;
}
LRESULT CDialerDlg::OnBarStop(WPARAM, LPARAM) {
  if (dialing_) dialing_->StopDialing();
  return 0;
}
LRESULT CDialerDlg::OnPopupDialNext(WPARAM, LPARAM key) {
  return dialing_ ? dialing_->OnPopupDialNext(static_cast<CallKey>(key)) : 0;
}
LRESULT CDialerDlg::OnDialNextNow(WPARAM hangUp, LPARAM key) {
  return dialing_ ? dialing_->OnDialNextNow(hangUp == 1, static_cast<CallKey>(key)) : 0;
}

CDialerDlg::~CDialerDlg() {
  jobs_.StopAll();
  if (g_mainDialog == this) g_mainDialog = nullptr;
}

// --- start ---------------------------------------------------------------------------------------

void CDialerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CONTACT_GRID, grid_);
  DDX_Control(pDX, IDC_CAMPAIGN_LINE, campaignLine_);
  DDX_Control(pDX, IDC_CONNECT_STATUS, connectStatus_);
  DDX_Control(pDX, IDC_SIP_STATUS, sipStatus_);
  for (size_t i = 0; i < std::size(kTopButtons); ++i) {
    DDX_Control(pDX, kTopButtons[i].id, topButtons_[i]);
  }
}

BOOL CDialerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  g_mainDialog = this;
  g_mainWindowId = GetSafeHwnd();
  // A start that shows the main window without the keyboard is not the person's.
  const CWinApp* app = AfxGetApp();
  WatchThePersonFromStart(!app || app->m_nCmdShow != SW_SHOWNOACTIVATE);

  // 1. Icon and tray icon.
  wxIcon icon = MakeAppIcon();
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(GetWx())) top->SetIcon(icon);
  tray_.Create(this, WM_TRAY_NOTIFY, 1, icon, kBoxCaption);

  // 4. Status lines and caption.
  connectStatus_.SetTextColor(RGB(192, 0, 0));
  connectStatus_.SetHighlightOnHover(FALSE);
  connectStatus_.SetWindowText("Connecting ...");
  sipStatus_.SetTextColor(RGB(192, 0, 0));
  sipStatus_.SetWindowText("...");
  SetWindowText(kCaption);

  // 5.-8. Folders, lists, settings and stores.
  CreateFolders();
  CreateSharedObjects();

  // 9. The session controller with its hidden window; this window's id is published for others.
  CSessionController* controller = GetSessionController(GetSafeHwnd());
  platform::GetWindowHandleExchange().PublishOwnWindow(GetSafeHwnd());
  CLineTable* lineTable = GetLineTable();

  // 10. The side windows, hidden: waiting box, dock host with the dial pad, scheduled call-backs;
  // the dialing-control bar, owned by no window; the agent manager, docked.
  CreateSideWindows();
  bar_.Create(IDD_DIALING_CONTROL, nullptr);
  bar_.SetRequestWindow(GetSafeHwnd());
  bar_.ShowWindow(SW_HIDE);
  CreateAgentManager();

  // 11. The grid's columns from the loaded settings.
  grid_.SetOwner(GetSafeHwnd());
  grid_.SetupColumns();

  // 12. The file shared with the database import program.
  GetImportSettings()->SetPath(platform::GetCommonDataFolder() + "morvane.xml");

  // 13. The contact, redial and Do-Not-Call lists; dialing.
  lines_ = std::make_unique<SessionDialingLines>(*controller, *lineTable);
  dialing_ = std::make_unique<DialingModel>(
      GetSafeHwnd(),
      DialingShared{&grid_.Model(), GetContactList(), GetContactStore(), GetPendingCallList(),
                    GetDncNumberList(), GetSettings()},
      *lines_, static_cast<DialingView&>(*this));
  CreateContactPopups();
  CreateCallHandling();

  // 14. The Do-Not-Call list, read on a worker thread.
  if (GetSettings()->donotcall) StartDoNotCallLoad();

  // 15. The last campaign.
  std::string last = GetSettings()->GetLastCampaign();
  if (!last.empty()) {
    struct stat info {};
    if (stat(last.c_str(), &info) == 0 && !(info.st_mode & S_IWUSR)) {
      chmod(last.c_str(), info.st_mode | S_IWUSR);  // a read-only campaign could not be saved
    }
    OpenCampaign(last);
  }

  // 16. Position, and the messages other processes may send.
  RestoreWindowPosition();
  if (GetWx()) GetWx()->SetMinSize(wxSize(kMinWidth, kMinHeight));
  for (platform::UINT message : kDialerMessagesFromOtherProcesses) {
    platform::AllowMessageFromOtherProcesses(message);
  }

  // 17.-18. The version check, a while after start; the menu without the engine restart.
  versionCheck_ = StartVersionCheck(GetSafeHwnd());
  TrimMenuBar();

  // 20. Last, the SIP stack and the account.
  StartSip();
  layoutReady_ = true;
  Layout();
  return TRUE;
}

void CDialerDlg::CreateFolders() {
  CreatePrivateFolder(platform::GetDocumentsDataFolder());
  CreatePrivateFolder(platform::GetUserDataFolder());
  CreatePrivateFolder(platform::GetCommonDataFolder());
}

void CDialerDlg::CreateSharedObjects() {
  // What agents send (statuses, contacts, Do-Not-Call numbers) reaches this window as messages.
  const HWND self = GetSafeHwnd();
  GetAgentMessageHandler()->SetNotifier(
      [self](std::uint32_t message) { platform::PostMessage(self, message, 0, 0); });
  GetAgentList();
  GetGreetingFileList();
  GetDispositionList();
  GetCallReasonTexts();
  GetContactQueue();
  GetStringQueue();
  DialerSettings* settings = GetSettings();
  settings->SetFile(platform::GetUserDataFolder() + "confserver.xml");
  LoadSettings();
  if (settings->recfolder.empty()) {
    std::string records = platform::GetDocumentsDataFolder() + "Records";
    settings->recfolder = records;
    CreatePrivateFolder(records);
  }

  auto report = [this](const std::string& text) { ReportError(text); };
  GetContactStore()->SetErrorReporter(report);
  CallbackStore* callbacks = GetCallbackStore();
  callbacks->SetErrorReporter(report);
  try {
    callbacks->Open(platform::GetUserDataFolder() + "callbacks.db");
  } catch (const std::exception& error) {
    ReportError(error.what());
  }
  CallbackTimeRange* range = GetCallbackTimeRange();
  range->SetFile(platform::GetUserDataFolder() + "cbtrange.xml");
  range->Load();

  GetContactList();
  GetPendingCallList();
  GetDncNumberList();
}

void CDialerDlg::ReportError(const std::string& text) {
  if (closing_) {
    std::cerr << text << '\n';
    return;
  }
  // The save, load and export threads report through here: their box is queued for this window's
  // thread and they go on, so no worker ever waits for the user-interface thread.
  if (std::this_thread::get_id() != uiThread_) {
    platform::PostMessageBox(kBoxCaption, text, platform::MB_OK | platform::MB_ICONWARNING,
                             GetSafeHwnd());
    return;
  }
  platform::ShowMessageBox(kBoxCaption, text, platform::MB_OK | platform::MB_ICONWARNING,
                           GetSafeHwnd());
}

void CDialerDlg::SaveSettingsReporting() {
  if (SaveSettings()) return;
  platform::ShowMessageBox(kBoxCaption,
                           "The settings could not be saved to " + GetSettings()->GetFile() + ".",
                           platform::MB_OK | platform::MB_ICONWARNING, 0);
}

void CDialerDlg::RestoreWindowPosition() {
  WindowRect saved = ParseWindowPos(GetSettings()->GetWindowPos());
  CRect area = GetDesktopWorkArea(this);
  if (UseSavedRect(saved, {area.left, area.top, area.right, area.bottom})) {
    MoveWindow(CRect(saved.left, saved.top, saved.right, saved.bottom));
  } else {
    CenterWindow();
  }
}

void CDialerDlg::StartSip() {
  CSessionController* controller = GetSessionControllerInstance();
  std::weak_ptr<EngineEvents> events = engineEvents_;
  controller->InstallSipCallbacks([events](bool registered, const std::string& text, int code) {
    if (auto target = events.lock()) target->PostRegistration(registered, text, code);
  });
  controller->RegisterSipAccount(SipErrorReporter());
}

// --- campaign
// --------------------------------------------------------------------------------------

void CDialerDlg::OpenCampaign(const std::string& path) {
  // A campaign whose file is gone (deleted, on a drive no longer there) is not made anew empty:
  // the open campaign stays.
  if (!platform::FileExists(path)) return;
  jobs_.Wait(FileJobKind::Load, true);
  if (dialing_) dialing_->StopDialing();
  GetContactList()->RemoveAll();
  GetPendingCallList()->RemoveAll();
  grid_.SetupColumns();
  ContactStore* store = GetContactStore();
  if (!store->Open(path)) {  // the store has said which file and what is wrong
    ForgetCampaign(path);
    return;
  }
  campaignPath_ = path;
  campaignLine_.SetWindowText(" " + path);
  if (!store->HasCampaign()) return;
  loading_ = true;
  // Batches of an earlier load may still wait in the queue: each carries its load's number.
  const HWND self = GetSafeHwnd();
  loadJob_ = jobs_.Start(
      FileJobKind::Load, 0,
      CampaignLoadJob(*store, *GetContactList(), [this, self](uint64_t load, ContactBatch&& batch) {
        platform::PostToWindowThread(
            self, [this, load, rows = std::move(batch)] { AddCampaignRows(load, rows); });
      }));
}

void CDialerDlg::AddCampaignRows(uint64_t load, const ContactBatch& rows) {
  if (load != loadJob_) return;  // rows of a load since replaced
  GetContactList()->ReadRows(rows.first, rows.keys, [this](const ContactRecord& record) {
    grid_.Model().AppendLoadedRow(record);
  });
  grid_.SyncRows();
}

void CDialerDlg::CampaignLoadEnded(const FileJobEnd& end) {
  if (end.job != loadJob_) return;
  loading_ = false;
  if (!end.failure.empty()) {
    // Part of the rows is not the campaign: nothing of it stays open, and it is not opened again
    // at the next start.
    const std::string path = campaignPath_;
    ReportError("The campaign " + path + " cannot be opened.\n" + end.failure);
    ClearCampaign();
    ForgetCampaign(path);
  }
}

void CDialerDlg::ForgetCampaign(const std::string& path) {
  campaignPath_.clear();
  campaignLine_.SetWindowText("");
  DialerSettings* settings = GetSettings();
  if (!path.empty() && settings->GetLastCampaign() == path) {
    settings->lastcamp = "";
    SaveSettingsReporting();
  }
}

// --- dialing and grid messages
// ----------------------------------------------------------------------

void CDialerDlg::ControlsChanged(const DialingControls& c) {
  TrackDialingState();
  SetDlgItemText(IDC_START_DIALING, c.startText);
  if (CWnd* w = GetDlgItem(IDC_START_DIALING)) w->EnableWindow(c.startEnabled);
  SetDlgItemText(IDC_PAUSE_DIALING, c.pauseText);
  if (CWnd* w = GetDlgItem(IDC_PAUSE_DIALING)) w->EnableWindow(c.pauseEnabled);
  SetDlgItemText(IDC_START_SEMI_AUTO, c.semiAutoText);
  if (CWnd* w = GetDlgItem(IDC_START_SEMI_AUTO)) w->EnableWindow(c.semiAutoEnabled);
  if (CWnd* w = GetDlgItem(IDC_DIAL_NEXT)) w->EnableWindow(c.dialNextEnabled);
  if (bar_.IsWindow()) {
    if (bar_.IsPaused() != (c.barPaused ? 1 : 0)) bar_.SetPaused(c.barPaused ? 1 : 0);
    if (c.barShown != static_cast<bool>(bar_.IsWindowVisible())) {
      bar_.ShowWindow(c.barShown ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
  }
}

LRESULT CDialerDlg::OnCallNow(WPARAM, LPARAM record) {
  if (!dialing_ || record == 0) return 0;
  return dialing_->OnCallNow(*reinterpret_cast<const ContactRecord*>(record));
}

LRESULT CDialerDlg::OnGridCellEdited(WPARAM row, LPARAM column) {
  ContactGridModel& grid = grid_.Model();
  if (row == 0 || column <= 0 || static_cast<int>(row) >= grid.GetRowCount()) return 0;
  CallKey key = grid.GetRowKey(static_cast<int>(row));
  ContactRecord record;
  if (!GetContactList()->FindByKey(key, record)) return 0;
  // The cells the person can change; a call's passing status is no result to keep.
  grid.ReadEditedRow(static_cast<int>(row), record);
  GetContactList()->UpdateFromRecord(record);
  if (GetContactStore()->HasCampaign()) GetContactStore()->Update(record);
  return 0;
}

LRESULT CDialerDlg::OnGridDeleteRows(WPARAM row, LPARAM) {
  ContactGridModel& grid = grid_.Model();
  if (row == 0 || static_cast<int>(row) >= grid.GetRowCount()) return 0;
  int answer = platform::ShowMessageBox("Delete contact...",
                                        "Are you sure you want to delete the selected item?",
                                        platform::MB_YESNO, GetSafeHwnd());
  if (answer != platform::IDYES) return 0;
  CallKey key = grid.GetRowKey(static_cast<int>(row));
  GetContactList()->RemoveByKey(key);
  if (GetContactStore()->HasCampaign()) GetContactStore()->Delete(key);
  grid_.DeleteRow(static_cast<int>(row));
  grid_.RedrawWindow();
  return 0;
}

void CDialerDlg::OnOptions() {
  CDlgOptions options(this);
  if (options.DoModal() != IDOK) return;
  if (CContactPopupManager* popups = GetPopupManager()) {
    popups->RefreshGreetings();
    popups->RefreshDispositions();
  }
  // The account may have changed: install the callbacks again and register with the new values.
  if (GetSessionControllerInstance()) StartSip();
}

void CDialerDlg::OnTimer(UINT_PTR id) {
  if (RouteMainWindowTimer(id, callProgress_.get(), engineEvents_.get(), dialing_.get())) return;
  CDialog::OnTimer(id);
}

// --- window
// ------------------------------------------------------------------------------------------

BOOL CDialerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (id == IDOK) return FALSE;  // Enter does not end the dialer
  if (id == ID_FILE_EXIT || id == ID_TRAY_EXIT) {
    platform::PostQuitMessage(0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDialerDlg::OnClose() {
  // Closing only hides the window; calls and dialing go on. The tray icon brings it back.
  ShowWindow(SW_HIDE);
  if (agentManager_) agentManager_->ShowWindow(SW_HIDE);
}

LRESULT CDialerDlg::OnTrayNotify(WPARAM id, LPARAM mouse) {
  if (id != 1) return 0;
  if (mouse == WM_LBUTTONUP) {
    ShowAndActivate();
  } else if (mouse == WM_RBUTTONUP) {
    ShowTrayMenu();
  }
  return 0;
}

LRESULT CDialerDlg::OnShowMainWindow(WPARAM, LPARAM) {
  ShowAndActivate();
  return 0;
}

void CDialerDlg::ShowAndActivate() {
  ShowWindow(SW_SHOWNORMAL);
  BringToFront(this);
}

void CDialerDlg::ShowTrayMenu() {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_TRAY_EXIT, "Exit");
  CPoint point;
  GetCursorPos(&point);
  SetForegroundWindow();
  UINT command =
      menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this);
  PostMessage(platform::WM_NULL, 0, 0);
  if (command == ID_TRAY_EXIT) platform::PostQuitMessage(0);
}

void CDialerDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (layoutReady_ && type != SIZE_MINIMIZED) Layout();
  MoveDockedWindows();
}

void CDialerDlg::Layout() {
  if (groupHeight_ == 0) {
    // Heights from the template's dialog units (the window may not be shown yet).
    CRect units = MapDialogRect(CRect(0, 0, 0, 42));
    groupHeight_ = units.Height();
    buttonHeight_ = MapDialogRect(CRect(0, 0, 0, 22)).Height();
    lineHeight_ = MapDialogRect(CRect(0, 0, 0, 11)).Height();
    toolbarBottom_ = MapDialogRect(CRect(0, 0, 0, 37)).Height();
  }
  CRect client;
  GetClientRect(&client);
  const int W = client.Width(), H = client.Height();
  const int G = groupHeight_, B = buttonHeight_, L = lineHeight_;
  const int third = W / 3 - 2, half = W / 2;
  const int groupTop = H - G - L - 9;
  const int T = (G - B) / 2 + groupTop + 3;
  auto place = [this](int id, int x, int y, int w, int h) {
    if (CWnd* c = GetDlgItem(id)) c->MoveWindow(x, y, w, h);
  };
  place(IDC_AUTO_GROUP, 3, groupTop, 2 * half - 6, G);
  place(IDC_START_DIALING, 9, T, half - 11, B);
  place(IDC_PAUSE_DIALING, half + 1, T, half - 11, B);
  place(IDC_CAMPAIGN_LINE, 3, H - L - 4, 2 * third, L);
  place(IDC_CONNECT_STATUS, 2 * third + 6, H - L - 4, third, L);
  const int gridTop = toolbarBottom_ + 8;
  place(IDC_CONTACT_GRID, 3, gridTop, W - 6, H - G - L - 15 - gridTop);
  for (int hidden : {IDC_SEMI_AUTO_GROUP, IDC_START_SEMI_AUTO, IDC_DIAL_NEXT, IDC_SIP_STATUS}) {
    if (CWnd* c = GetDlgItem(hidden)) c->ShowWindow(SW_HIDE);
  }
}

// --- end
// -------------------------------------------------------------------------------------------

void CDialerDlg::OnDestroy() {
  if (closing_.exchange(true)) return;
  // The version check may still wait: it ends at once on request and is joined here.
  versionCheck_ = {};
  ContactStore* store = GetContactStore();
  // From now on store errors go to standard error: no box may wait for this window.
  store->SetErrorReporter({});
  GetCallbackStore()->SetErrorReporter({});
  // A save, export or report under way is finished, not cut off: the file is whole when the
  // program ends. A campaign load stops.
  jobs_.StopAll();
  if (dialing_) dialing_->Close();

  // 1.-3. Backup of the campaign, the last campaign and the window position.
  std::string path;
  if (!store->GetCampaignPath(path)) path = campaignPath_;
  if (!path.empty()) BackupCampaign(path, store->GetDatabasePath());
  if (!path.empty()) {
    GetSettings()->lastcamp = path;
    SaveSettingsReporting();
  }
  // The frame's normal place as the window kit keeps it: the window is hidden by now, and may have
  // been maximised or hidden for a while, when the toolkit no longer knows its frame.
  WINDOWPLACEMENT placement;
  if (GetWindowPlacement(this, &placement)) {
    const CRect& rect = placement.rcNormalPosition;
    GetSettings()->pos = FormatWindowPos({rect.left, rect.top, rect.right, rect.bottom});
  }
  SaveSettingsReporting();

  // 4. The controller hangs up, deletes the account and ends the SIP stack.
  GetAgentMessageHandler()->SetNotifier({});
  DestroyCallHandling();
  DestroyContactPopups();
  dialing_.reset();
  lines_.reset();
  DestroySessionController();
  std::this_thread::sleep_for(std::chrono::seconds(1));

  // 5.-6. The tray icon, the windows and the shared objects.
  tray_.RemoveIcon();
  DestroyContactList();
  DestroyDncNumberList();
  DestroyWaitingBox();
  StopCallBacksWindow();
  if (bar_.IsWindow()) bar_.DestroyWindow();
  DestroyCallbackStore();
  DestroyCallbackTimeRange();
  DestroySettings();
  DestroyDialPadAndHost();
  DestroyPendingCallList();
  DestroyGreetingFileList();
  DestroyDispositionList();
  DestroyCallReasonTexts();
  DestroyContactStore();
  DestroyAgentList();
  DestroyContactQueue();
  DestroyStringQueue();
  DestroyAgentManager();
  DestroyImportSettings();
  if (g_mainDialog == this) g_mainDialog = nullptr;
  g_mainWindowId = 0;
  crashReporter_.Uninstall();
  CDialog::OnDestroy();
}

}  // namespace dialer
