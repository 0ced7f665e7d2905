#include "sondrix/SondrixApp.h"

#include "platform/processes.h"
#include "sondrix/ChildFrame.h"
#include "sondrix/EditorCodecHost.h"
#include "sondrix/DocManagerEx.h"
#include "sondrix/FrameResources.h"
#include "sondrix/MainFrame.h"
#include "sondrix/ProgressDlg.h"
#include "sondrix/Resources.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "ui/msgbox.h"

#include <filesystem>
#include <map>

namespace sondrix {

namespace {

const std::map<unsigned, int>& HelpTable() {
  static const std::map<unsigned, int> table = {
      {57664, 84}, {32771, 91}, {57665, 22}, {32772, 82}, {32773, 40}, {32774, 45}, {32775, 42},
      {32776, 43}, {32777, 44}, {32778, 46}, {32779, 47}, {32780, 48}, {32781, 49}, {32782, 50},
      {32783, 51}, {32784, 52}, {32785, 53}, {32786, 54}, {32787, 55}, {32788, 56}, {32789, 12},
      {57634, 26}, {57635, 25}, {32790, 30}, {32791, 12}, {32792, 12}, {57636, 32}, {32793, 32},
      {32794, 33}, {32795, 7},  {32796, 7},  {32797, 11}, {32798, 11}, {32799, 11}, {32800, 28},
      {32801, 29}, {32803, 85}, {57637, 27}, {57644, 23}, {57642, 12}, {57643, 23}, {57602, 17},
      {32804, 21}, {32805, 20}, {57600, 15}, {57601, 16}, {57603, 18}, {57604, 19}, {57667, 81},
      {32830, 38}, {32831, 35}, {32832, 35}, {32833, 39}, {32834, 37}, {32835, 36}, {32836, 70},
      {32837, 41}, {32838, 12}, {32839, 47}, {32840, 13}, {32841, 27}, {32842, 12}, {32843, 71},
      {32844, 72}, {32845, 74}, {32846, 73}, {32847, 67}, {32848, 68}, {32849, 63}, {32850, 65},
      {32852, 66}, {32853, 69}, {32854, 62}, {32855, 64}, {32856, 71}, {32857, 72}, {57649, 79},
      {57650, 76}, {57648, 75}, {57651, 77}, {57652, 78}, {113, 40},   {114, 45},   {115, 21},
      {116, 43},   {118, 32},   {119, 44},   {120, 29},   {121, 34},   {122, 122},  {123, 122},
      {125, 49},   {126, 97},   {127, 94},   {128, 115},  {129, 105},  {130, 85},   {131, 50},
      {133, 57},   {137, 39},   {138, 51},   {139, 53},   {140, 54},   {141, 55},   {142, 56},
      {143, 46},   {144, 93},   {146, 46},   {147, 46},   {59425, 63}, {59427, 65}, {59426, 64},
      {59429, 67}, {59428, 66}, {1198, 64},  {1066, 63},
  };
  return table;
}

}  // namespace

// Lends the engine message boxes, progress dialogs and option values, and the codecs their
// settings and libraries.
class CSondrixEngineHost : public IEngineHost, public CEditorCodecHost {
 public:
  int MessageBox(const std::string& text, unsigned buttons) override {
    UINT type = MB_ICONEXCLAMATION;
    if (buttons == MB_OKCANCEL) type |= ::MB_OKCANCEL;
    if (buttons == MB_YESNO) type |= ::MB_YESNO | MB_DEFBUTTON2;
    return AfxMessageBox(text, type);
  }
  std::unique_ptr<IProgressDialog> CreateProgressDialog() override {
    auto dialog = std::make_unique<CProgressDlg>();
    if (!dialog->Create()) return nullptr;
    return dialog;
  }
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
  auto it = HelpTable().find(helpData & 0xFFFF);
  return it == HelpTable().end() ? 0 : it->second;
}

std::string HelpPagePath(const std::string& helpFolder, int topic) {
  return helpFolder + (topic ? std::to_string(topic) + ".html" : std::string("index.html"));
}

CSondrixApp::CSondrixApp(std::vector<std::string> args)
    : CWinAppEx("Sondrix"), m_args(std::move(args)) {}

CSondrixApp::~CSondrixApp() {
  SetEngineHost(nullptr);
}

BOOL CSondrixApp::InitInstance() {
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

  if (m_bRecordMode) m_mainFrame->PostMessage(UWM_START_RECORD_MODE);
  return TRUE;
}

int CSondrixApp::ExitInstance() {
  m_pMainWnd = nullptr;
  m_mainFrame.reset();
  AfxSetDocManager(nullptr);
  m_docManager.reset();
  SetEngineHost(nullptr);
  return CWinAppEx::ExitInstance();
}

void CSondrixApp::WinHelp(unsigned data) {
  // The help is a folder of HTML pages beside the program, opened in the user's browser.
  const std::string folder = GetAppFolder() + m_pszAppName + "-help/";
  const int topic = HelpTopicOf(data);
  for (const std::string& page : {HelpPagePath(folder, topic), HelpPagePath(folder, 0)}) {
    if (std::filesystem::exists(page) && platform::ShellOpen(page)) {
      m_bHelpOpened = true;
      return;
    }
  }
  AfxMessageBox(FormatString(IDS_HELP_FILE_MISSING, folder), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace sondrix
