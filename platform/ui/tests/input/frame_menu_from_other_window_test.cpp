// A frame's menus reached from another window of the program, as a wave editor's recorder window
// hands its Alt keys to the main window: Alt and a menu's letter (or F10) pressed in a window
// without an owner opens that menu of the frame, which the window manager makes the active
// window; Escape closes the menu and leaves the keyboard with the frame. Other Alt keys, and the
// letter of a greyed menu, leave everything as it was.
#include "input_windows.h"

#include "ui/frame.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <cctype>
#include <set>
#include <string>

namespace {

using input_test::CCountingDialog;

// A window without an owner that hands its Alt keys and F10 to the frame.
class CRecorderWindow : public CCountingDialog {
 public:
  explicit CRecorderWindow(CFrameWnd& frame)
      : CCountingDialog("Recorder", nullptr), m_frame(frame) {}
  bool PreTranslateKey(wxKeyEvent& event) override {
    const int code = event.GetKeyCode();
    const WORD vk = code == WXK_F10 ? VK_F10 : static_cast<WORD>(std::toupper(code & 0xff));
    const BYTE modifiers =
        static_cast<BYTE>((event.AltDown() ? FALT : 0) | (event.ControlDown() ? FCONTROL : 0) |
                          (event.ShiftDown() ? FSHIFT : 0));
    if (!event.AltDown() && code != WXK_F10) return false;
    return m_frame.OpenMenuForKey(vk, modifiers, static_cast<unsigned long>(event.GetTimestamp()));
  }

 private:
  CFrameWnd& m_frame;
};

class FrameMenuFromOtherWindow : public input_test::MainFrameTest {
 protected:
  FrameMenuFromOtherWindow() : MainFrameTest("Frame menus") {}
};

TEST_F(FrameMenuFromOtherWindow, AltAndAMenuLetterOpensTheFramesMenuAndActivatesTheFrame) {
  auto* bar = new wxMenuBar;
  auto* file = new wxMenu;
  file->Append(wxID_ANY, "&New");
  auto* edit = new wxMenu;
  edit->Append(wxID_ANY, "&Undo");
  auto* research = new wxMenu;  // its title marks no letter: "R&&D" shows "R&D"
  research->Append(wxID_ANY, "&Notes");
  auto* go = new wxMenu;
  go->Append(wxID_ANY, "&Back");
  bar->Append(file, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(research, "R&&D");
  bar->Append(go, "&Go");
  main.SetMenuBar(bar);
  bar->EnableTop(3, false);
  std::set<wxMenu*> open;
  main.GetWx()->Bind(wxEVT_MENU_OPEN, [&open](wxMenuEvent& e) {
    e.Skip();
    open.insert(e.GetMenu());
  });
  main.GetWx()->Bind(wxEVT_MENU_CLOSE, [&open](wxMenuEvent& e) {
    e.Skip();
    open.erase(e.GetMenu());
  });
  CRecorderWindow recorder(main);
  ASSERT_TRUE(recorder.Open());
  const unsigned long frameWindow = ui_test::XWindowOf(main.GetWx());
  const unsigned long recorderWindow = ui_test::XWindowOf(recorder.GetWx());
  const struct {
    const char* chord;
    wxMenu* menu;  // null: no menu opens
  } cases[] = {{"alt+f", file},    {"alt+e", edit},    {"F10", file},
               {"alt+d", nullptr}, {"alt+g", nullptr}, {"alt+q", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chord);
    // The person picks the recorder on the desktop's task list and clicks into its field.
    if (ui_test::ActiveWindow() != recorderWindow) {
      ASSERT_TRUE(ui_test::AskToActivate(recorderWindow));
    }
    ASSERT_TRUE(input_test::WaitActive(&recorder));
    input_test::ClickItem(input, &recorder, input_test::IDC_NAME);
    ASSERT_TRUE(input.Key(c.chord));
    ui_test::Settle(input);
    if (!c.menu) {
      EXPECT_TRUE(open.empty() && ui_test::ShownPopupMenus().empty()) << "a menu opened";
      EXPECT_EQ(ui_test::ActiveWindow(), recorderWindow) << "the recorder lost the keyboard";
      continue;
    }
    EXPECT_TRUE(ui_test::WaitFor([&] { return open.count(c.menu) != 0; })) << "no menu opened";
    EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == frameWindow; }))
        << "the frame did not become the active window";
    ASSERT_TRUE(input.Key("Escape"));
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] {
      return open.empty() && ui_test::ShownPopupMenus().empty();
    })) << "Escape did not close the menu";
    EXPECT_EQ(ui_test::ActiveWindow(), frameWindow) << "the keyboard left the frame";
    EXPECT_EQ(recorder.closed, 0) << "Escape reached the recorder";
  }
  recorder.DestroyWindow();
}

}  // namespace
