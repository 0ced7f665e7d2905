// CDialerDlg: the dialer's main window. It shows the open campaign's contact grid, the dialing
// buttons and the status lines; it creates the shared objects of the dialer in a fixed order at
// start and frees them in a fixed order at the end; it hides to the tray icon when closed and ends
// on Exit or Escape. Dialing itself is DialingModel, which this window feeds with its buttons,
// messages and timers and whose DialingControls it shows.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "dialer/app/DlgDialingControl.h"
#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/MyExcelGrid.h"
#include "dialer/app/call_progress.h"
#include "dialer/app/campaign_jobs.h"
#include "dialer/app/crash_reporter.h"
#include "dialer/app/dialing_model.h"
#include "dialer/app/engine_events.h"
#include "dialer/app/outside_events.h"
#include "dialer/app/single_line_state.h"
#include "dialer/app/waiting_box_count.h"
#include "dialer/controls/LabelEx.h"
#include "dialer/controls/MyButtonST.h"
#include "dialer/foundation/locked_queues.h"
#include "ui/dialog.h"
#include "ui/shell.h"

namespace dialer {

class CDlgWaitingMsg;
class CDlgStatusCheck;
class CDlgDialPad;
class CDlgScheduledCallBacks;
class CDlgAgentManager;
namespace controls {
class CMagDialog;
}

inline constexpr UINT IDD_DIALER_DIALOG = 102;
inline constexpr int IDC_CONTACT_GRID = 1287;
inline constexpr int IDC_CAMPAIGN_LINE = 1169;
inline constexpr int IDC_CONNECT_STATUS = 1168;
inline constexpr int IDC_SIP_STATUS = 1312;
inline constexpr int IDC_AUTO_GROUP = 1134;
inline constexpr int IDC_SEMI_AUTO_GROUP = 1135;
inline constexpr UINT ID_TRAY_EXIT = 32771;
inline constexpr UINT ID_FILE_EXIT = 32785;
inline constexpr UINT ID_TOOLS_OPTIONS = 32781;
inline constexpr int IDC_OPTIONS_BUTTON = 1039;

class CDlgWaitingMsg;

class CDialerDlg : public CDialog,
                   private DialingView,
                   private CallProgressView,
                   private EngineEventsView {
 public:
  static constexpr const char* kCaption = "Tarvix Auto Dialer - Multi-line Edition";
  static constexpr int kMinWidth = 720;
  static constexpr int kMinHeight = 362;

  explicit CDialerDlg(CWnd* parent = nullptr);
  ~CDialerDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnDestroy() override;
  void OnClose() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnSize(UINT type, int cx, int cy) override;

  // Opens a campaign file and loads its contacts into the grid and the contact list on a worker
  // thread (the first rows show at once).
  void OpenCampaign(const std::string& path);
  bool IsCampaignLoading() const { return loading_; }

  CMyExcelGrid& Grid() { return grid_; }
  DialingModel* Dialing() { return dialing_.get(); }
  CDlgDialingControl& Bar() { return bar_; }

  // Registers the window's templates with the program's resources.
  static void RegisterTemplates();

  // --- campaign files, import, export and reports (DialerDlg_campaign.cpp) ----------------------
  // The toolbar buttons' popup menus and the menu commands they stand for.
  void OnNewMenuButton();
  void OnImportMenuButton();
  void OnExportMenuButton();
  void OnReportMenuButton();
  void OnFileNewCampaign();
  void OnFileInsertContact();
  void OnFileRemoveCampaign();
  void OnImportCampaignFile();
  void OnImportCsvFile();
  void OnExportCampaignFile();
  void OnExportCsvFile();
  void OnWebReport();
  void OnCsvReport();
  void OnCustomizeColumns();
  void OnCampaignPathClicked();
  void OnConnectStatusClicked();
  // The commands' work once a file is chosen.
  bool ImportCsvFile(const std::string& path);
  bool ExportCsvFile(const std::string& path, bool lowerCaseDate);
  bool ExportCampaignFile(const std::string& path);
  // Starts writing the web report on a worker thread (progress in the waiting box, a failure
  // reported); false when no file was chosen now or before. The Report menu opens it once written.
  bool WriteHtmlReport();
  bool IsWritingReport() const { return jobs_.IsRunning(FileJobKind::Report); }
  // Drops the open campaign: dialing stopped, calls hung up, lists, store and grid emptied.
  void ClearCampaign();
  // Writes the contact list into the campaign at `path` on a worker thread; the store stays on it.
  void StartSaveCampaign(const std::string& path);
  bool IsSavingCampaign() const { return jobs_.IsRunning(FileJobKind::Save); }
  // The CSV export runs on a worker thread too, with its progress in the waiting box.
  bool IsExportingCsv() const { return jobs_.IsRunning(FileJobKind::Export); }
  // Reloads the Do-Not-Call list from its file on a worker thread.
  void StartDoNotCallLoad();
  bool IsDoNotCallLoading() const { return jobs_.IsRunning(FileJobKind::DoNotCallLoad); }
  bool AddDoNotCallNumber(const std::string& number);
  // Asks for a file to open or save (a file dialog); tests answer it themselves.
  struct FileRequest {
    bool open = true;
    std::string defaultExt, fileName, filter;
    DWORD flags = 0;
  };
  using FileChooser = std::function<std::string(const FileRequest&)>;
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

  // --- side windows, menus and companion programs (DialerDlg_commands.cpp) ---------------------
  // The folder the companion programs, the reminder and the tone files are found in (the
  // program folder unless set, before the window is created).
  static void SetProgramFolder(const std::string& folder);
  static std::string ProgramFolder();
  CDlgWaitingMsg* WaitingBox() { return waitingBox_.get(); }
  CDlgDialPad* DialPad() { return dialPad_.get(); }
  CDlgStatusCheck* StatusCheckWindow() { return statusCheck_.get(); }  // null until first used
  CDlgScheduledCallBacks* CallBacksWindow() { return callBacks_.get(); }
  CDlgAgentManager* AgentManager() { return agentManager_.get(); }
  // The keys of calls an answering machine answered; emptied when dialing starts or stops.
  SingleLineState& SingleLine() { return singleLine_; }
  // Commands (public so tests can run them as the menus and buttons do).
  void OnDialPadButton();
  void OnCallBacksButton();
  void OnAgents();
  void OnHelpButton();
  // The Options button's popup: the options dialog, or the column chooser.
  void OnOptionsButton();
  void OnOnlineHelp();
  void OnAbout();
  void OnSipStatusClicked();
  void OnRecordGreeting();
  void OnImportFromMySql();

 private:
  // DialingView
  void ControlsChanged(const DialingControls& controls) override;
  void ShowRow(int row) override { grid_.SelectRow(row); }
  void CellChanged(int row, int column) override;
  void RowAdded(int) override { grid_.SyncRows(); }
  void ClearDispositions() override { OnClearDispositions(); }
  bool SaveCampaignBeforeDialing(bool semiAuto) override;

  void CreateFolders();
  void CreateSharedObjects();
  void RestoreWindowPosition();
  void StartSip();
  void ShowTrayMenu();
  void ShowAndActivate();
  // A box with the text: shown at once on the user-interface thread, queued from other threads.
  void ReportError(const std::string& text);
  // A campaign that could not be opened or read: the window shows none, and the settings no
  // longer name it as the last campaign.
  void ForgetCampaign(const std::string& path);
  void SaveSettingsReporting();
  void Layout();

  void OnStartDialing() { dialing_->OnStartDialing(); }
  void OnStartSemiAutoDialing() { dialing_->OnStartSemiAutoDialing(); }
  void OnDialNext() { dialing_->OnDialNext(); }
  void OnPauseDialing() { dialing_->OnPauseDialing(); }
  void OnOptions();
  LRESULT OnTrayNotify(WPARAM id, LPARAM mouse);
  LRESULT OnShowMainWindow(WPARAM, LPARAM);
  LRESULT OnCallNow(WPARAM, LPARAM record);
  LRESULT OnGridCellEdited(WPARAM row, LPARAM column);
  LRESULT OnGridDeleteRows(WPARAM row, LPARAM);
  LRESULT OnPauseResumeMessage(WPARAM pause, LPARAM);
  LRESULT OnBarPause(WPARAM, LPARAM);
  LRESULT OnBarResume(WPARAM, LPARAM);
  LRESULT OnBarStop(WPARAM, LPARAM);
  LRESULT OnPopupDialNext(WPARAM, LPARAM key);
  LRESULT OnDialNextNow(WPARAM hangUp, LPARAM key);
  LRESULT OnEndDialer(WPARAM, LPARAM);
  LRESULT OnCampaignReady(WPARAM, LPARAM);

  // Campaign files (DialerDlg_campaign.cpp).
  void MapCampaignCommands();
  std::string ChooseFile(const FileRequest& request);
  void SaveToDefaultCampaignIfNone();
  void ResetDialingAndHangUp();
  void AddRowsFrom(int first);
  LRESULT OnReloadDncList(WPARAM, LPARAM);
  // The file jobs' reports, handed from their threads to this window's (while it is not closing).
  FileJobReports FileJobReportsToWindow();
  // On this window's thread: a job's rows done, a job's end, and a campaign load's rows and end
  // (those of a load since replaced are dropped).
  void ShowFileJobProgress(const FileJobProgress& progress);
  void FileJobEnded(const FileJobEnd& end);
  void AddCampaignRows(uint64_t load, const ContactBatch& rows);
  void CampaignLoadEnded(const FileJobEnd& end);

  // --- side windows, menus and companion programs (DialerDlg_commands.cpp) ---------------------
  void MapShellCommands();
  void CreateSideWindows();
  void CreateAgentManager();
  void TrimMenuBar();
  void DestroyWaitingBox();
  void StopCallBacksWindow();
  void DestroyDialPadAndHost();
  void DestroyAgentManager();
  void MoveDockedWindows();
  void OnMove(int x, int y) override;
  LRESULT OnShowWaitingBox(WPARAM show, LPARAM);
  LRESULT OnCallbacksChanged(WPARAM, LPARAM);
  LRESULT OnAgentStatusChanged(WPARAM, LPARAM);
  LRESULT OnAgentsApplied(WPARAM, LPARAM) { return 0; }

  CMyExcelGrid grid_;
  controls::CLabelEx campaignLine_;
  controls::CLabelEx connectStatus_;
  controls::CLabelEx sipStatus_;
  CDlgDialingControl bar_;
  CTrayIcon tray_;
  std::unique_ptr<DialingLines> lines_;
  std::unique_ptr<DialingModel> dialing_;
  std::string campaignPath_;

  const std::thread::id uiThread_ = std::this_thread::get_id();  // the window is made there
  std::atomic<bool> closing_{false};
  std::atomic<bool> loading_{false};
  uint64_t loadJob_ = 0;  // the campaign load whose rows the grid takes
  // Campaign files (DialerDlg_campaign.cpp).
  FileChooser chooseFile_;
  bool openReportWhenWritten_ = false;
  std::string lastReportPath_;
  // The load, save, export, report and Do-Not-Call jobs; waited for when the window closes.
  FileJobRunner jobs_{FileJobReportsToWindow()};
  bool layoutReady_ = false;
  int groupHeight_ = 0;
  int buttonHeight_ = 0;
  int lineHeight_ = 0;
  int toolbarBottom_ = 0;

  // --- call handling (DialerDlg_calls.cpp) ---
 public:
  CallProgress* Calls() { return callProgress_.get(); }

 private:
  // The messages of calls, verdicts, agents and the SIP account, and then the base's handling.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CreateCallHandling();
  void DestroyCallHandling();
  sip::SipErrorCallback SipErrorReporter();
  // CallProgressView and EngineEventsView
  void ShowConnectStatus(const std::string& text, bool connected) override;
  void DoNotCallRequested(const std::string& number) override;
  // Widens the result column when a result (with its reason) would be cut off.
  void FitResultColumn(int row, int column);
  std::unique_ptr<CallControl> callControl_;
  std::unique_ptr<CallProgress> callProgress_;
  std::shared_ptr<EngineEvents> engineEvents_;  // the SIP thread's reports hold a weak handle
  std::unique_ptr<OutsideChannel> outsideChannel_;
  std::unique_ptr<OutsideEvents> outsideEvents_;
  PopupManagerRequests contactWindows_;  // the contact windows, through the popup manager

  // --- side windows, menus and companion programs (DialerDlg_commands.cpp) ---------------------
  CrashReporter crashReporter_;
  controls::CMyButtonST topButtons_[8];
  std::unique_ptr<CDlgWaitingMsg> waitingBox_;
  WaitingBoxCount waitingBoxCount_;
  std::unique_ptr<controls::CMagDialog> dockHost_;
  std::unique_ptr<CDlgDialPad> dialPad_;
  std::unique_ptr<CDlgScheduledCallBacks> callBacks_;
  std::unique_ptr<CDlgAgentManager> agentManager_;
  std::jthread versionCheck_;
  SingleLineState singleLine_;
  DialingState shownState_ = DialingStopped;
  // Dialing started (from Stopped) or stopped: the answering-machine keys and the single line's
  // detection belong to the calls of the pass that ended.
  void TrackDialingState();

  // --- contact windows and the grid's commands (DialerDlg_contacts.cpp) -------------------------
 public:
  LRESULT OnPopupSaveContact(WPARAM, LPARAM key);
  LRESULT OnGridRightClick(WPARAM row, LPARAM);
  void OnClearDispositions();

 private:
  void MapContactCommands();
  void CreateContactPopups();
  void DestroyContactPopups();
  // DialingView: a dialled contact's window (hidden unless the settings show it before answer).
  void CallPlaced(foundation::CallKey key, const foundation::ContactRecord& record) override;
  // "Call Phone" is offered while no dialing runs and no call is active.
  bool GridMenuCanCall();
  // EngineEventsView: a SIP account error goes into the engine's error box (made on first use).
  void ShowStatusCheckError(const std::string& text) override;
  void ShowStatusCheck() override;
  void HideStatusCheck() override;
  std::unique_ptr<CDlgStatusCheck> statusCheck_;
  CDlgStatusCheck* StatusCheckBox();  // created on first use
  void CallGridRow(int row);
  void ViewGridRow(int row);
  void StartDialingFromRow(int row);
};

// The one main window while it lives (timer procedures and callbacks reach it through this).
CDialerDlg* GetMainDialog();

}  // namespace dialer
