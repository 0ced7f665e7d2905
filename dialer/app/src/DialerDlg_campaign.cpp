// The main window's campaign commands: new, insert, remove, open and import (campaign files and
// CSV files), export and reports, the column chooser, the two clickable status lines, the
// waiting box with the file jobs' progress, and the Do-Not-Call list's file. The file jobs and
// their threads are display-free (campaign_jobs.h).
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "dialer/app/DialerDlg.h"
#include "dialer/app/campaign_export.h"
#include "dialer/app/campaign_files.h"
#include "dialer/app/do_not_call_file.h"
#include "dialer/app/imported_contacts.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/csv_file.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/utf16_file.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgCustomizeDisplayColumn.h"
#include "dialer/windows/DlgImportContacts.h"
#include "dialer/windows/DlgWaitingMsg.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/window_thread.h"
#include "ui/common_dialogs.h"
#include "ui/menu.h"
#include "ToolbarMenu.h"

namespace dialer {

using namespace ::foundation;
namespace {

// Runs the campaign commands by combining dialogs on the window's thread with background jobs held
// by jobs_. A command picks a path through ChooseFile, waits for an earlier job of the same kind,
// asks for the waiting box and starts the job. Progress and the end of a job come back through
// FileJobReportsToWindow, which passes them to the window's thread, and the end also releases the
// box. The grid model, the contact list and the contact store hold the same contacts, tied
// together by key, so commands that add or clear contacts have to treat them together.
constexpr const char* kBoxCaption = "Tarvix Auto Dialer";

// Toolbar buttons and menu commands.
constexpr UINT IDC_NEW_BUTTON = 1098;
constexpr UINT IDC_IMPORT_BUTTON = 1009;
constexpr UINT IDC_EXPORT_BUTTON = 1038;
constexpr UINT IDC_REPORT_BUTTON = 1066;
constexpr UINT ID_FILE_NEW_CAMPAIGN = 32772;
constexpr UINT ID_FILE_INSERT_CONTACT = 32773;
constexpr UINT ID_FILE_REMOVE_CAMPAIGN = 32776;
constexpr UINT ID_IMPORT_CAMPAIGN_FILE = 32777;
constexpr UINT ID_IMPORT_CSV_FILE = 32778;
constexpr UINT ID_EXPORT_CAMPAIGN_FILE = 32779;
constexpr UINT ID_EXPORT_CSV_FILE = 32780;
constexpr UINT ID_REPORT_WEB = 32786;
constexpr UINT ID_REPORT_CSV = 32787;
constexpr UINT ID_TOOLS_CUSTOMIZE_COLUMNS = 32789;
constexpr UINT ID_IMPORT_FROM_MYSQL = 32806;
// Items of the toolbar buttons' popup menus.
constexpr UINT kItem1 = 8448;
constexpr UINT kItem2 = 8449;
constexpr UINT kItem3 = 8450;
constexpr UINT kOptionsItem = 24832;
constexpr UINT kColumnsItem = 24833;

// A filter is a description and a pattern separated by a bar, and a double bar ends the list.
constexpr const char* kCsvFilter = "CSV Files|*.csv||";
constexpr const char* kCampaignFilter = "XML Campaign Files|*.xml||";

}  // namespace

// Ties buttons, menu items and the two clickable labels to their methods. A toolbar button opens a
// popup, whose choices mostly call the same methods as the menu items.
void CDialerDlg::MapCampaignCommands() {
  MapCommand(IDC_NEW_BUTTON, &CDialerDlg::OnNewMenuButton);
  MapCommand(IDC_IMPORT_BUTTON, &CDialerDlg::OnImportMenuButton);
  MapCommand(IDC_EXPORT_BUTTON, &CDialerDlg::OnExportMenuButton);
  MapCommand(IDC_REPORT_BUTTON, &CDialerDlg::OnReportMenuButton);
  MapCommand(ID_FILE_NEW_CAMPAIGN, &CDialerDlg::OnFileNewCampaign);
  MapCommand(ID_FILE_INSERT_CONTACT, &CDialerDlg::OnFileInsertContact);
  MapCommand(ID_FILE_REMOVE_CAMPAIGN, &CDialerDlg::OnFileRemoveCampaign);
  MapCommand(ID_IMPORT_CAMPAIGN_FILE, &CDialerDlg::OnImportCampaignFile);
  MapCommand(ID_IMPORT_CSV_FILE, &CDialerDlg::OnImportCsvFile);
  MapCommand(ID_EXPORT_CAMPAIGN_FILE, &CDialerDlg::OnExportCampaignFile);
  MapCommand(ID_EXPORT_CSV_FILE, &CDialerDlg::OnExportCsvFile);
  MapCommand(ID_REPORT_WEB, &CDialerDlg::OnWebReport);
  MapCommand(ID_REPORT_CSV, &CDialerDlg::OnCsvReport);
  MapCommand(ID_TOOLS_CUSTOMIZE_COLUMNS, &CDialerDlg::OnCustomizeColumns);
  MapCommand(IDC_CAMPAIGN_LINE, &CDialerDlg::OnCampaignPathClicked);
  MapCommand(IDC_CONNECT_STATUS, &CDialerDlg::OnConnectStatusClicked);
  MapMessage(WM_RELOAD_DNC_LIST, &CDialerDlg::OnReloadDncList);
}

// Gives the chosen path, or an empty string when the dialog is cancelled, which callers take as
// the end of the command. When chooseFile_ is set it answers in place of the dialog.
std::string CDialerDlg::ChooseFile(const FileRequest& request) {
  if (chooseFile_) return chooseFile_(request);
  std::string ext = request.defaultExt;
  // The dialog wants the bare extension: "*.xml" becomes "xml". An extension without the leading
  // "*." is passed on unchanged.
  if (ext.rfind("*.", 0) == 0) ext.erase(0, 2);
  CFileDialog dialog(request.open ? TRUE : FALSE, ext, request.fileName, request.flags,
                     request.filter, this);
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetPathName();
}

// --- toolbar buttons -------------------------------------------------------------------------

void CDialerDlg::OnNewMenuButton() {
  // The items' ids have meaning only inside this popup, so the other toolbar menus use the same
  // numbers for other commands. An answer that is not one of the items does nothing.
  switch (TrackToolbarMenu(this, {{kItem2, "New campaign"}, {kItem1, "Insert contact"}})) {
    case kItem2:
      ClearCampaign();
      campaignLine_.SetWindowText("");
      grid_.RedrawWindow();
      break;
    case kItem1: OnFileInsertContact(); break;
    default: break;
  }
}

void CDialerDlg::OnImportMenuButton() {
  switch (TrackToolbarMenu(this, {{kItem1, "Import campaign file"},
                                  {kItem2, "Import CSV file"},
                                  {kItem3, "Import from MySQL"}})) {
    case kItem1: OnImportCampaignFile(); break;
    case kItem2: OnImportCsvFile(); break;
    case kItem3:
      // The same command as the Import menu's "Import from MySQL".
      PostMessage(WM_COMMAND, ID_IMPORT_FROM_MYSQL, 0);
      break;
    default: break;
  }
}

void CDialerDlg::OnExportMenuButton() {
  switch (TrackToolbarMenu(this, {{kItem1, "Export campaign file"}, {kItem2, "Export CSV file"}})) {
    case kItem1: OnExportCampaignFile(); break;
    case kItem2: OnExportCsvFile(); break;
    default: break;
  }
}

void CDialerDlg::OnOptionsButton() {
  switch (TrackToolbarMenu(
      this, {{kOptionsItem, "Options..."}, {kColumnsItem, "Customize display of columns"}})) {
    case kOptionsItem: OnOptions(); break;
    case kColumnsItem: OnCustomizeColumns(); break;
    default: break;
  }
}

void CDialerDlg::OnReportMenuButton() {
  switch (TrackToolbarMenu(this, {{kItem1, "HTML report"}, {kItem2, "CSV report"}})) {
    case kItem1: OnWebReport(); break;
    case kItem2:
      OnExportCsvFile();  // the toolbar's CSV report is the export, titles and all
      break;
    default: break;
  }
}

// --- new, insert, remove -----------------------------------------------------------------------

void CDialerDlg::ClearCampaign() {
  // A load still running would go on adding contacts to what is emptied below, so it is dealt with
  // first.
  jobs_.Wait(FileJobKind::Load, true);
  loading_ = false;
  // The save job was given the contact list and the store, so it has to end before the one is
  // emptied and the other closed.
  jobs_.Wait(FileJobKind::Save);
  // Dialing fields reset, state stopped, the bar hidden and every call hung up.
  if (dialing_) dialing_->StopDialing();
  // Contacts and pending calls are emptied together, so no pending call remains for a contact that
  // is gone.
  GetContactList()->RemoveAll();
  GetPendingCallList()->RemoveAll();
  GetContactStore()->Open("");  // the campaign database is closed
  grid_.ResetColumns();
}

void CDialerDlg::OnFileNewCampaign() {
  ClearCampaign();
}

void CDialerDlg::OnFileInsertContact() {
  ContactRecord record;
  const CallKey key = grid_.AddContactRow(record);
  // Key 0 means the grid took no row, and then the list and the store stay untouched as well.
  if (key == 0) return;
  // The key made by the grid goes into the record before it is stored, because it is what links
  // the row, the list entry and the stored contact.
  record.key = key;
  GetContactList()->Append(record);
  ContactStore* store = GetContactStore();
  // Without an open campaign there is nothing to insert into yet; SaveToDefaultCampaignIfNone
  // below then saves the whole list, this contact included.
  if (store->HasCampaign()) store->Insert(record);
  int row = 0;
  if (grid_.FindRowByKey(key, row)) grid_.SelectRow(row);
  SaveToDefaultCampaignIfNone();
}

void CDialerDlg::OnFileRemoveCampaign() {
  ClearCampaign();
  campaignLine_.SetWindowText("");
  campaignPath_.clear();
  // The last campaign is forgotten in the saved settings too, not only in this window.
  GetSettings()->lastcamp = "";
  SaveSettingsReporting();
}

// Gives contacts that belong to no campaign a file of their own in the documents data folder,
// named from the current time. With a campaign open it does nothing.
void CDialerDlg::SaveToDefaultCampaignIfNone() {
  if (GetContactStore()->HasCampaign()) return;
  const std::string path =
      platform::GetDocumentsDataFolder() + DefaultCampaignName(std::time(nullptr));
  campaignPath_ = path;
  // The leading space is part of the label's text only; OnCampaignPathClicked strips it before
  // using the path.
  campaignLine_.SetWindowText(" " + path);
  StartSaveCampaign(path);
}

// Starts the save and returns while it is still running; callers that need the finished file have
// to wait, as SaveCampaignBeforeDialing does.
void CDialerDlg::StartSaveCampaign(const std::string& path) {
  // Comes before the check for an empty path, so even a call without a path returns only after the
  // earlier save has ended.
  jobs_.Wait(FileJobKind::Save);
  if (path.empty()) return;
  // Each request to show the box is answered by a request to hide it from the ended report. While
  // the window closes neither is posted.
  if (!closing_) PostMessage(WM_SHOW_WAITING_BOX, 1, 0);
  jobs_.Start(FileJobKind::Save, GetContactList()->GetCount(),
              CampaignSaveJob(*GetContactStore(), *GetContactList(), path));
}

// Makes the callbacks through which jobs report. They touch no window themselves but queue the
// work for the window's thread, so both the progress text and the message boxes are handled there.
FileJobReports CDialerDlg::FileJobReportsToWindow() {
  FileJobReports reports;
  reports.progress = [this](const FileJobProgress& progress) {
    // Progress is only for show, so it is dropped once the window is closing.
    if (closing_) return;
    platform::PostToWindowThread(GetSafeHwnd(),
                                 [this, progress] { ShowFileJobProgress(progress); });
  };
  reports.ended = [this](FileJobEnd&& end) {
    const HWND self = GetSafeHwnd();
    switch (end.kind) {
      case FileJobKind::DoNotCallLoad: return;  // the list is read in place: nothing to show
      // A load takes its own way: its end goes to CampaignLoadEnded, with no hide request for the
      // waiting box from here, and it is passed on even while closing.
      case FileJobKind::Load:
        platform::PostToWindowThread(self,
                                     [this, end = std::move(end)] { CampaignLoadEnded(end); });
        return;
      case FileJobKind::Save:
      case FileJobKind::Export:
      case FileJobKind::Report: break;
    }
    // With the window closing nobody could answer a message box, so a failure goes to the error
    // stream instead.
    if (closing_) {
      if (!end.failure.empty()) std::cerr << end.failure << '\n';
      return;
    }
    platform::PostToWindowThread(self, [this, end = std::move(end)] { FileJobEnded(end); });
    // Balances the show request that was posted when this save, export or report started.
    platform::PostMessage(self, WM_SHOW_WAITING_BOX, 0, 0);
  };
  return reports;
}

void CDialerDlg::ShowFileJobProgress(const FileJobProgress& progress) {
  if (waitingBox_) waitingBox_->SetProgressText(ProgressText(progress));
}

void CDialerDlg::FileJobEnded(const FileJobEnd& end) {
  // Emptied so that the next job's box does not open with the last progress of this one.
  if (waitingBox_) waitingBox_->SetProgressText("");
  if (!end.failure.empty()) {
    ReportError(end.failure);
    return;
  }
  // Saves and exports need nothing more; only a report may have to be opened once its file is
  // complete.
  if (end.kind != FileJobKind::Report) return;
  if (openReportWhenWritten_) platform::ShellOpen(lastReportPath_);
  openReportWhenWritten_ = false;
}

// Dialing needs a campaign to write to, so one is saved first if none is open. The answer is false
// only when the user chooses no file.
bool CDialerDlg::SaveCampaignBeforeDialing(bool) {
  if (GetContactStore()->HasCampaign()) return true;
  FileRequest request{false, "*.xml", DefaultExportName(std::time(nullptr)), "XML Files|*.xml||",
                      OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY};
  const std::string path = ChooseFile(request);
  if (path.empty()) return false;
  // The save runs in the background; the loop below keeps handling window messages until it has
  // ended, so the window goes on painting and the job's reports get through.
  StartSaveCampaign(path);
  while (IsSavingCampaign()) platform::PumpMessagesFor(50);
  return true;
}

// --- open and import ---------------------------------------------------------------------------

void CDialerDlg::OnImportCampaignFile() {
  const std::string path = ChooseFile({true, "*.xml", "", kCampaignFilter,
                                       OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT});
  if (path.empty()) return;
  // The file dialog answers a name typed into it whether or not it is there. A name that is not
  // there (a slip typing it) is reported as Import CSV File reports it, and the open campaign
  // stays open: closing it first left an empty grid under the old campaign's name.
  if (!platform::FileExists(path)) {
    // Uses the system's own text for a missing file, with the path in front.
    ReportError(path + ": " + std::strerror(ENOENT));
    return;
  }
  // Only a campaign is imported: a file that is not one keeps its name and bytes, and the open
  // campaign stays open.
  if (HoldsNoXml(path)) {
    platform::ShowMessageBox(kBoxCaption, "The file '" + path + "' is not a campaign file.",
                             platform::MB_OK | platform::MB_ICONWARNING, GetSafeHwnd());
    return;
  }
  struct stat info {};
  // A file its owner may not write gets the owner's write bit, for example mode 0444 becomes 0644.
  // The message appears only if that change fails.
  if (stat(path.c_str(), &info) == 0 && !(info.st_mode & S_IWUSR) &&
      chmod(path.c_str(), info.st_mode | S_IWUSR) != 0) {
    platform::ShowMessageBox(kBoxCaption,
                             "The file '" + path +
                                 "' has the Read-Only attribute.\nPlease remove the Read-Only "
                                 "attribute before you import it.",
                             platform::MB_OK, GetSafeHwnd());
    return;
  }
  // The open campaign is closed only now, after every check has passed, so a refused file costs
  // the user nothing.
  ClearCampaign();
  OpenCampaign(path);
}

void CDialerDlg::OnImportCsvFile() {
  const std::string path = ChooseFile(
      {true, "*.csv", "", kCsvFilter, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT});
  if (!path.empty()) ImportCsvFile(path);
}

bool CDialerDlg::ImportCsvFile(const std::string& path) {
  try {
    // Built only for the exception its constructor throws; the object is gone again before the
    // import dialog opens.
    CCSVFile probe(path, false);  // a file that cannot be read ends the command here
  } catch (const CFileException& error) {
    ReportError(error.what());
    return false;
  }
  // Imported contacts are appended, so the old count is the index of the first new one: with 120
  // contacts before the import, the new ones start at 120.
  const int first = GetContactList()->GetCount();
  CDlgImportContacts dialog(path, nullptr);
  if (dialog.DoModal() != IDOK) return false;
  {
    ::dialer::WaitingBox waiting(this);
    // Dialing stops before rows are added, so it does not work on the list while that changes.
    if (dialing_) dialing_->StopDialing();
    AddRowsFrom(first);
  }
  // Outside the block above, so that waiting box is gone before the save asks for its own.
  SaveToDefaultCampaignIfNone();
  return true;
}

void CDialerDlg::AddRowsFrom(int first) {
  // Only contacts from index first on are placed; earlier ones already have their rows. The grid
  // is then matched to the model and redrawn once for the whole batch.
  PlaceImportedContacts(*GetContactList(), grid_.Model(), GetContactStore(), first);
  grid_.SyncRows();
  grid_.RedrawWindow();
}

// --- export and reports ------------------------------------------------------------------------

void CDialerDlg::OnExportCampaignFile() {
  const std::string path = ChooseFile({false, "*.xml", DefaultExportName(std::time(nullptr)),
                                       kCampaignFilter, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT});
  if (!path.empty()) ExportCampaignFile(path);
}

bool CDialerDlg::ExportCampaignFile(const std::string& path) {
  std::string open;
  // The files themselves are compared through IsSameFile, and only when a campaign is open.
  if (GetContactStore()->GetCampaignPath(open) && IsSameFile(open, path)) {
    // Writing the open campaign into itself would empty it before reading it.
    platform::ShowMessageBox(kBoxCaption,
                             "'" + path +
                                 "' is the open campaign's own file.\nPlease choose another file "
                                 "to export the campaign to.",
                             platform::MB_OK | platform::MB_ICONWARNING, GetSafeHwnd());
    return false;
  }
  // An export is the same job as a save, so it also waits for a running save. True means that it
  // has started, not that the file is complete.
  StartSaveCampaign(path);
  return true;
}

void CDialerDlg::OnExportCsvFile() {
  const std::string path = ChooseFile({false, "*.csv", DefaultExportName(std::time(nullptr)),
                                       kCsvFilter, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT});
  // The export and the CSV report differ only in this flag, which OnCsvReport sets to true.
  if (!path.empty()) ExportCsvFile(path, false);
}

void CDialerDlg::OnCsvReport() {
  const std::string path = ChooseFile({false, "*.csv", DefaultExportName(std::time(nullptr)),
                                       kCsvFilter, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT});
  if (!path.empty()) ExportCsvFile(path, true);
}

bool CDialerDlg::ExportCsvFile(const std::string& path, bool lowerCaseDate) {
  jobs_.Wait(FileJobKind::Export);  // one export at a time
  if (!closing_) PostMessage(WM_SHOW_WAITING_BOX, 1, 0);
  jobs_.Start(FileJobKind::Export, GetContactList()->GetCount(),
              CsvExportJob(*GetContactList(), path, lowerCaseDate));
  return true;
}

bool CDialerDlg::WriteHtmlReport() {
  jobs_.Wait(FileJobKind::Report);  // one report at a time
  const std::string path =
      ChooseFile({false, "*.html", DefaultReportName(std::time(nullptr)), "HTML File|*.html||",
                  OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT});
  // A cancelled choice keeps the path of the earlier report, which is then written again. The
  // method gives up only when no path was ever chosen.
  if (!path.empty()) lastReportPath_ = path;
  if (lastReportPath_.empty()) return false;
  if (!closing_) PostMessage(WM_SHOW_WAITING_BOX, 1, 0);
  // The recording settings are read here on the window's thread, when the job is made.
  jobs_.Start(FileJobKind::Report, GetContactList()->GetCount(),
              HtmlReportJob(*GetContactList(), lastReportPath_, GetSettings()->autorec,
                            GetSettings()->recfolder));
  return true;
}

void CDialerDlg::OnWebReport() {
  // Set after the job has started, which is early enough: FileJobEnded is queued for this same
  // thread and cannot run before this method returns.
  openReportWhenWritten_ = WriteHtmlReport();
}

// --- column chooser ----------------------------------------------------------------------------

void CDialerDlg::OnCustomizeColumns() {
  DialerSettings* settings = GetSettings();
  // Both values are copied before the dialog opens, because the settings are compared with them
  // afterwards.
  const bool customize = settings->customize;
  const std::string fields = settings->GetDisplayFields();
  CDlgCustomizeDisplayColumn dialog(this);
  if (dialog.DoModal() != IDOK) return;
  // Rebuilding the grid is slow for a long list, so it is skipped when nothing changed. Field
  // names that differ only in case count as the same.
  if (customize == settings->customize &&
      platform::ToLowerUtf8(fields) == platform::ToLowerUtf8(settings->GetDisplayFields())) {
    return;
  }
  ::dialer::WaitingBox waiting(this);
  // The rows keep their keys, so open contact windows and lines still find them.
  grid_.SetupColumns();
  // Setting up the columns anew means the rows have to be filled again, and the contact list is
  // their source. A contact that cannot be read is passed over.
  ContactList* contacts = GetContactList();
  const int count = contacts->GetCount();
  for (int i = 0; i < count; ++i) {
    ContactRecord record;
    if (contacts->GetAt(i, record)) grid_.Model().AppendLoadedRow(record);
  }
  grid_.SyncRows();
  grid_.RedrawWindow();
}

// --- status lines ------------------------------------------------------------------------------

void CDialerDlg::OnCampaignPathClicked() {
  std::string path = campaignLine_.GetWindowText();
  // A label holding only spaces becomes empty here, since erasing up to "not found" removes
  // everything, and the click is then ignored.
  path.erase(0, path.find_first_not_of(' '));
  if (path.empty()) return;
  // The file manager opens the campaign's folder; the path is one argument, never shell text.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare name such as "a.xml" has no parent folder, so the path itself is handed over.
  platform::StartProgram({"xdg-open", folder.empty() ? path : folder});
}

void CDialerDlg::OnConnectStatusClicked() {
  // The message is for an engine that is not ready, and also when there is no dialing object at
  // all.
  if (dialing_ && dialing_->IsEngineReady()) return;
  platform::ShowMessageBox(kBoxCaption, "Your SIP account could not connect to the SIP server!",
                           platform::MB_OK | platform::MB_ICONERROR, GetSafeHwnd());
}

// --- the Do-Not-Call list --------------------------------------------------------------------

LRESULT CDialerDlg::OnReloadDncList(WPARAM, LPARAM) {
  // The list is read only while the Do-Not-Call setting is on.
  if (GetSettings()->donotcall) StartDoNotCallLoad();
  return 0;
}

void CDialerDlg::StartDoNotCallLoad() {
  // Not begun before the window closes, it does nothing.
  jobs_.Start(FileJobKind::DoNotCallLoad, 0, DoNotCallLoadJob(*GetDncNumberList(), *GetSettings()));
}

bool CDialerDlg::AddDoNotCallNumber(const std::string& number) {
  std::string error;
  // The leading "::dialer::" reaches the free function; the plain name would find this method
  // itself. SaveSettings is handed in as a function for it to use.
  if (::dialer::AddDoNotCallNumber(*GetDncNumberList(), *GetSettings(), number,
                                   platform::GetUserDataFolder(), &SaveSettings, error)) {
    return true;
  }
  ReportError(error);
  return false;
}

}  // namespace dialer
