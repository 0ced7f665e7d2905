// Menu items and tools of a frame take their state from the commands' handlers: a command that
// nothing in the frame's command chain handles is greyed out, one whose update handler says so
// too, and a check an update handler gives shows on a plain tool (pressed) and on a plain menu
// item (checked), as a person sees them. Whether something handles a command is asked of the
// routing that carries it out, so every handler it reaches counts, and a submenu's item is never
// greyed. A key of the frame's table does what its menu item does: nothing for a greyed command.
#include "input_windows.h"

#include "ui/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include <wx/artprov.h>
#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace {

constexpr UINT kHandled = 33001;
constexpr UINT kUnhandled = 33002;
constexpr UINT kGreyed = 33003;
constexpr UINT kLoop = 33004;
constexpr UINT kRecord = 33005;

class CTransportFrame : public CFrameWnd {
 public:
  int OnCreate() override {
    MapCmdFn(kHandled, [this] { ++handled; });
    MapCmdFn(kGreyed, [this] { ++greyedRuns; });
    MapUpdateFn(kGreyed, [](CCmdUI* ui) { ui->Enable(FALSE); });
    MapCmdFn(kLoop, [this] { loop = !loop; });
    MapUpdateFn(kLoop, [this](CCmdUI* ui) { ui->SetCheck(loop ? 1 : 0); });
    MapCmdFn(kRecord, [this] { recording = !recording; });
    MapUpdateFn(kRecord, [this](CCmdUI* ui) { ui->SetCheck(recording ? 1 : 0); });

    m_tools = new wxAuiToolBar(m_wx, wxID_ANY);
    auto* menu = new wxMenu;
    for (UINT id : {kHandled, kUnhandled, kGreyed, kLoop, kRecord}) {
      const int item = ui::WxIdFromCommand(id);
      m_tools->AddTool(item, wxString(), wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_TOOLBAR),
                       wxString::Format("Command %u", id));
      menu->Append(item, wxString::Format("Command %u", id));
    }
    m_tools->Realize();
    m_aui->AddPane(m_tools, wxAuiPaneInfo().Name("Tools").ToolbarPane().Top());
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Transport");
    SetMenuBar(bar);
    return 0;
  }
  wxAuiToolBar* Tools() const { return m_tools; }
  wxMenuItem* Item(UINT id) const { return GetMenuBar()->FindItem(ui::WxIdFromCommand(id)); }

  bool loop = true;
  bool recording = false;
  int handled = 0;
  int greyedRuns = 0;  // the greyed command's handler ran: nothing may run it

 private:
  wxAuiToolBar* m_tools = nullptr;
};

TEST(CommandStates, ItemsWithoutAHandlerAreGreyedAndUpdateChecksShow) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  CTransportFrame frame;
  ASSERT_TRUE(frame.CreateFrame("Transport", CSize(500, 300)));
  frame.ShowWindow(SW_SHOW);
  ASSERT_TRUE(input_test::WaitActive(&frame));

  struct Expected {
    UINT id;
    bool enabled;
    bool checked;
  };
  const Expected states[] = {{kHandled, true, false},
                             {kUnhandled, false, false},
                             {kGreyed, false, false},
                             {kLoop, true, true},
                             {kRecord, true, false}};
  wxAuiToolBar* tools = frame.Tools();
  // A click on a tool runs its command; the tool bar then shows every command's state.
  const auto clickTool = [&](UINT id) {
    const wxRect r = tools->GetToolRect(ui::WxIdFromCommand(id));
    const ui_test::ScreenRect bar = ui_test::ScreenRectOf(tools);
    input.MoveTo(bar.x + r.x + r.width / 2, bar.y + r.y + r.height / 2);
    ui_test::Settle(input);
    input.Click(bar.x + r.x + r.width / 2, bar.y + r.y + r.height / 2);
    ui_test::Settle(input);
  };
  // The docking manager lays the bar out once the frame is shown.
  ASSERT_TRUE(ui_test::WaitFor([&] {
    return tools->GetToolFits(ui::WxIdFromCommand(kHandled)) &&
           tools->GetToolFits(ui::WxIdFromCommand(kRecord));
  }));
  clickTool(kHandled);
  EXPECT_EQ(frame.handled, 1);
  for (const Expected& e : states) {
    const int item = ui::WxIdFromCommand(e.id);
    EXPECT_EQ(tools->GetToolEnabled(item), e.enabled) << "tool " << e.id;
    EXPECT_EQ(tools->GetToolToggled(item), e.checked) << "tool " << e.id;
  }
  // Record, clicked, is pressed while recording; a greyed tool does nothing.
  clickTool(kRecord);
  EXPECT_TRUE(frame.recording);
  EXPECT_TRUE(tools->GetToolToggled(ui::WxIdFromCommand(kRecord)))
      << "the Record tool does not look pressed while recording";
  ui_test::SaveScreenshot(ui_test::FrameRectOf(frame.GetWx()), "command_states_tools");

  // The menu, opened from the keyboard, shows the same states.
  input.Key("alt+t");
  ui_test::Settle(input);
  const auto menuMatches = [&] {
    wxMenuItem* record = frame.Item(kRecord);
    wxMenuItem* loop = frame.Item(kLoop);
    return record && loop && record->IsCheckable() && record->IsChecked() && loop->IsCheckable() &&
           loop->IsChecked() && !frame.Item(kUnhandled)->IsEnabled() &&
           !frame.Item(kGreyed)->IsEnabled() && frame.Item(kHandled)->IsEnabled();
  };
  EXPECT_TRUE(ui_test::WaitFor(menuMatches, 3000)) << "the menu does not show the commands' states";
  ui_test::SaveScreenshot(ui_test::ScreenRect{0, 0, 1280, 1024}, "command_states_menu");
  input.Key("Escape");
  ui_test::Settle(input);
  EXPECT_FALSE(frame.Item(kHandled)->IsCheckable()) << "an item never checked became a check item";
  frame.DestroyWindow();
  ui::testing::Spin(50);
}

// A key of a command whose menu item is greyed does nothing, as the item does; the key of an
// enabled command runs it. Each greyed key is pressed before an enabled one, whose run shows that
// the keys before it were handled.
TEST(CommandStates, AKeyOfAGreyedCommandDoesNothing) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  CTransportFrame frame;
  ASSERT_TRUE(frame.CreateFrame("Transport keys", CSize(500, 300)));
  frame.SetAccelerators({{FVIRTKEY | FCONTROL, 'G', static_cast<WORD>(kGreyed)},
                         {FVIRTKEY | FSHIFT, VK_DELETE, static_cast<WORD>(kGreyed)},
                         {FVIRTKEY | FCONTROL, 'H', static_cast<WORD>(kHandled)}});
  frame.ShowWindow(SW_SHOW);
  ASSERT_TRUE(input_test::WaitActive(&frame));
  for (const char* greyedKey : {"ctrl+g", "shift+Delete"}) {
    SCOPED_TRACE(greyedKey);
    const int handledBefore = frame.handled;
    input.Key(greyedKey);
    input.Key("ctrl+h");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return frame.handled == handledBefore + 1; }))
        << "the key of an enabled command did not run it";
    EXPECT_EQ(frame.greyedRuns, 0) << "the key of a greyed command ran it";
  }
  frame.DestroyWindow();
  ui::testing::Spin(50);
}

constexpr UINT kRewind = 33006;      // taken by the frame's own OnCmdMsg
constexpr UINT kBarCommand = 33007;  // taken by a stage the frame adds to its routing
constexpr UINT kFirstMarker = 33010;
constexpr UINT kLastMarker = 33019;  // taken by a range handler of the frame's message map
constexpr UINT kNobodys = 33020;     // taken by nothing

// A frame whose commands are taken at every stage of its routing, with a submenu that holds
// them: Go > More > Rewind, Bar, Marker, Nothing.
class CRoutingFrame : public CFrameWnd {
 public:
  int OnCreate() override {
    MapCommandRange(kFirstMarker, kLastMarker, &CRoutingFrame::OnMarker);
    auto* more = new wxMenu;
    more->Append(ui::WxIdFromCommand(kRewind), "&Rewind");
    more->Append(ui::WxIdFromCommand(kBarCommand), "&Bar");
    more->Append(ui::WxIdFromCommand(kFirstMarker + 2), "&Marker");
    more->Append(ui::WxIdFromCommand(kNobodys), "&Nothing");
    auto* go = new wxMenu;
    m_moreItem = go->AppendSubMenu(more, "&More");
    auto* bar = new wxMenuBar;
    bar->Append(go, "&Go");
    SetMenuBar(bar);
    m_wx->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
      e.Skip();
      opened.insert(e.GetMenu());
    });
    return 0;
  }
  BOOL OnCmdMsg(UINT id, CmdRoute route) override {
    if (id != kRewind) return CFrameWnd::OnCmdMsg(id, route);
    if (route == CmdRoute::Run) ++rewound;
    return TRUE;
  }
  BOOL RouteCommand(UINT id, CmdRoute route) override {
    if (id != kBarCommand) return CFrameWnd::RouteCommand(id, route);
    if (route == CmdRoute::Run) ++barCommands;
    return TRUE;
  }
  void OnMarker(UINT id) { markers.push_back(id); }
  wxMenuItem* Item(UINT id) const { return GetMenuBar()->FindItem(ui::WxIdFromCommand(id)); }

  wxMenuItem* m_moreItem = nullptr;
  std::set<wxMenu*> opened;
  int rewound = 0;
  int barCommands = 0;
  std::vector<UINT> markers;
};

TEST(CommandStates, EveryStageOfTheRoutingCountsAndASubmenuIsNeverGreyed) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  CRoutingFrame frame;
  ASSERT_TRUE(frame.CreateFrame("Routing", CSize(500, 300)));
  frame.ShowWindow(SW_SHOW);
  ASSERT_TRUE(input_test::WaitActive(&frame));
  wxMenu* go = frame.GetMenuBar()->GetMenu(0);
  wxMenu* more = frame.m_moreItem->GetSubMenu();

  // Go > More from the keyboard, as a person reaches a submenu: its item's letter opens it.
  const auto openMore = [&] {
    frame.opened.clear();
    input.Key("alt+g");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return frame.opened.count(go) != 0; }))
        << "the Go menu did not open";
    input.Key("m");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return frame.opened.count(more) != 0; }))
        << "More cannot be opened: its item is greyed";
  };
  openMore();
  EXPECT_TRUE(frame.m_moreItem->IsEnabled());
  struct Expected {
    UINT id;
    bool enabled;
  };
  for (const Expected& e : {Expected{kRewind, true}, Expected{kBarCommand, true},
                            Expected{kFirstMarker + 2, true}, Expected{kNobodys, false}})
    EXPECT_EQ(frame.Item(e.id)->IsEnabled(), e.enabled) << "command " << e.id;
  ui_test::SaveScreenshot(ui_test::ScreenRect{0, 0, 1280, 1024}, "command_states_submenu");
  // Asking whether each would be taken ran none of them.
  EXPECT_EQ(frame.rewound, 0);
  EXPECT_EQ(frame.barCommands, 0);
  EXPECT_TRUE(frame.markers.empty());

  // Each chosen by its letter runs where the routing takes it, once.
  input.Key("r");
  ui_test::Settle(input);
  EXPECT_TRUE(ui_test::WaitFor([&] { return frame.rewound == 1; }));
  openMore();
  input.Key("b");
  ui_test::Settle(input);
  EXPECT_TRUE(ui_test::WaitFor([&] { return frame.barCommands == 1; }));
  openMore();
  input.Key("m");
  ui_test::Settle(input);
  EXPECT_TRUE(ui_test::WaitFor([&] { return frame.markers.size() == 1; }));
  EXPECT_EQ(frame.markers, std::vector<UINT>{kFirstMarker + 2});
  EXPECT_EQ(frame.rewound, 1);
  EXPECT_EQ(frame.barCommands, 1);
  frame.DestroyWindow();
  ui::testing::Spin(50);
}

}  // namespace
