/*
 * Builds and runs the application's main window: menus, tool bars, keys, status bar, recent files
 * and saved layout. The constructor loads the options and maps commands to handlers; OnCreate then
 * makes the bars, restores their layout, attaches the menus, applies the options and starts the
 * plug-in search on a thread of its own. From then on a timer drives the transport, the hot keys
 * and the panels, while OnActivateView and OnDestroyView keep them on the active document's view.
 * DestroyWindow saves the layout and recent files before the window goes, and OnDestroy ends the
 * search, the player and the timer.
 */
#include "sondrix/MainFrame.h"

#include "sondrix/AboutDlg.h"
#include "sondrix/AppHelpers.h"
#include "sondrix/AudioCommands.h"
#include "sondrix/ChildFrame.h"
#include "sondrix/CommandIds.h"
#include "sondrix/DlgKeys.h"
#include "sondrix/DocIterators.h"
#include "sondrix/FirstFrameSize.h"
#include "sondrix/OptionsApply.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/FrameResources.h"
#include "sondrix/Persist.h"
#include "sondrix/RecordDlg.h"
#include "sondrix/Resources.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/SoundDeviceIds.h"
#include "sondrix/WindowMessages.h"
#include "ui/app.h"
#include "ui/docview.h"
#include "ui/msgbox.h"
#include "ui/profile.h"
#include "ui/resources.h"
#include "ui/shell.h"

#include "platform/window_thread.h"

#include <wx/display.h>
#include <wx/artprov.h>
#include <wx/control.h>
#include <wx/aui/aui.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <pthread.h>

#include <algorithm>
#include <exception>

namespace sondrix {

using namespace engine;

namespace {

// Holds the pointer that CMainFrame::Get hands out. It returns a reference so that the constructor
// can set the slot and the destructor can clear it.
CMainFrame*& TheFrame() {
  static CMainFrame* frame = nullptr;
  return frame;
}

// The profile section for the bar layout, the channel bar flag and the window placement. With
// another name, values saved earlier are no longer found.
constexpr const char* kSection = "Settings";

constexpr const char* kBarLayoutEntry = "BarLayout";
// The name under which a saved layout lists the document area. It is not one of kBars, so
// VerifyBarState has to let it pass separately.
constexpr const char* kClientPane = "MDIClient";
// Sizes the history list, the run of mapped ID_FILE_MRU_FILE1 commands and the File1 to File4
// profile entries, which must all agree.
constexpr int kRecentFiles = 4;
constexpr UINT_PTR kPositionTimer = 100;
constexpr UINT kPositionTimerMs = 50;

// Tries the desktop theme's picture, then the toolkit's own art, and last the missing-image
// picture, so that a name the theme lacks still gives the tool something to show.
wxBitmap ToolBitmap(const char* themeName, const wxArtID& fallback) {
  wxBitmap bitmap = wxArtProvider::GetBitmap(themeName, wxART_TOOLBAR, wxSize(16, 16));
  if (!bitmap.IsOk()) bitmap = wxArtProvider::GetBitmap(fallback, wxART_TOOLBAR, wxSize(16, 16));
  if (!bitmap.IsOk())
    bitmap = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(16, 16));
  return bitmap;
}

// A transport tool's picture: the theme's symbolic one first, drawn in a dark ink. The desktop
// theme's coloured pictures of Play, Stop, Rewind and Loop are light grey outlines, which look
// like greyed tools while the tools work.
wxBitmap TransportToolBitmap(const std::string& themeName, const wxArtID& fallback) {
  // For Stop this asks for "media-playback-stop-symbolic"; when the theme has none, ToolBitmap
  // goes on with the plain name and the fallback art.
  wxBitmap bitmap =
      wxArtProvider::GetBitmap(themeName + "-symbolic", wxART_TOOLBAR, wxSize(16, 16));
  return bitmap.IsOk() ? bitmap : ToolBitmap(themeName.c_str(), fallback);
}

// Takes the part of a command's string after the first newline as its tool tip: "Opens a
// file\nOpen" would give "Open". A string without a newline gives an empty tip.
std::string ShortName(UINT id) {
  const std::string text = ui::GetResources().String(id);
  const size_t newline = text.find('\n');
  return newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

// The status-bar prompt of a command: its text before the newline.
wxString Prompt(UINT id) {
  const std::string text = ui::GetResources().String(id);
  // Without a newline find returns npos, and substr then keeps the whole text.
  return wxString::FromUTF8(text.substr(0, text.find('\n')));
}

// The item carries the toolkit's id made from the command id, so every lookup of an item must go
// through WxIdFromCommand too. The prompt travels as the item's help string.
void Append(wxMenu* menu, UINT id, const char* text) {
  menu->Append(ui::WxIdFromCommand(id), wxString::FromUTF8(text), Prompt(id));
}

void AppendCheck(wxMenu* menu, UINT id, const char* text) {
  menu->AppendCheckItem(ui::WxIdFromCommand(id), wxString::FromUTF8(text), Prompt(id));
}

// Play/Pause is checked while playing, Record while recording: made as check items, they are
// not replaced by check items while their menu is open (which took the keyboard from it).
wxMenu* TransportMenu() {
  // Made anew on each call: a wxMenu can belong to one menu bar only, and that bar deletes it.
  auto* m = new wxMenu;
  AppendCheck(m, ID_TRANSPORT_PLAY, "&Play/Pause");
  Append(m, ID_TRANSPORT_STOP, "&Stop");
  Append(m, ID_TRANSPORT_REWIND, "Re&wind");
  AppendCheck(m, ID_TRANSPORT_LOOP, "&Loop");
  AppendCheck(m, ID_TRANSPORT_RECORD, "&Record");
  return m;
}

// The zoom and fit commands act on a document's view, so they are added only for the document menu
// bar. The bar entries are check items because their update handlers set a check mark.
wxMenu* ViewMenu(bool document) {
  auto* m = new wxMenu;
  AppendCheck(m, ID_VIEW_TOOLBAR, "&Toolbar");
  AppendCheck(m, ID_VIEW_STATUS_BAR, "&Status Bar");
  auto* more = new wxMenu;
  AppendCheck(more, ID_VIEW_TRANSPORT_BAR, "&Transport Bar");
  AppendCheck(more, ID_VIEW_NAVIGATION_BAR, "&Navigation Bar");
  AppendCheck(more, ID_VIEW_VOLUME_BAR, "&Volume Bar");
  AppendCheck(more, ID_VIEW_PITCH_BAR, "&Pitch Bar");
  more->AppendSeparator();
  AppendCheck(more, ID_VIEW_RESULTS_BAR, "&Results Bar");
  AppendCheck(more, ID_VIEW_HISTORY_BAR, "&History Bar");
  AppendCheck(more, ID_VIEW_METER_BAR, "&Meter Bar");
  AppendCheck(more, ID_VIEW_SPECTRUM_BAR, "&Spectrum Bar");
  more->AppendSeparator();
  AppendCheck(more, ID_VIEW_CHANNEL_BAR, "&Channel Bar");
  m->AppendSubMenu(more, "More &Bars");
  if (document) {
    m->AppendSeparator();
    Append(m, ID_VIEW_ZOOM_IN, "Zoom &In");
    Append(m, ID_VIEW_ZOOM_OUT, "Zoom &Out");
    Append(m, ID_VIEW_FIT_IN_WINDOW, "&Fit in Window");
    Append(m, ID_VIEW_FIT_VERTICALLY, "Fit &Vertically");
  }
  return m;
}

}  // namespace

// Ties each bar's window id, its toggle command and its caption. The caption doubles as the pane
// name for ToggleBar, IsPaneShown and VerifyBarState, so it must equal the name the bar is docked
// under. Renaming one makes a saved layout with the old name be refused. The channel bar is not
// listed, because it belongs to the child frames and has a flag of its own.
const BarInfo kBars[9] = {
    {IDW_TOOL_BAR, ID_VIEW_TOOLBAR, "Toolbar"},
    {IDW_TRANSPORT_BAR, ID_VIEW_TRANSPORT_BAR, "Transport"},
    {IDW_NAVIGATION_BAR, ID_VIEW_NAVIGATION_BAR, "Navigation"},
    {IDW_VOLUME_BAR, ID_VIEW_VOLUME_BAR, "Volume"},
    {IDW_PITCH_BAR, ID_VIEW_PITCH_BAR, "Pitch"},
    {IDW_RESULTS_BAR, ID_VIEW_RESULTS_BAR, "Results"},
    {IDW_HISTORY_BAR, ID_VIEW_HISTORY_BAR, "History"},
    {IDW_METER_BAR, ID_VIEW_METER_BAR, "Meters"},
    {IDW_SPECTRUM_BAR, ID_VIEW_SPECTRUM_BAR, "Spectrum"},
};

// One table serves both the registration under IDR_MAINFRAME and the frame's own lookup in
// OnFrameKey. It is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const std::vector<ACCEL>& MainFrameAccelerators() {
  // Each entry matches a virtual key code, not a typed character; the letters C, S and A add Ctrl,
  // Shift and Alt to that.
  constexpr BYTE V = FVIRTKEY | FNOINVERT;
  constexpr BYTE C = V | FCONTROL;
  constexpr BYTE S = V | FSHIFT;
  constexpr BYTE A = V | FALT;
  // VK_F1 + 2 is F3, + 4 is F5 and + 5 is F6. Some commands have two keys, such as Ctrl+C and
  // Ctrl+Insert for copying. Plain letters like L, S, W and Z are commands as well, so they would
  // be lost to text fields if those did not get their keys first.
  static const std::vector<ACCEL> table = {
      {C, '0', ID_VIEW_FIT_IN_WINDOW},
      {S, '0', ID_VIEW_FIT_VERTICALLY},
      {C, VK_OEM_PLUS, ID_VIEW_ZOOM_IN},
      {C, VK_OEM_MINUS, ID_VIEW_ZOOM_OUT},
      {V, VK_OEM_4, ID_EDIT_BEGIN_SELECTION},
      {C, VK_OEM_4, ID_GOTO_SEL_START},
      {C, VK_OEM_5, ID_GOTO_CURSOR},
      {V, VK_OEM_6, ID_EDIT_END_SELECTION},
      {C, VK_OEM_6, ID_GOTO_SEL_END},
      {C, 'A', ID_EDIT_SELECT_ALL},
      {C, 'C', ID_EDIT_COPY_AUDIO},
      {C, 'E', ID_FILE_EXPORT},
      {C, 'F', ID_EDIT_FIND},
      {V, 'L', ID_TRANSPORT_LOOP},
      {C, 'L', ID_REPEAT_LAST_PLUGIN},
      {S, 'M', ID_EDIT_METADATA},
      {C, 'N', ID_FILE_NEW},
      {C, 'O', ID_FILE_OPEN},
      {S, 'O', ID_EDIT_OPTIONS},
      {C, 'R', ID_TRANSPORT_RECORD},
      {V, 'S', ID_TRANSPORT_STOP},
      {C, 'S', ID_FILE_SAVE},
      {C, 'V', ID_EDIT_PASTE_AUDIO},
      {A, VK_BACK, ID_EDIT_UNDO_STEP},
      {V, VK_DELETE, ID_EDIT_DELETE_AUDIO},
      {S, VK_DELETE, ID_EDIT_CUT_AUDIO},
      {C, VK_END, ID_GOTO_LAST},
      {V, VK_ESCAPE, ID_EDIT_DESELECT},
      {V, VK_F1 + 2, ID_EDIT_FIND_NEXT},
      {V, VK_F1 + 4, ID_VIEW_REDRAW},
      {V, VK_F1 + 5, ID_NEXT_PANE},
      {S, VK_F1 + 5, ID_PREV_PANE},
      {C, VK_HOME, ID_GOTO_FIRST},
      {V, VK_INSERT, ID_EDIT_INSERT_FILES},
      {C, VK_INSERT, ID_EDIT_COPY_AUDIO},
      {A, VK_INSERT, ID_EDIT_INSERT_SILENCE},
      {S, VK_INSERT, ID_EDIT_PASTE_AUDIO},
      {V, VK_SPACE, ID_TRANSPORT_PLAY},
      {V, 'W', ID_TRANSPORT_REWIND},
      {C, 'X', ID_EDIT_CUT_AUDIO},
      {C, 'Y', ID_EDIT_REDO_STEP},
      {V, 'Z', ID_EDIT_FIND_ZERO_CROSSING},
      {C, 'Z', ID_EDIT_UNDO_STEP},
  };
  return table;
}

// Accepts a layout only if every pane in it is the document area or a known bar. A layout naming
// "Toolbar" and an unknown "Mixer" is refused, and so is one in which no pane name is found. A bar
// missing from the layout is no reason to refuse it.
bool VerifyBarState(const std::string& layout, const std::vector<std::string>& barNames) {
  const std::vector<std::string> names = ui::PaneNamesOfLayout(layout);
  if (names.empty()) return false;
  for (const std::string& name : names)
    if (name != kClientPane && std::find(barNames.begin(), barNames.end(), name) == barNames.end())
      return false;
  return true;
}

std::vector<std::string> CMainFrame::BarNames() {
  std::vector<std::string> names;
  for (const BarInfo& bar : kBars) names.emplace_back(bar.caption);
  return names;
}

// Handlers are mapped here, ahead of OnCreate. Their bodies read m_wx, m_history and the bars only
// when they run, so they may refer to things that OnCreate makes later.
CMainFrame::CMainFrame() : m_Options(COptionsInfo::Defaults()) {
  TheFrame() = this;
  SetKeyFrame(this);
  RegisterFrameResources();
  RegisterDialogBarTemplates();
  RegisterAccelerators(IDR_MAINFRAME, MainFrameAccelerators());
  MapMessage(UWM_HANDLE_DLG_KEY, &CMainFrame::OnHandleDlgKey);
  // The plug-in search posts this message after storing its list; the menu is then built on the
  // window's thread.
  MapMessage(UWM_INSERT_PLUGIN_MENU, &CMainFrame::OnInsertPluginMenu);
  MapCmdFn(ID_APP_ABOUT, [this] { CAboutDlg(this).DoModal(); });
  // Stored devices are checked against the devices present now.
  m_Options.Load(SoundDeviceIds);
  // The channel bar counts as shown when nothing has been saved yet.
  if (CWinApp* app = AfxGetApp())
    m_bShowChannelBar = app->GetProfileInt(kSection, "ShowChannelBar", 1) != 0;

  // Each format pane hands over its own remembered value by reference. The last argument picks the
  // quantity: 0 for sample size, 1 for channels, 2 for sample rate.
  MapUpdateFn(ID_INDICATOR_SAMPLE_SIZE,
              [this](CCmdUI* ui) { OnUpdateFormatPane(ui, m_shownSampleSize, 0); });
  MapUpdateFn(ID_INDICATOR_CHANNELS,
              [this](CCmdUI* ui) { OnUpdateFormatPane(ui, m_shownChannels, 1); });
  MapUpdateFn(ID_INDICATOR_SAMPLE_RATE,
              [this](CCmdUI* ui) { OnUpdateFormatPane(ui, m_shownSampleRate, 2); });
  // The channel bar is no pane of this frame, so it has its own handlers here instead of a place
  // in the loop below.
  MapCmdFn(ID_VIEW_CHANNEL_BAR, [this] { ShowChannelBar(!m_bShowChannelBar); });
  MapUpdateFn(ID_VIEW_CHANNEL_BAR, [this](CCmdUI* ui) { ui->SetCheck(m_bShowChannelBar ? 1 : 0); });
  for (const BarInfo& bar : kBars) {
    // The handlers outlive the loop, so each captures its own copy of the name.
    const std::string name = bar.caption;
    MapCmdFn(bar.toggleCommand, [this, name] { ToggleBar(name); });
    MapUpdateFn(bar.toggleCommand, [this, name](CCmdUI* ui) { ui->SetCheck(IsPaneShown(name)); });
  }
  MapUpdateFn(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) {
    auto* frame = static_cast<wxFrame*>(m_wx);
    // GetStatusBar is null when the frame has no status bar; the menu item is then unchecked.
    ui->SetCheck(frame->GetStatusBar() && frame->GetStatusBar()->IsShown());
  });
  MapCmdFn(ID_CHECK_FOR_UPDATES, [] {});  // nothing in the editor checks for updates
  MapDialogCommands();
  MapTransportCommands();
  // Maps all four slots up front, whatever the list holds at the time. Each handler captures its
  // position in the list, not a path, so it opens whatever file stands there when it is chosen.
  for (int i = 0; i < kRecentFiles; ++i) {
    MapCmdFn(ID_FILE_MRU_FILE1 + static_cast<UINT>(i), [this, i] {
      // The list is null until OnCreate has run, and may hold fewer files than there are mapped
      // commands.
      if (!m_history || static_cast<size_t>(i) >= m_history->GetCount()) return;
      const std::string path = m_history->GetHistoryFile(static_cast<size_t>(i)).utf8_string();
      // A file that cannot be opened is dropped from the list and the menus are redrawn. Without a
      // document manager nothing was tried, so the entry stays.
      if (CDocManager* manager = AfxGetDocManager(); manager && !manager->OpenDocumentFile(path)) {
        m_history->RemoveFileFromHistory(static_cast<size_t>(i));
        ShowRecentFiles();
      }
    });
  }
}

// The window goes first, while m_history is still there, because DestroyWindow writes the recent
// files from it. The options are stored after that, so changes made up to the end are kept.
CMainFrame::~CMainFrame() {
  if (m_wx) DestroyWindow();
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kSection, "ShowChannelBar", m_bShowChannelBar ? 1 : 0);
    m_Options.Store();
  }
  delete m_history;
  // Both global pointers are cleared only if they still name this frame, so that destroying an old
  // frame does not unhook a newer one.
  if (TheFrame() == this) TheFrame() = nullptr;
  if (GetKeyFrame() == this) SetKeyFrame(nullptr);
}

// Null before a frame is constructed and after it is destroyed, so callers have to check.
CMainFrame* CMainFrame::Get() {
  return TheFrame();
}

// The size given here is provisional: OnCreate works out a better one from the bars and the
// display.
BOOL CMainFrame::Create() {
  return CreateFrame(LoadString(IDS_APP_TITLE), CSize(kInitialWidth, kInitialHeight));
}

// Returns -1 on failure and 0 on success. The order counts: the bars must exist before a layout
// can place them, the history before ShowRecentFiles fills the menus, and the options are applied
// once the player has a window handle to be created with.
int CMainFrame::OnCreate() {
  if (CMDIFrameWnd::OnCreate() == -1) return -1;
  auto* frame = static_cast<wxFrame*>(m_wx);
  frame->SetIcon(ui::GetResources().Icon(IDR_MAINFRAME));
  if (!CreateStatusBar({0, ID_INDICATOR_SAMPLE_SIZE, ID_INDICATOR_CHANNELS,
                        ID_INDICATOR_SAMPLE_RATE, ID_INDICATOR_MOUSE},
                       {"", "00-bit", "Stereo", "000000 Hz", "00000000000000"}))
    return -1;
  if (!CreateBars()) return -1;
  // A saved layout that names a bar the frame does not have is ignored as a whole.
  std::string layout;
  // An empty string, as on a first run, leaves the bars where CreateBars docked them.
  if (CWinApp* app = AfxGetApp()) layout = app->GetProfileString(kSection, kBarLayoutEntry);
  if (!layout.empty() && VerifyBarState(layout, BarNames())) LoadBarLayout(layout);

  // The base id makes the list's menu items send the ID_FILE_MRU_FILE1 commands mapped in the
  // constructor.
  m_history = new wxFileHistory(kRecentFiles, ui::WxIdFromCommand(ID_FILE_MRU_FILE1));
  // AddFileToHistory puts each file at the top, so the entries are read from File4 down to File1:
  // File1, the most recent, is added last and ends up first. Empty entries are skipped.
  if (CWinApp* app = AfxGetApp())
    for (int i = kRecentFiles; i >= 1; --i) {
      const std::string path =
          app->GetProfileString("Recent File List", "File" + std::to_string(i));
      if (!path.empty()) m_history->AddFileToHistory(wxString::FromUTF8(path));
    }
  SetMenus(BuildFrameMenu(), BuildDocumentMenu());
  ShowRecentFiles();
  SetAccelerators(MainFrameAccelerators());
  // The frame translates its keys itself, before the focused window sees them, so that keys
  // typed into the dialog bars' edit boxes can stay there (the toolkit's own table would take
  // them first).
  frame->SetAcceleratorTable(wxNullAcceleratorTable);
  frame->Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnFrameKey, this);
  SetTimer(kPositionTimer, kPositionTimerMs);

  frame->DragAcceptFiles(true);
  frame->Bind(wxEVT_DROP_FILES, [](wxDropFilesEvent& e) {
    CDocManager* manager = AfxGetDocManager();
    for (int i = 0; manager && i < e.GetNumberOfFiles(); ++i)
      manager->OpenDocumentFile(e.GetFiles()[i].utf8_string());
  });
  // Pane 4 is the mouse position. It was created with a row of zeros, and none of the update
  // handlers mapped in the constructor clears it.
  SetPaneText(4, {});
  // Nothing has been applied yet, so the loaded options are treated as a change from the defaults.
  ApplyOptions(COptionsInfo::Defaults());
  // Lays the panes out before FirstFrameSize reads them; the second Update fits them to the new
  // frame size.
  m_aui->Update();
  // Until a placement is saved (restored when the frame is first shown) the frame opens at a
  // size that shows its bars whole.
  const wxRect area = wxDisplay(static_cast<unsigned>(0)).GetClientArea();
  // The difference between the frame's outer and client size is what its borders and fixed parts
  // take up. The size is worked out against the first display's usable area.
  frame->SetSize(FirstFrameSize(m_aui->GetAllPanes(), frame->GetSize() - frame->GetClientSize(),
                                wxSize(kDocumentWidth, kDocumentHeight), area.GetSize()));
  m_aui->Update();
  CenterWindow();
  // Kept for OnShowWindow, which needs it if no placement was saved. CRect takes edges, not a
  // size: a frame at 100,50 of 800 by 600 becomes 100,50,900,650.
  const wxRect place = frame->GetRect();
  m_firstPlace = CRect(place.x, place.y, place.x + place.width, place.y + place.height);
  StartPluginScan();
  return 0;
}

void CMainFrame::StartPluginScan() {
  // Each library is loaded to read its plug-in's name, a moment per plug-in with a hundred
  // installed: the window does not wait for it.
  const std::vector<std::string> folders = CPluginManager::GetPluginFolders();
  // The folders and the window handle are fetched on this thread and copied in, so the worker
  // itself touches no member of the frame. Assigning over a search that is still running stops it
  // and waits for it.
  m_pluginScan = std::jthread([this, folders, window = GetSafeHwnd()](std::stop_token stop) {
    // Linux allows thread names of at most 15 characters; a longer one is refused.
    pthread_setname_np(pthread_self(), "PluginScan");
    std::vector<CPluginManager::CFoundPlugin> found = CPluginManager::FindPlugins(folders, stop);
    // A stopped or fruitless search posts nothing, so the menus stay as they are.
    if (stop.stop_requested() || found.empty()) return;
    // Runs only while the frame's window lives.
    platform::PostToWindowThread(window, [this, found = std::move(found)] {
      // The list must be set before the message is posted, since OnInsertPluginMenu builds the
      // menu from it.
      m_PluginMgr.SetPlugins(found);
      PostMessage(UWM_INSERT_PLUGIN_MENU);
    });
  });
}

// Makes the bars in docking order. Several of them name a neighbour that must already be a pane:
// Transport names Toolbar, Navigation names Transport and Volume names Navigation. A false result
// makes OnCreate fail.
bool CMainFrame::CreateBars() {
  auto* frame = static_cast<wxFrame*>(m_wx);
  const long toolStyle = wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER;
  auto* tools = new wxAuiToolBar(frame, static_cast<wxWindowID>(1), wxDefaultPosition,
                                 wxDefaultSize, toolStyle);
  // An id of 0 marks a separator. Such rows have no theme name, so the loop below must skip them
  // before it asks for a picture.
  const struct {
    int id;
    const char* theme;
    wxArtID fallback;
  } toolButtons[] = {{ID_FILE_NEW, "document-new", wxART_NEW},
                     {ID_FILE_OPEN, "document-open", wxART_FILE_OPEN},
                     {ID_FILE_SAVE, "document-save", wxART_FILE_SAVE},
                     {0, nullptr, {}},
                     {ID_EDIT_CUT_AUDIO, "edit-cut", wxART_CUT},
                     {ID_EDIT_COPY_AUDIO, "edit-copy", wxART_COPY},
                     {ID_EDIT_PASTE_AUDIO, "edit-paste", wxART_PASTE},
                     {0, nullptr, {}},
                     {ID_EDIT_UNDO_STEP, "edit-undo", wxART_UNDO},
                     {ID_EDIT_REDO_STEP, "edit-redo", wxART_REDO},
                     {0, nullptr, {}},
                     {ID_APP_ABOUT, "help-about", wxART_HELP}};
  for (const auto& b : toolButtons) {
    if (!b.id) {
      tools->AddSeparator();
      continue;
    }
    tools->AddTool(ui::WxIdFromCommand(static_cast<UINT>(b.id)), wxString(),
                   ToolBitmap(b.theme, b.fallback),
                   wxString::FromUTF8(ShortName(static_cast<UINT>(b.id))));
  }
  // Has to come after the last tool is added, because the tool bar measures and lays out its tools
  // here.
  tools->Realize();
  // The pane name is the one kBars lists; toggling and saved layouts find the bar by it.
  m_aui->AddPane(tools, wxAuiPaneInfo().Name("Toolbar").Caption("Toolbar").ToolbarPane().Top());
  CWinAppEx::DockControlBarLeftOf(this, "Toolbar", {});

  auto* transport = new wxAuiToolBar(frame, static_cast<wxWindowID>(2), wxDefaultPosition,
                                     wxDefaultSize, toolStyle);
  const struct {
    int id;
    const char* theme;
    wxArtID fallback;
    const char* tip;
  } transportButtons[] = {{ID_TRANSPORT_PLAY, "media-playback-start", wxART_GO_FORWARD, "Play"},
                          {ID_TRANSPORT_STOP, "media-playback-stop", wxART_CROSS_MARK, "Stop"},
                          {ID_TRANSPORT_REWIND, "media-skip-backward", wxART_GOTO_FIRST, "Rewind"},
                          {ID_TRANSPORT_LOOP, "media-playlist-repeat", wxART_REDO, "Loop"},
                          {ID_TRANSPORT_RECORD, "media-record", wxART_TICK_MARK, "Record"}};
  // Play and Pause share one place: Pause is not shown while Play is. Record keeps the theme's
  // red dot, which reads as working.
  for (const auto& b : transportButtons)
    transport->AddTool(ui::WxIdFromCommand(static_cast<UINT>(b.id)), wxString(),
                       b.id == ID_TRANSPORT_RECORD ? ToolBitmap(b.theme, b.fallback)
                                                   : TransportToolBitmap(b.theme, b.fallback),
                       b.tip);
  transport->Realize();
  m_aui->AddPane(transport,
                 wxAuiPaneInfo().Name("Transport").Caption("Transport").ToolbarPane().Top());
  CWinAppEx::DockControlBarLeftOf(this, "Transport", "Toolbar");

  // The dialog bars, docked at the top or the bottom only.
  const DWORD dialogBarSides = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
  // Stops at the first bar that cannot be created.
  if (!m_wndNavBar.Create(this, IDD_NAVBAR, 0, dialogBarSides, IDW_NAVIGATION_BAR, "Transport") ||
      !m_wndVolumeBar.Create(this, IDD_VOLUMEBAR, 0, dialogBarSides, IDW_VOLUME_BAR,
                             "Navigation") ||
      !m_wndPitchBar.Create(this, IDD_PITCHBAR, 0, dialogBarSides, IDW_PITCH_BAR))
    return false;
  // The sizing panels, hidden at first.
  return CreatePanels();
}

// The menu bar for a frame without an open document: commands that need one are left out, and
// Audio keeps only the entries marked withoutDocument.
wxMenuBar* CMainFrame::BuildFrameMenu() {
  auto* bar = new wxMenuBar;
  auto* file = new wxMenu;
  Append(file, ID_FILE_NEW, "&New");
  Append(file, ID_FILE_OPEN, "&Open...");
  AppendRecentFilesAndExit(file);
  bar->Append(file, "&File");
  auto* edit = new wxMenu;
  Append(edit, ID_EDIT_OPTIONS, "&Options...");
  bar->Append(edit, "&Edit");
  bar->Append(TransportMenu(), "&Transport");
  bar->Append(ViewMenu(false), "&View");
  auto* audio = new wxMenu;
  for (const AudioCommand& command : AudioCommands())
    if (command.withoutDocument) Append(audio, command.id, command.menuText);
  bar->Append(audio, "&Audio");
  auto* help = new wxMenu;
  Append(help, ID_APP_ABOUT, "&About Sondrix...");
  bar->Append(help, "&Help");
  return bar;
}

// OnInsertPluginMenu relies on the order here. File is 0, Edit 1, Transport 2, View 3 and Audio 4,
// so the Plugin menu goes in at 5, before Window. A menu added ahead of Window shifts that place.
wxMenuBar* CMainFrame::BuildDocumentMenu() {
  auto* bar = new wxMenuBar;
  auto* file = new wxMenu;
  Append(file, ID_FILE_NEW, "&New");
  Append(file, ID_FILE_OPEN, "&Open...");
  Append(file, ID_FILE_CLOSE, "&Close");
  Append(file, ID_FILE_SAVE, "&Save");
  Append(file, ID_FILE_SAVE_AS, "Save &As...");
  file->AppendSeparator();
  Append(file, ID_FILE_INFO, "File &Info...");
  Append(file, ID_FILE_EXPORT, "&Export...");
  AppendRecentFilesAndExit(file);
  bar->Append(file, "&File");

  auto* edit = new wxMenu;
  Append(edit, ID_EDIT_UNDO_STEP, "&Undo");
  Append(edit, ID_EDIT_REDO_STEP, "&Redo");
  edit->AppendSeparator();
  Append(edit, ID_EDIT_CUT_AUDIO, "Cu&t");
  Append(edit, ID_EDIT_COPY_AUDIO, "&Copy");
  Append(edit, ID_EDIT_PASTE_AUDIO, "&Paste");
  Append(edit, ID_EDIT_INSERT_FILES, "&Insert...");
  Append(edit, ID_EDIT_INSERT_SILENCE, "Insert &Silence...");
  Append(edit, ID_EDIT_DELETE_AUDIO, "&Delete");
  edit->AppendSeparator();
  Append(edit, ID_EDIT_BEGIN_SELECTION, "&Begin Selection");
  Append(edit, ID_EDIT_END_SELECTION, "&End Selection");
  Append(edit, ID_EDIT_SELECT_ALL, "Select &All");
  Append(edit, ID_EDIT_DESELECT, "Dese&lect");
  edit->AppendSeparator();
  auto* go = new wxMenu;
  Append(go, ID_GOTO_FIRST, "&First Frame");
  Append(go, ID_GOTO_LAST, "&Last Frame");
  go->AppendSeparator();
  Append(go, ID_GOTO_CURSOR, "&Cursor");
  Append(go, ID_GOTO_SEL_START, "Selection &Start");
  Append(go, ID_GOTO_SEL_END, "Selection &End");
  edit->AppendSubMenu(go, "&Go To");
  Append(edit, ID_EDIT_FIND, "&Find...");
  Append(edit, ID_EDIT_FIND_NEXT, "Find &Next");
  Append(edit, ID_EDIT_FIND_ZERO_CROSSING, "Find &Zero Crossing");
  edit->AppendSeparator();
  Append(edit, ID_EDIT_OPTIONS, "&Options...");
  Append(edit, ID_EDIT_METADATA, "&Metadata...");
  bar->Append(edit, "&Edit");
  bar->Append(TransportMenu(), "&Transport");
  bar->Append(ViewMenu(true), "&View");

  auto* audio = new wxMenu;
  for (const AudioCommand& command : AudioCommands()) Append(audio, command.id, command.menuText);
  bar->Append(audio, "&Audio");
  auto* window = new wxMenu;
  Append(window, ID_WINDOW_NEW, "&New Window");
  Append(window, ID_WINDOW_CASCADE, "&Cascade");
  Append(window, ID_WINDOW_TILE_HORZ, "Tile &Horizontally");
  Append(window, ID_WINDOW_TILE_VERT, "Tile &Vertically");
  Append(window, ID_WINDOW_ARRANGE, "&Arrange Icons");
  bar->Append(window, "&Window");
  auto* help = new wxMenu;
  Append(help, ID_APP_ABOUT, "&About Sondrix...");
  bar->Append(help, "&Help");
  return bar;
}

// Does nothing without a window or when destruction is already under way, so the destructor may
// call it safely after a normal close. The layout has to be saved before the base class destroys
// the panes.
BOOL CMainFrame::DestroyWindow() {
  if (!m_wx || m_destroying) return FALSE;
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileString(kSection, kBarLayoutEntry, SaveBarLayout());
    // Writes all four entries each time. With two files listed, File3 and File4 are written empty,
    // which wipes older values and is skipped on loading.
    if (m_history)
      for (size_t i = 0; i < static_cast<size_t>(kRecentFiles); ++i)
        app->WriteProfileString(
            "Recent File List", "File" + std::to_string(i + 1),
            i < m_history->GetCount() ? m_history->GetHistoryFile(i).utf8_string() : std::string());
  }
  return CMDIFrameWnd::DestroyWindow();
}

void CMainFrame::OnShowWindow(BOOL bShow, UINT) {
  if (bShow && !m_bPlacementRestored) {
    // Set at once, so that hiding and showing the frame later does not move it back to its first
    // place.
    m_bPlacementRestored = true;
    // Without a saved placement the frame is placed again now: the toolkit does not hand a place
    // given before the first show on to the window manager, which put the frame at the top left.
    // The toolkit takes a move to the place it believes the frame has for no move at all, so the
    // frame goes one pixel off it first.
    if (CPersist::LoadWnd(kSection, this, "MainFrame", CPersist::LW_RESTORE_MINIMIZED) == 0) {
      // With a first place at left 100, the frame goes to 101 and then back to 100.
      MoveWindow(m_firstPlace.left + 1, m_firstPlace.top, m_firstPlace.Width(),
                 m_firstPlace.Height(), FALSE);
      MoveWindow(m_firstPlace);
    }
  }
}

// Still has the window, so its placement can be saved. The plug-in search is ended first, as its
// thread works for this window, and ClosePlayer comes before the player itself is destroyed.
void CMainFrame::OnDestroy() {
  m_pluginScan = {};  // stops the plug-in search and waits for it
  CPersist::SaveWnd(kSection, this, "MainFrame");
  DestroyRecordControl();
  ClosePlayer();
  m_Player.Destroy();
  KillTimer(kPositionTimer);
}

// Null without an active view or a CSondrixDoc behind it. The manager belongs to the document, so
// the pointer must not be kept beyond that document's life.
engine::CUndoManager* CMainFrame::GetActiveUndoManager() const {
  auto* doc = m_pActiveView ? dynamic_cast<CSondrixDoc*>(m_pActiveView->GetDocument()) : nullptr;
  return doc ? &doc->m_UndoMgr : nullptr;
}

void CMainFrame::OnActivateView(CSondrixView* view) {
  // The pointer's position belonged to the document that was active before.
  if (view != m_pActiveView) SetStatusText({});
  // Must be set before ResetPanels, which finds the document through it. The Generate command
  // calls this again with the view already active, to make the bars and panels take the new audio.
  m_pActiveView = view;
  m_Transport.OnActivateView(view);
  m_wndNavBar.Update(view);
  ResetPanels();
}

void CMainFrame::OnDestroyView(CSondrixView* view) {
  // No sound goes on from a closed document.
  m_Transport.OnDestroyView(view);
  // Closing a view that is not active leaves the active one alone. The pointer has to be cleared
  // before ResetPanels, or the panels would be tied to the closing document again.
  if (m_pActiveView == view) {
    m_pActiveView = nullptr;
    SetStatusText({});
  }
  m_wndResultsBar.OnViewClosed(view);
  ResetPanels();
}

// A path already in the list moves to the top and is not listed twice. Before OnCreate there is no
// list, and the call does nothing.
void CMainFrame::AddToRecentFileList(const std::string& path) {
  if (!m_history) return;
  m_history->AddFileToHistory(wxString::FromUTF8(path));
  ShowRecentFiles();
}

// A panel that was hidden may have missed resets, so OnPanelShown brings it up to date when it
// appears; hiding needs no such step.
void CMainFrame::ToggleBar(const std::string& name) {
  const bool show = !IsPaneShown(name);
  ShowPane(name, show);
  if (show) OnPanelShown(name);
}

// Changes every open child frame. The flag itself is saved by the destructor.
void CMainFrame::ShowChannelBar(bool show) {
  m_bShowChannelBar = show;
  for (CMDIChildWnd* child : GetChildren())
    if (auto* frame = dynamic_cast<CChildFrame*>(child)) frame->ShowChannelBar(show);
}

// The value stays 0 without a document, which gives an empty text and so clears the pane.
void CMainFrame::OnUpdateFormatPane(CCmdUI* ui, int& shown, int which) {
  int value = 0;
  if (m_pActiveView) {
    if (auto* doc = dynamic_cast<CSondrixDoc*>(m_pActiveView->GetDocument())) {
      const CWave& wave = doc->m_Wave;
      value = static_cast<int>(which == 0   ? wave.GetSampleBits()
                               : which == 1 ? wave.GetChannels()
                                            : wave.GetSampleRate());
    }
  }
  // The text is rebuilt only when the value changes: this runs on every idle pass.
  if (value == shown) return;
  shown = value;
  std::string text;
  if (value)
    text = which == 0   ? CWaveEdit::GetSampleSizeString(value)
           : which == 1 ? CWaveEdit::GetChannelCountString(value)
                        : CWaveEdit::GetSampleRateString(value);
  ui->SetText(text);
}

// Expects m_Options to hold the new values already and previous the ones in force before.
// PlanApplyOptions compares the two and decides which steps are needed.
void CMainFrame::ApplyOptions(const COptionsInfo& previous) {
  const ApplyOptionsSteps steps = PlanApplyOptions(previous, m_Options, m_Player.IsCreated());
  if (steps.createPlayer) m_Player.RearmErrorReport();
  // The buffer length and the binding depend on a created player; if creation fails they are
  // skipped and the remaining options are still applied.
  if (steps.createPlayer && m_Player.Create(m_Options.PlayDevice, GetSafeHwnd())) {
    m_Player.SetBufferDuration(static_cast<uint32_t>(m_Options.PlayBufferSize));
    BindPlayer();
  }
  if (steps.resetRecordDevice && m_pRecordDlg) m_pRecordDlg->ResetDevice();
  if (steps.setUndoLevels) {
    // Covers all open documents, not just the active one, and passes over those of another type.
    CDocIterator docs;
    while (CDocument* doc = docs.GetNextDoc())
      if (auto* wave = dynamic_cast<CSondrixDoc*>(doc))
        wave->m_UndoMgr.SetLevels(m_Options.UndoLevels);
  }
  CWinAppEx::UpdateAllViews(nullptr, steps.viewHint);
  if (steps.timeUnitChanged) m_wndNavBar.UpdateFromActiveView();
  if (steps.checkForUpdates) PostMessage(WM_COMMAND, ID_CHECK_FOR_UPDATES);
  if (steps.spectrumOptions) m_wndSpectrumBar.SetOptions(m_Options.RTSA);
  // The temp folder and the hot keys are set on every call, whatever the plan says.
  if (auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp()))
    app->SetCustomTempFolder(m_Options.GetTempFolderPath());
  RegisterHotKeys();
}

// --- player ----------------------------------------------------------------------------------

bool CMainFrame::BindPlayer() {
  return m_Transport.BindPlayer();
}

void CMainFrame::ClosePlayer() {
  m_Transport.ClosePlayer();
}

// Runs every 50 ms, 20 times a second, on the window's thread, so each step has to be short.
void CMainFrame::OnTimer(UINT_PTR) {
  // The frame's only timer follows the play position and reads the recording hot keys.
  m_Transport.OnTimer();
  UpdatePlayPauseTool();
  PollHotKeys();
  UpdatePanels();
}

// Adds to the document menu bar only. The first time, index 5 holds Window, which the insertion
// moves to 6; on a later call "&Plugin" is found there and replaced. GetMenuLabel keeps the '&',
// so the comparison includes it.
LRESULT CMainFrame::OnInsertPluginMenu(WPARAM, LPARAM) {
  wxMenuBar* menus = GetDocumentMenu();
  if (!menus) return 0;
  auto* plugins = new wxMenu;
  // A plug-in's name is shown as it is: an '&' in it marks no key.
  for (const CPluginManager::CMenuItem& item : m_PluginMgr.GetMenuItems())
    plugins->Append(ui::WxIdFromCommand(item.CommandId),
                    wxControl::EscapeMnemonics(wxString::FromUTF8(item.Text)));
  // After the Audio menu; a list found again replaces the one shown.
  if (menus->GetMenuCount() > 5 && menus->GetMenuLabel(5) == "&Plugin") {
    // Replace hands the old menu back, and the caller has to delete it.
    delete menus->Replace(5, plugins, "&Plugin");
  } else if (!menus->Insert(5, plugins, "&Plugin")) {
    // A menu that was not inserted has no owner yet.
    delete plugins;
    return 0;
  }
  if (m_pActiveView) menus->Refresh();
  return 0;
}

// --- keys ------------------------------------------------------------------------------------

LRESULT CMainFrame::OnHandleDlgKey(WPARAM wParam, LPARAM) {
  // wParam carries a pointer, so the sender must keep the key alive until this returns. The result
  // is 1 when the key was taken, and 0 otherwise or for a null pointer.
  const auto* key = reinterpret_cast<const DlgKey*>(wParam);
  return key && CSondrixApp::HandleDlgKey(*key) ? 1 : 0;
}

void CMainFrame::OnFrameKey(wxKeyEvent& event) {
  // Keys of the dialog bars arrive here only when neither the bar nor these accelerators took
  // them (the bar asks first).
  const DlgKey key = DlgKeyFromEvent(event);
  // A key found in the table is used up here even if its command is greyed or fails.
  if (const WORD cmd = FindAccelerator(GetAccelerators(), key.vk, key.modifiers)) {
    try {
      // Commands may throw, as Generate does when its progress dialog cannot be created; the user
      // gets the message and the exception does not leave the event handler.
      RunKeyCommand(cmd);  // nothing for a command its menu shows greyed
    } catch (const std::exception& error) {
      AfxMessageBox(error.what(), MB_OK | MB_ICONEXCLAMATION);
    }
    return;
  }
  // Without Skip the focused window would never see keys that are no accelerators.
  event.Skip();
}

}  // namespace sondrix
