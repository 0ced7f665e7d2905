/*
 * Drives the dialer's windows on a desktop as a person would, with real mouse and keyboard input,
 * for the tests in this folder. One global test environment prepares folders, environment
 * variables and the desktop before the first test and takes them down after the last, so the tests
 * of a run share its folders and screen. The helpers first find a window, cell or menu item in
 * screen coordinates, then click or type there and let the input settle. Where a click opens a
 * menu or dialog with its own loop, the steps for it are set up before the click and run from
 * inside that loop.
 */
#include "dialer_desktop.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/grid.h>
#include <wx/toplevel.h>

#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"
#include "ui_test/window_handling.h"
#include "../main_window_fixture.h"

namespace dialer::desktop_test {

namespace fs = std::filesystem;

namespace {

// Every run has its own home, data and runtime folders, and a program folder without the
// companion programs (so that no test leaves one running), on its own desktop. A window of the
// dialer that takes the keyboard by itself fails the test in which it does (ActivationCheck).
class DialerDesktop : public ui_test::DesktopEnvironment {
 public:
  DialerDesktop() : DesktopEnvironment(1280, 1024, Activations::Checked) {}
  // The folders and variables come first, so that whatever the desktop's setup starts already sees
  // them. The dialog presenters go in last and, in TearDown, come out first, while the desktop
  // still stands.
  void SetUp() override {
    // mkdtemp replaces the six X's in this string itself, so the string has to be writable and
    // afterwards holds the real path. root_ gets a trailing slash because names are appended to it
    // directly.
    std::string pattern = (fs::temp_directory_path() / "tarvix-dialer-desktop-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
    for (const char* name : {"home", "runtime", "common", "program"}) {
      fs::create_directories(root_ + name);
    }
    CDialerDlg::SetProgramFolder(root_ + "program/");
    // The XDG specification wants the runtime folder open to its owner alone; a newly created
    // folder usually lets others read it.
    fs::permissions(root_ + "runtime", fs::perms::owner_all);
    setenv("HOME", (root_ + "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "runtime").c_str(), 1);
    setenv("TARVIX_COMMON_DATA", (root_ + "common/").c_str(), 1);
    // Values inherited from the person's session would win over the defaults below HOME and could
    // lead the program out of root_.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
      unsetenv(name);
    }
    DesktopEnvironment::SetUp();
    // The real message boxes, as the program has them.
    ui::InstallDialogPresenters();
  }
  void TearDown() override {
    ui::UninstallDialogPresenters();
    DesktopEnvironment::TearDown();
    // With an error code remove_all does not throw, so a file that can't be deleted does not fail
    // the run.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

 private:
  std::string root_;
};

// Registered during static initialization, before the tests run. GoogleTest owns the object and
// deletes it, so this pointer is only for looking at it.
DialerDesktop* const kDesktop =
    static_cast<DialerDesktop*>(::testing::AddGlobalTestEnvironment(new DialerDesktop));

}  // namespace

int ScreenWidth() {
  return kDesktop->Width();
}
int ScreenHeight() {
  return kDesktop->Height();
}
int Dpi() {
  return kDesktop->Dpi();
}
std::string ScreenTag() {
  return std::to_string(ScreenWidth()) + "x" + std::to_string(ScreenHeight()) + "_" +
         std::to_string(Dpi()) + "dpi";
}

foundation::ContactRecord Contact(const std::string& fname, const std::string& lname,
                                  const std::string& phone) {
  return testing::Contact(fname, lname, phone);
}

void RunMainWindow(const std::string& campaign, const std::function<void(CDialerDlg&)>& steps) {
  testing::RunMainWindowWith(campaign, steps);
}

void StartMainWindow(const std::function<void(CDialerDlg&)>& steps) {
  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  testing::RunMainWindow(
      dialog, [&] { steps(dialog); }, ui_test::StepsStart::AtOnce);
  // The data folder serves the whole run, so this file would otherwise still be there for the next
  // test. A missing file is no error here.
  fs::remove(platform::GetUserDataFolder() + "confserver.xml");
}

wxTopLevelWindow* FindShownWindow(const std::string& caption) {
  wxTopLevelWindow* found = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(w);
    // No break: wx appends new windows to its list, so with two of the same caption the later one
    // wins.
    if (top && top->IsShown() && top->GetTitle().utf8_string() == caption) found = top;
  }
  return found;
}

wxTopLevelWindow* WaitForActiveWindow(const std::string& caption) {
  wxTopLevelWindow* found = nullptr;
  ui_test::WaitFor([&] {
    found = FindShownWindow(caption);
    return found && found->IsActive() && ui_test::XWindowOf(found) != 0;
  });
  // After a timeout, found may still hold a window that is shown but not active; callers get null
  // for it.
  return found && found->IsActive() ? found : nullptr;
}

bool WaitActive(CWnd* window) {
  return ui_test::WaitFor([window] {
    // Looked up at each poll, since the window may not have been created when the wait begins.
    auto* top = window->GetWx() ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
    return top && top->IsShown() && top->IsActive();
  });
}

ui_test::ScreenRect CellRect(wxGrid* grid, int row, int column) {
  const ui_test::ScreenRect window = ui_test::ScreenRectOf(grid->GetGridWindow());
  const wxRect cell = grid->CellToRect(row, column);
  int x = 0, y = 0;
  // CellToRect ignores scrolling. A cell at y 500 in a grid scrolled down by 300 pixels lies 200
  // below the grid window's top; with that top at 150 the answer is 350. A cell scrolled out of
  // view still gets a rectangle, one outside the grid window.
  grid->CalcScrolledPosition(cell.x, cell.y, &x, &y);
  return {window.x + x, window.y + y, cell.width, cell.height};
}

void Click(ui_test::RealInput& input, const ui_test::ScreenRect& area, int button) {
  // A failed ASSERT leaves this helper only; the caller's next steps still run.
  ASSERT_FALSE(area.Empty()) << "nothing on the screen to click";
  input.Click(area.CentreX(), area.CentreY(), button);
  ui_test::Settle(input);
}

void ClickItem(ui_test::RealInput& input, CWnd* dialog, int id, int button) {
  const ui_test::ScreenRect r = ui_test::ScreenRectOfItem(dialog, id);
  ASSERT_FALSE(r.Empty()) << "item " << id << " is not on the screen";
  // A person clicks only what is in sight.
  ASSERT_FALSE(ui_test::CoveredAt(ui_test::XWindowOf(dialog->GetWx()), r.CentreX(), r.CentreY()))
      << "item " << id << " is under another window";
  Click(input, r, button);
}

void TypeInto(ui_test::RealInput& input, CWnd* dialog, int id, const std::string& text) {
  ClickItem(input, dialog, id);
  input.Key("ctrl+a");
  input.Type(text);
  ui_test::Settle(input);
}

void ClickCloseBox(ui_test::RealInput& input, wxWindow* window) {
  int x = 0, y = 0;
  ASSERT_TRUE(ui_test::CloseBoxOf(ui_test::XWindowOf(window), x, y));
  input.Click(x, y);
  ui_test::Settle(input);
}

void ClickIntoMainWindow(ui_test::RealInput& input, CDialerDlg& dialog) {
  wxGrid* grid = dialog.Grid().Grid();
  ASSERT_NE(grid, nullptr);
  const ui_test::ScreenRect shown = ui_test::ScreenRectOf(grid->GetGridWindow());
  const unsigned long main = ui_test::XWindowOf(dialog.GetWx());
  for (int row = 0; row < grid->GetNumberRows(); ++row) {
    for (int column = 0; column < grid->GetNumberCols(); ++column) {
      if (row == grid->GetGridCursorRow() && column == grid->GetGridCursorCol()) continue;
      const ui_test::ScreenRect cell = CellRect(grid, row, column);
      const int x = cell.CentreX(), y = cell.CentreY();
      // Only the centre has to be in sight, since that is where Click presses; a partly covered
      // cell will do.
      if (cell.Empty() || !shown.Contains(x, y) || ui_test::CoveredAt(main, x, y)) continue;
      Click(input, cell);
      EXPECT_FALSE(grid->IsCellEditControlShown());
      return;
    }
  }
  FAIL() << "other windows cover every cell of the main window's grid";
}

std::optional<TileRect> DragToSecondTile(ui_test::RealInput& input, CWnd* window) {
  CRect size;
  window->GetWindowRect(&size);
  const ui_test::ScreenRect work = ui_test::WorkArea();
  // The layout is asked with the window's present size, so the target follows the tiling rules
  // instead of fixed coordinates. Index 1 is the second tile.
  const TileRect aside = TileContactWindows(2, {work.x, work.y, work.width, work.height},
                                            size.Width(), size.Height())[1];
  if (!ui_test::DragFrameTo(input, ui_test::XWindowOf(window->GetWx()), aside.left, aside.top))
    return std::nullopt;
  return aside;
}

unsigned long StartNotebook(ui_test::ChildProgram& notebook, const std::string& keysFile,
                            bool aboveOthers) {
  // The last two are the window's left and top: 940 and 844 on a 1280 x 1024 screen.
  std::vector<std::string> argv{TARVIX_KEY_RECORDER, "Notebook", keysFile,
                                std::to_string(ScreenWidth() - 340),
                                std::to_string(ScreenHeight() - 180)};
  if (!aboveOthers) argv.push_back("normal");
  return ui_test::StartProgramWindow(notebook, argv, "Notebook");
}

std::string ReadFile(const std::string& path) {
  // A file that can't be opened yields no characters, hence the empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Screenshot(wxWindow* window, const std::string& name) {
  // The toolkit shows what it painted a little later.
  ui::testing::Spin(250);
  ui_test::SaveScreenshot(ui_test::FrameRectOf(window), name + "_" + ScreenTag());
}

std::unique_ptr<ui_test::WhenReady> WhenShown(const std::string& caption,
                                              std::function<void(wxTopLevelWindow*)> steps) {
  // Both functions run after this one has returned, so they hold their own copies of the caption
  // and steps. The window is looked up again for the steps instead of being kept from the check.
  return std::make_unique<ui_test::WhenReady>(
      [caption] {
        wxTopLevelWindow* window = FindShownWindow(caption);
        return window && window->IsActive() && ui_test::XWindowOf(window) != 0;
      },
      [caption, steps = std::move(steps)] { steps(FindShownWindow(caption)); });
}

std::unique_ptr<ui_test::WhenReady> ClickMenuItemWhenShown(ui_test::RealInput& input, int position,
                                                           const std::string& screenshot) {
  return std::make_unique<ui_test::WhenReady>(
      [position] {
        ui::PopupMenuSession* menu = ui::ActivePopupMenu();
        // A menu session can exist before its window or items have a size, and a click worked out
        // from an empty rectangle would miss the item.
        return menu && !ui_test::ScreenRectOf(menu->Window()).Empty() &&
               !menu->ItemRect(position).IsEmpty();
      },
      [&input, position, screenshot] {
        // The input is held by reference and must outlive the returned object.
        ui::PopupMenuSession* menu = ui::ActivePopupMenu();
        const ui_test::ScreenRect popup = ui_test::ScreenRectOf(menu->Window());
        // The item's rectangle is relative to the popup. With the popup at 400, 300 and an item at
        // 2, 24 of 150 x 22, the click goes to 452, 335.
        const wxRect item = menu->ItemRect(position);
        if (!screenshot.empty()) {
          ui::testing::Spin(250);
          ui_test::SaveScreenshot(popup, screenshot + "_" + ScreenTag());
        }
        // This runs inside the menu's own loop, which takes the click once this returns.
        input.Click(popup.x + item.x + item.width / 3, popup.y + item.y + item.height / 2);
      });
}

}  // namespace dialer::desktop_test
