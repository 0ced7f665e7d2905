/*
 * Starts and ends the editor, lends the engine its message boxes, progress dialogs and options,
 * and opens help pages. InitInstance builds things in the order they depend on each other:
 * resources, engine host, document manager and template, main frame, then the command line.
 * ExitInstance takes the frame down before the document manager it works with. For help, an id
 * becomes a topic number through HelpTable and the number becomes a page name.
 */
#include "sondrix/SondrixApp.h"

#include "platform/processes.h"
#include "sondrix/AudioCommands.h"
#include "sondrix/ChildFrame.h"
#include "sondrix/CommandIds.h"
#include "sondrix/DialogResources.h"
#include "sondrix/EditDialogs.h"
#include "sondrix/EditorCodecHost.h"
#include "sondrix/DocManagerEx.h"
#include "sondrix/FindDlg.h"
#include "sondrix/FrameResources.h"
#include "sondrix/FrequencyDlg.h"
#include "sondrix/MainFrame.h"
#include "sondrix/MetadataDlg.h"
#include "sondrix/NavBar.h"
#include "sondrix/OptionsDlgResources.h"
#include "sondrix/PeakStatsDlg.h"
#include "sondrix/PitchVolumeBars.h"
#include "sondrix/PluginParamDlg.h"
#include "sondrix/ProgressDlg.h"
#include "sondrix/RecordDlg.h"
#include "sondrix/Resources.h"
#include "sondrix/RmsStatsDlg.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/ViewColorsDlg.h"
#include "sondrix/WaveGenDlg.h"
#include "sondrix/WindowMessages.h"
#include "ui/msgbox.h"

#include <filesystem>
#include <map>

namespace sondrix {

using namespace engine;

namespace {

// The table is built on the first call and shared from then on. Several ids may lead to one topic,
// as when a command and the bar it belongs to share a page.
const std::map<unsigned, int>& HelpTable() {
  // (id, help topic): commands, then dialog templates, bars and controls; the Audio menu's
  // commands come from their table.
  static const std::map<unsigned, int> table = [] {
    std::map<unsigned, int> topics = {
        {ID_APP_ABOUT, 84},
        {ID_CHECK_FOR_UPDATES, 91},
        {ID_APP_EXIT, 22},
        {ID_FORMER_HELP_COMMAND, 82},
        {ID_EDIT_BEGIN_SELECTION, 12},
        {ID_EDIT_COPY_AUDIO, 26},
        {ID_EDIT_CUT_AUDIO, 25},
        {ID_EDIT_DELETE_AUDIO, 30},
        {ID_EDIT_DESELECT, 12},
        {ID_EDIT_END_SELECTION, 12},
        {ID_EDIT_FIND, 32},
        {ID_EDIT_FIND_NEXT, 32},
        {ID_EDIT_FIND_ZERO_CROSSING, 33},
        {ID_GOTO_FIRST, 7},
        {ID_GOTO_LAST, 7},
        {ID_GOTO_CURSOR, 11},
        {ID_GOTO_SEL_END, 11},
        {ID_GOTO_SEL_START, 11},
        {ID_EDIT_INSERT_FILES, 28},
        {ID_EDIT_INSERT_SILENCE, 29},
        {ID_EDIT_OPTIONS, 85},
        {ID_EDIT_PASTE_AUDIO, 27},
        {ID_EDIT_REDO_STEP, 23},
        {ID_EDIT_SELECT_ALL, 12},
        {ID_EDIT_UNDO_STEP, 23},
        {ID_FILE_CLOSE, 17},
        {ID_FILE_EXPORT, 21},
        {ID_FILE_INFO, 20},
        {ID_FILE_NEW, 15},
        {ID_FILE_OPEN, 16},
        {ID_FILE_SAVE, 18},
        {ID_FILE_SAVE_AS, 19},
        {ID_HELP_FINDER, 81},
        {ID_TRANSPORT_LOOP, 38},
        {ID_TRANSPORT_PAUSE, 35},
        {ID_TRANSPORT_PLAY, 35},
        {ID_TRANSPORT_RECORD, 39},
        {ID_TRANSPORT_REWIND, 37},
        {ID_TRANSPORT_STOP, 36},
        {ID_VIEW_CHANNEL_BAR, 70},
        {ID_CONTEXT_DELETE_CHANNEL, 41},
        {ID_CONTEXT_END_SELECTION, 12},
        {ID_CONTEXT_INSERT_CHANNEL, 47},
        {ID_CONTEXT_MAXIMIZE_CHANNEL, 13},
        {ID_CONTEXT_PASTE, 27},
        {ID_CONTEXT_START_SELECTION, 12},
        {ID_CONTEXT_ZOOM_IN, 71},
        {ID_CONTEXT_ZOOM_OUT, 72},
        {ID_VIEW_FIT_VERTICALLY, 74},
        {ID_VIEW_FIT_IN_WINDOW, 73},
        {ID_VIEW_HISTORY_BAR, 67},
        {ID_VIEW_METER_BAR, 68},
        {ID_VIEW_NAVIGATION_BAR, 63},
        {ID_VIEW_PITCH_BAR, 65},
        {ID_VIEW_RESULTS_BAR, 66},
        {ID_VIEW_SPECTRUM_BAR, 69},
        {ID_VIEW_TRANSPORT_BAR, 62},
        {ID_VIEW_VOLUME_BAR, 64},
        {ID_VIEW_ZOOM_IN, 71},
        {ID_VIEW_ZOOM_OUT, 72},
        {ID_WINDOW_ARRANGE, 79},
        {ID_WINDOW_CASCADE, 76},
        {ID_WINDOW_NEW, 75},
        {ID_WINDOW_TILE_HORZ, 77},
        {ID_WINDOW_TILE_VERT, 78},
        {IDW_NAVIGATION_BAR, 63},
        {IDW_PITCH_BAR, 65},
        {IDW_VOLUME_BAR, 64},
        {IDW_HISTORY_BAR, 67},
        {IDW_RESULTS_BAR, 66},
        {IDD_AMPLIFY, 40},
        {IDD_CHANGE_FORMAT, 45},
        {IDD_EXPORT, 21},
        {IDD_FADE, 43},
        {IDD_FIND, 32},
        {IDD_FIND_CLIPPING, 44},
        {IDD_INSERT_SILENCE, 29},
        {IDD_METADATA, 34},
        {IDD_MISSING_LIBRARY, 122},
        {IDD_MP3_ENCODER, 122},
        {IDD_NORMALIZE, 49},
        {IDD_OPTS_AUDIO, 97},
        {IDD_OPTS_EDIT, 94},
        {IDD_OPTS_RECORD, 115},
        {IDD_OPTS_RTSA, 105},
        {IDD_OPTS_VIEW, 85},
        {IDD_PEAK_STATS, 50},
        {IDD_PLUGIN_PARAM, 57},
        {CRecordDlg::IDD, 39},
        {IDD_RESAMPLE, 51},
        {IDD_RMS_STATS, 53},
        {IDD_SPEAKERS, 54},
        {IDD_FREQUENCY, 55},
        {IDD_SWAP_CHANNELS, 56},
        {IDD_SWEEP, 46},
        {IDD_VIEW_COLORS, 93},
        {IDD_WAVEGEN, 46},
        {IDD_WAVEGEN_OSC, 46},
        {CVolumeBar::IDC_VOLUME_MUTE, 64},
        {CNavBar::IDC_NAV_LENGTH, 63},
    };
    // emplace does not overwrite, so an id already listed above keeps its topic even if the Audio
    // table names another.
    for (const AudioCommand& command : AudioCommands())
      topics.emplace(command.id, command.helpTopic);
    return topics;
  }();
  return table;
}

}  // namespace

// Lends the engine message boxes, progress dialogs and option values, and the codecs their
// settings and libraries.
class CSondrixEngineHost : public IEngineHost, public CEditorCodecHost {
 public:
  // Translates the engine's button choice into message box flags. Any other value leaves just the
  // icon flag, which gives a plain OK box. For yes or no questions the second button is the
  // default, so pressing Enter answers No.
  int MessageBox(const std::string& text, unsigned buttons) override {
    UINT type = MB_ICONEXCLAMATION;
    if (buttons == MB_OKCANCEL) type |= ::MB_OKCANCEL;
    if (buttons == MB_YESNO) type |= ::MB_YESNO | MB_DEFBUTTON2;
    return AfxMessageBox(text, type);
  }
  // Returns null when the dialog's window cannot be created, so the caller has to be ready for
  // that.
  std::unique_ptr<IProgressDialog> CreateProgressDialog() override {
    auto dialog = std::make_unique<CProgressDlg>();
    if (!dialog->Create()) return nullptr;
    return dialog;
  }
  // Read from the main frame on each call, so a changed option counts from the engine's next
  // request. Without a main frame the engine gets the defaults of CEngineOptions.
  CEngineOptions GetOptions() override {
    CEngineOptions options;
    if (CMainFrame* frame = CMainFrame::Get()) {
      const COptionsInfo& o = frame->GetOptions();
      options.DiskThreshold = o.DiskThreshold;
      options.CustomTempFolder = o.GetTempFolderPath();
      options.MP3ImportQuality = o.MP3ImportQuality;
      options.MP4ImportQuality = o.MP4ImportQuality;
      options.MP4Downmix = o.MP4Downmix;
    }
    return options;
  }
};

int HelpTopicOf(unsigned helpData) {
  // Only the low 16 bits hold the id: 0x20065 is looked up as 0x65. An id not in the table gives
  // 0, which HelpPagePath turns into the index page.
  auto it = HelpTable().find(helpData & 0xFFFF);
  return it == HelpTable().end() ? 0 : it->second;
}

// The folder must end with a slash, since the name is simply appended. Topic 32 gives "32.html" in
// that folder, and topic 0 gives "index.html".
std::string HelpPagePath(const std::string& helpFolder, int topic) {
  return helpFolder + (topic ? std::to_string(topic) + ".html" : std::string("index.html"));
}

CSondrixApp::CSondrixApp(std::vector<std::string> args)
    : CWinAppEx("Sondrix"), m_args(std::move(args)) {}

CSondrixApp::~CSondrixApp() {
  // The engine holds a plain pointer to m_engineHost. It is cleared here too, before the members
  // are destroyed, for the case where ExitInstance did not run.
  SetEngineHost(nullptr);
}

BOOL CSondrixApp::InitInstance() {
  // Comes first because the document template below loads its text from the resources.
  RegisterFrameResources();
  SetRegistryKey("Sondrix");
  m_engineHost = std::make_unique<CSondrixEngineHost>();
  SetEngineHost(m_engineHost.get());

  m_docManager = std::make_unique<CDocManagerEx>();
  AfxSetDocManager(m_docManager.get());
  auto* docTemplate = new CDocTemplate(
      IDR_SONDRIXTYPE, LoadString(IDR_SONDRIXTYPE), [] { return new CSondrixDoc; },
      [] { return new CChildFrame; }, [] { return new CSondrixView; });
  m_docManager->AddDocTemplate(docTemplate);

  m_mainFrame = std::make_unique<CMainFrame>();
  if (!m_mainFrame->Create()) return FALSE;
  m_pMainWnd = m_mainFrame.get();
  // The template is made before the main frame, so the frame can be handed to it only now.
  docTemplate->SetMainFrame(m_mainFrame.get());

  CMyCommandLineInfo info;
  ParseCommandLine(info, m_args);
  m_bRecordMode = info.m_bRecordMode;
  // The window is on the screen before a file named on the command line is read: reading an
  // hour of audio takes seconds, and the file's window follows the read at once.
  m_mainFrame->ShowWindow(SW_SHOW);
  // The editor never opens an empty document at start.
  if (info.m_nShellCommand == CMyCommandLineInfo::FileOpen &&
      !m_docManager->OpenDocumentFile(info.m_strFileName))
    return FALSE;

  // Posted rather than sent, so recording mode starts from the message loop after start-up has
  // finished. If a file named on the command line failed to open, the function has already
  // returned FALSE and nothing is posted.
  if (m_bRecordMode) m_mainFrame->PostMessage(UWM_START_RECORD_MODE);
  return TRUE;
}

int CSondrixApp::ExitInstance() {
  // Cleared before the frame is destroyed, so nothing reaches a dying window through it. In the
  // same way the global document manager pointer is cleared before its object goes.
  m_pMainWnd = nullptr;
  m_mainFrame.reset();
  AfxSetDocManager(nullptr);
  m_docManager.reset();
  SetEngineHost(nullptr);
  return CWinAppEx::ExitInstance();
}

void CSondrixApp::AddToRecentFileList(const std::string& path) {
  // Does nothing before the main frame is made or after ExitInstance has released it.
  if (m_mainFrame) m_mainFrame->AddToRecentFileList(path);
}

void CSondrixApp::WinHelp(unsigned data) {
  // The help is a folder of HTML pages beside the program, opened in the user's browser.
  const std::string folder = GetAppFolder() + m_pszAppName + "-help/";
  const int topic = HelpTopicOf(data);
  // Tries the topic's page and then the index. A page that exists but does not open also falls
  // through to the next try. For topic 0 both names are the index, so a failure there is simply
  // tried twice.
  for (const std::string& page : {HelpPagePath(folder, topic), HelpPagePath(folder, 0)}) {
    if (std::filesystem::exists(page) && platform::ShellOpen(page)) {
      m_bHelpOpened = true;
      return;
    }
  }
  // Reached only when neither page opened; the message gets the folder that was searched.
  AfxMessageBox(FormatString(IDS_HELP_FILE_MISSING, folder), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace sondrix
