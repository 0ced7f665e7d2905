// The main frame's dialog bars under the X display: where they dock, their sizes, and how keys
// pressed in a bar or a modeless dialog reach the frame's commands; the frame's options and menu
// helpers on the real frame.
#include "sondrix/AppHelpers.h"
#include "sondrix/CommandIds.h"
#include "sondrix/DialogBarEx.h"
#include "sondrix/MainFrame.h"
#include "sondrix/PersistDlg.h"
#include "sondrix/Resources.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/WindowMessages.h"
#include "ui/app.h"
#include "ui/resources.h"
#include "ui/testing.h"
#include "running_app_test.h"

#include <wx/textctrl.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace sondrix {
namespace {

namespace fs = std::filesystem;

constexpr UINT IDD_KEY_BAR = 4900;
// The key bar's id among the frame's bars, after the editor's own (IDW_...).
constexpr UINT IDW_KEY_BAR = 59500;
constexpr UINT IDD_KEY_DIALOG = 4910;
constexpr int IDC_KEY_EDIT = 4901;
constexpr int IDC_KEY_BUTTON = 4902;

// A bar and a dialog with an edit box and a button.
void RegisterKeyTemplates() {
  for (const UINT id : {IDD_KEY_BAR, IDD_KEY_DIALOG}) {
    DialogTemplate t;
    t.caption = id == IDD_KEY_BAR ? "Keys" : "Key Dialog";
    t.cx = 120;
    t.cy = 14;
    if (id == IDD_KEY_BAR) t.style = WS_CHILD;
    DlgItem edit;
    edit.kind = DlgItemKind::Edit;
    edit.id = IDC_KEY_EDIT;
    edit.x = 2;
    edit.y = 1;
    edit.cx = 60;
    edit.cy = 12;
    DlgItem button;
    button.kind = DlgItemKind::Button;
    button.id = IDC_KEY_BUTTON;
    button.text = "Go";
    button.x = 66;
    button.y = 1;
    button.cx = 40;
    button.cy = 12;
    t.items = {edit, button};
    ui::GetResources().AddDialog(id, t);
  }
  ui::GetResources().AddString(IDC_KEY_BUTTON, "Start the test\nGo");
}

class FrameBarsTest : public RunningAppTest {
 protected:
  FrameBarsTest() : RunningAppTest("sondrix_bars") {}
  void SetUp() override {
    RunningAppTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterKeyTemplates();
    // The frame's commands the keys below reach, counted; enabled, since a key of a greyed
    // command does nothing (without a document the editor greys most of them).
    for (const UINT command : {32832u, 32835u, 57636u, 57634u, 32791u, 32793u}) {
      Frame().MapCmdFn(command, [this, command] { ++m_commands[command]; });
      Frame().MapUpdateFn(command, [](CCmdUI* ui) { ui->Enable(TRUE); });
    }
  }

  // Presses the key in the window as the toolkit reports it: first to the focused window, from
  // where it travels up to its dialog or frame.
  void Press(wxWindow* window, int keyCode, int modifiers = wxMOD_NONE) {
    window->SetFocus();
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = keyCode;
    event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    event.m_altDown = (modifiers & wxMOD_ALT) != 0;
    event.SetEventObject(window);
    window->HandleWindowEvent(event);
    ui::testing::Spin(20);
  }

  std::map<UINT, int> m_commands;
};

TEST_F(FrameBarsTest, DialogBarsDockInTheTopRowsWithTheirTemplateSizes) {
  // The first row holds two tool bars and two dialog bars with their controls: the frame is made
  // wide enough for all of them.
  Frame().GetWx()->SetSize(0, 0, 1200, 400);
  Frame().GetAuiManager().Update();
  ui::testing::Spin(300);
  wxAuiManager& aui = Frame().GetAuiManager();
  // Row 0 in this order (the docking manager keeps pixel offsets as positions), the pitch bar
  // on a row of its own.
  const char* firstRow[] = {"Toolbar", "Transport", "Navigation", "Volume"};
  int previous = -1;
  for (const char* name : firstRow) {
    const wxAuiPaneInfo& pane = aui.GetPane(name);
    ASSERT_TRUE(pane.IsOk()) << name;
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_TOP) << name;
    EXPECT_EQ(pane.dock_row, 0) << name;
    EXPECT_GT(pane.dock_pos, previous) << name;
    previous = pane.dock_pos;
  }
  EXPECT_EQ(aui.GetPane("Pitch").dock_direction, wxAUI_DOCK_TOP);
  EXPECT_EQ(aui.GetPane("Pitch").dock_row, 1);
  CDialogBarEx* bars[] = {&Frame().GetNavBar(), &Frame().GetVolumeBar(), &Frame().GetPitchBar()};
  const UINT ids[] = {IDW_NAVIGATION_BAR, IDW_VOLUME_BAR, IDW_PITCH_BAR};
  for (size_t i = 0; i < 3; ++i) {
    CDialogBarEx* bar = bars[i];
    ASSERT_TRUE(bar->GetWx()) << i;
    EXPECT_EQ(bar->GetBarId(), ids[i]);
    const wxAuiPaneInfo& pane = aui.GetPane(bar->GetWx());
    EXPECT_EQ(pane.name.utf8_string(), bar->GetBarName());
    // Docked only at the top or the bottom; not smaller than the template.
    EXPECT_TRUE(pane.IsTopDockable() && pane.IsBottomDockable());
    EXPECT_FALSE(pane.IsLeftDockable() || pane.IsRightDockable());
    const wxSize size = bar->GetWx()->GetSize();
    const CSize minimum = bar->CalcDynamicLayout(0, CDialogBarSizing::LM_STRETCH);
    EXPECT_GE(size.x, minimum.cx) << bar->GetBarName();
    EXPECT_GE(size.y, minimum.cy) << bar->GetBarName();
    EXPECT_GT(minimum.cx, 0);
  }
  // The time boxes show the longest time of an hour of audio whole.
  for (const int id : {CNavBar::IDC_NAV_POSITION, CNavBar::IDC_NAV_START, CNavBar::IDC_NAV_END}) {
    auto* edit = dynamic_cast<wxTextCtrl*>(Frame().GetNavBar().GetDlgItem(id)->GetWx());
    ASSERT_NE(edit, nullptr) << id;
    const wxString longest = "0:59:59.999977";
    EXPECT_GE(edit->GetSize().x, edit->GetSizeFromTextSize(edit->GetTextExtent(longest)).x) << id;
  }
  EXPECT_FALSE(ui::testing::ScreenshotOfWindows({&Frame()}, "sondrix_frame_bars").empty());
  // The bar toggles hide and show them.
  Frame().RouteCommand(ID_VIEW_NAVIGATION_BAR);
  EXPECT_FALSE(Frame().IsPaneShown("Navigation"));
  Frame().RouteCommand(ID_VIEW_NAVIGATION_BAR);
  EXPECT_TRUE(Frame().IsPaneShown("Navigation"));
}

TEST_F(FrameBarsTest, KeysInABarReachTheFrameUnlessTheEditBoxKeepsThem) {
  CDialogBarEx bar;
  ASSERT_TRUE(bar.Create(&Frame(), IDD_KEY_BAR, 0, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, IDW_KEY_BAR,
                         "Volume"));
  ui::testing::Spin(100);
  wxWindow* edit = bar.GetWx()->FindWindow(IDC_KEY_EDIT);
  wxWindow* button = bar.GetWx()->FindWindow(IDC_KEY_BUTTON);
  ASSERT_TRUE(edit && button);
  EXPECT_EQ(button->GetToolTipText(), "Go");
  EXPECT_EQ(Frame().GetAuiManager().GetPane("Keys").dock_row, 0);
  EXPECT_GT(Frame().GetAuiManager().GetPane("Keys").dock_pos,
            Frame().GetAuiManager().GetPane("Volume").dock_pos);

  Press(button, WXK_SPACE);
  EXPECT_EQ(m_commands[ID_TRANSPORT_PLAY], 1) << "Space on a bar's button plays";
  Press(button, 'S');
  EXPECT_EQ(m_commands[ID_TRANSPORT_STOP], 1);
  Press(edit, 'S');
  Press(edit, WXK_SPACE);
  Press(edit, 'C', wxMOD_CONTROL);
  EXPECT_EQ(m_commands[ID_TRANSPORT_STOP], 1) << "letters typed into the edit stay there";
  EXPECT_EQ(m_commands[ID_TRANSPORT_PLAY], 1);
  EXPECT_EQ(m_commands[ID_EDIT_COPY_AUDIO], 0) << "the edit keeps its copy";
  Press(edit, 'F', wxMOD_CONTROL);
  Press(edit, WXK_F3);
  EXPECT_EQ(m_commands[ID_EDIT_FIND], 1);
  EXPECT_EQ(m_commands[ID_EDIT_FIND_NEXT], 1);
}

TEST_F(FrameBarsTest, RealKeysTypedIntoABarsEditStayThere) {
  CDialogBarEx bar;
  ASSERT_TRUE(bar.Create(&Frame(), IDD_KEY_BAR, 0, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, IDW_KEY_BAR,
                         "Volume"));
  Frame().GetWx()->Raise();
  ui::testing::Spin(200);
  auto* edit = dynamic_cast<wxTextCtrl*>(bar.GetWx()->FindWindow(IDC_KEY_EDIT));
  wxWindow* button = bar.GetWx()->FindWindow(IDC_KEY_BUTTON);
  ASSERT_TRUE(edit && button);
  wxUIActionSimulator keyboard;
  edit->SetFocus();
  ui::testing::Spin(100);
  ASSERT_EQ(wxWindow::FindFocus(), edit) << "the X server gave the edit no focus";
  keyboard.Text("s 1");
  ui::testing::Spin(200);
  EXPECT_EQ(edit->GetValue(), "s 1");
  EXPECT_EQ(m_commands[ID_TRANSPORT_STOP], 0);
  EXPECT_EQ(m_commands[ID_TRANSPORT_PLAY], 0);
  keyboard.Char('f', wxMOD_CONTROL);
  ui::testing::Spin(200);
  EXPECT_EQ(m_commands[ID_EDIT_FIND], 1);
  button->SetFocus();
  ui::testing::Spin(100);
  keyboard.Char(' ');
  ui::testing::Spin(200);
  EXPECT_EQ(m_commands[ID_TRANSPORT_PLAY], 1) << "Space on the bar's button plays";
}

TEST_F(FrameBarsTest, ModelessDialogsUseTheFrameKeysOnlyWhenTheyAskForThem) {
  CPersistDlg withFrameKeys(IDD_KEY_DIALOG, IDR_MAINFRAME, "KeyDlg", &Frame());
  ASSERT_TRUE(withFrameKeys.Create(IDD_KEY_DIALOG, &Frame()));
  withFrameKeys.ShowWindow(SW_SHOW);
  ui::testing::Spin(100);
  wxWindow* edit = withFrameKeys.GetWx()->FindWindow(IDC_KEY_EDIT);
  wxWindow* button = withFrameKeys.GetWx()->FindWindow(IDC_KEY_BUTTON);
  ASSERT_TRUE(edit && button);
  Press(edit, 'F', wxMOD_CONTROL);
  Press(edit, 'S');
  Press(button, WXK_SPACE);
  EXPECT_EQ(m_commands[ID_EDIT_FIND], 1);
  EXPECT_EQ(m_commands[ID_TRANSPORT_STOP], 0);
  EXPECT_EQ(m_commands[ID_TRANSPORT_PLAY], 1);
  // Escape is the frame's Deselect here, so the dialog stays.
  Press(edit, WXK_ESCAPE);
  EXPECT_EQ(m_commands[ID_EDIT_DESELECT], 1);
  EXPECT_TRUE(withFrameKeys.GetWx());
  withFrameKeys.DestroyWindow();

  CPersistDlg ownKeys(IDD_KEY_DIALOG, 0, "KeyDlg", &Frame());
  ASSERT_TRUE(ownKeys.Create(IDD_KEY_DIALOG, &Frame()));
  ownKeys.ShowWindow(SW_SHOW);
  ui::testing::Spin(100);
  Press(ownKeys.GetWx()->FindWindow(IDC_KEY_EDIT), 'F', wxMOD_CONTROL);
  Press(ownKeys.GetWx()->FindWindow(IDC_KEY_BUTTON), WXK_SPACE);
  EXPECT_EQ(m_commands[ID_EDIT_FIND], 1);
  EXPECT_EQ(m_commands[ID_TRANSPORT_PLAY], 1);
}

TEST_F(FrameBarsTest, KeysOutsideTheBarsUseTheFrameTable) {
  // The status bar stands for any window of the frame that is not a bar.
  wxWindow* status = static_cast<wxFrame*>(Frame().GetWx())->GetStatusBar();
  ASSERT_TRUE(status);
  Press(status, 'S');
  Press(status, 'C', wxMOD_CONTROL);
  EXPECT_EQ(m_commands[ID_TRANSPORT_STOP], 1);
  EXPECT_EQ(m_commands[ID_EDIT_COPY_AUDIO], 1);
}

TEST_F(FrameBarsTest, ApplyingOptionsReachesThePlayerTheUpdateCheckAndTheTemporaryFolder) {
  EXPECT_TRUE(Frame().GetPlayer().IsCreated()) << "the player opens at creation";
  int checks = 0;
  Frame().MapCmdFn(ID_CHECK_FOR_UPDATES, [&] { ++checks; });
  auto applyWith = [&](auto change) {
    const COptionsInfo before = Frame().GetOptions();
    change(Frame().GetOptions());
    Frame().ApplyOptions(before);
    ui::testing::Spin(50);
  };
  applyWith([](COptionsInfo& o) { o.CheckForUpdates = false; });
  applyWith([](COptionsInfo& o) { o.CheckForUpdates = true; });
  applyWith([](COptionsInfo&) {});
  EXPECT_EQ(checks, 1);

  applyWith([](COptionsInfo& o) { o.PlayBufferSize = 250; });
  EXPECT_TRUE(Frame().GetPlayer().IsCreated());
  EXPECT_EQ(Frame().GetPlayer().GetBufferDuration(), 250u);

  const std::string folder = (m_dir / "tmp").string();
  fs::create_directories(folder);
  applyWith([&](COptionsInfo& o) {
    o.CustomTempFolder = true;
    o.TempFolderPath = folder;
  });
  EXPECT_EQ(m_app.GetCustomTempFolder(), folder);
  applyWith([](COptionsInfo& o) { o.CustomTempFolder = false; });
  EXPECT_EQ(m_app.GetCustomTempFolder(), "");
}

TEST_F(FrameBarsTest, AContextMenuShowsTheStatesOfTheMenuBar) {
  wxMenu menu;
  menu.AppendCheckItem(ui::WxIdFromCommand(ID_VIEW_NAVIGATION_BAR), "Navigation Bar");
  auto* more = new wxMenu;
  more->AppendCheckItem(ui::WxIdFromCommand(ID_VIEW_CHANNEL_BAR), "Channel Bar");
  more->AppendCheckItem(ui::WxIdFromCommand(ID_VIEW_METER_BAR), "Meter Bar");
  menu.AppendSubMenu(more, "More");
  CWinAppEx::UpdateMenu(&Frame(), &menu);
  EXPECT_TRUE(menu.IsChecked(ui::WxIdFromCommand(ID_VIEW_NAVIGATION_BAR)));
  EXPECT_EQ(menu.IsChecked(ui::WxIdFromCommand(ID_VIEW_CHANNEL_BAR)), Frame().IsChannelBarShown());
  EXPECT_FALSE(menu.IsChecked(ui::WxIdFromCommand(ID_VIEW_METER_BAR)));
  Frame().RouteCommand(ID_VIEW_METER_BAR);       // Meter Bar shown
  Frame().RouteCommand(ID_VIEW_NAVIGATION_BAR);  // Navigation Bar hidden
  CWinAppEx::UpdateMenu(&Frame(), &menu);
  EXPECT_FALSE(menu.IsChecked(ui::WxIdFromCommand(ID_VIEW_NAVIGATION_BAR)));
  EXPECT_TRUE(menu.IsChecked(ui::WxIdFromCommand(ID_VIEW_METER_BAR)));
}

TEST_F(FrameBarsTest, MenusCarryPromptsAndThePluginMenuFollowsAudio) {
  wxMenuBar* documentMenu = Frame().GetDocumentMenu();
  ASSERT_TRUE(documentMenu);
  wxMenuItem* newItem = documentMenu->FindItem(ui::WxIdFromCommand(ID_FILE_NEW));
  ASSERT_TRUE(newItem);
  EXPECT_EQ(newItem->GetHelp(), "Create a voice file");
  Frame().SendMessage(UWM_INSERT_PLUGIN_MENU);
  ASSERT_EQ(documentMenu->GetMenuCount(), 8u);
  EXPECT_EQ(documentMenu->GetMenuLabel(4), "&Audio");
  EXPECT_EQ(documentMenu->GetMenuLabel(5), "&Plugin");
  EXPECT_EQ(documentMenu->GetMenuLabel(6), "&Window");
}

// Both Audio menus as the person sees them, built from the commands' table: the items in their
// order with their texts, and the help topic of each.
TEST_F(FrameBarsTest, TheAudioMenusHoldTheirCommandsInOrderWithTheirHelp) {
  const struct {
    UINT id;
    const char* text;
    int help;
  } expected[] = {
      {ID_AUDIO_AMPLIFY, "&Amplify...", 40},
      {ID_AUDIO_EXTRACT, "E&xtract...", 42},
      {ID_AUDIO_FADE, "&Fade...", 43},
      {ID_AUDIO_FIND_CLIPPING, "Find &Clipping...", 44},
      {ID_AUDIO_FORMAT, "F&ormat...", 45},
      {ID_AUDIO_GENERATE, "&Generate...", 46},
      {ID_AUDIO_INSERT_CHANNEL, "Insert C&hannel...", 47},
      {ID_AUDIO_INVERT, "&Invert", 48},
      {ID_AUDIO_NORMALIZE, "&Normalize...", 49},
      {ID_AUDIO_PEAK_STATS, "&Peak Statistics...", 50},
      {ID_AUDIO_RESAMPLE, "R&esample...", 51},
      {ID_AUDIO_REVERSE, "&Reverse", 52},
      {ID_AUDIO_RMS_STATISTICS, "R&MS Statistics...", 53},
      {ID_AUDIO_SPEAKERS, "Spea&kers...", 54},
      {ID_AUDIO_SPECTRUM, "&Spectrum...", 55},
      {ID_AUDIO_SWAP_CHANNELS, "S&wap Channels", 56},
  };
  wxMenuBar* documentMenu = Frame().GetDocumentMenu();
  ASSERT_TRUE(documentMenu);
  ASSERT_EQ(documentMenu->GetMenuLabel(4), "&Audio");
  const wxMenu* audio = documentMenu->GetMenu(4);
  ASSERT_EQ(audio->GetMenuItemCount(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].text);
    const wxMenuItem* item = audio->FindItemByPosition(i);
    EXPECT_EQ(item->GetId(), ui::WxIdFromCommand(expected[i].id));
    EXPECT_EQ(item->GetItemLabel(), expected[i].text);
    EXPECT_EQ(HelpTopicOf(expected[i].id), expected[i].help);
  }

  // Without a document the Audio menu offers Generate alone.
  wxMenuBar* frameMenu = Frame().GetMenuBar();
  ASSERT_TRUE(frameMenu);
  ASSERT_NE(frameMenu, documentMenu);
  ASSERT_EQ(frameMenu->GetMenuLabel(4), "&Audio");
  const wxMenu* empty = frameMenu->GetMenu(4);
  ASSERT_EQ(empty->GetMenuItemCount(), 1u);
  EXPECT_EQ(empty->FindItemByPosition(0)->GetId(), ui::WxIdFromCommand(ID_AUDIO_GENERATE));
  EXPECT_EQ(empty->FindItemByPosition(0)->GetItemLabel(), "&Generate...");
}

}  // namespace
}  // namespace sondrix
