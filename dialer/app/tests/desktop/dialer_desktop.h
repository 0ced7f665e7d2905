// What the dialer's tests on a desktop share: a private X server with openbox (its size and DPI
// from $TARVIX_TEST_SCREEN and $TARVIX_TEST_DPI), folders of their own, a campaign, a main window
// run as the program runs it, and the steps of a person's mouse and keyboard on its windows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialer/app/DialerDlg.h"
#include "dialer/foundation/contact_record.h"
#include "dialer/windows/popup_tile_layout.h"
#include "ui_test/activation_check.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"
#include "../campaign_database.h"

class wxGrid;
class wxTopLevelWindow;

namespace ui_test {
class ChildProgram;
}

namespace dialer::desktop_test {

// The desktop's size and DPI.
int ScreenWidth();
int ScreenHeight();
int Dpi();
// "1280x1024_96dpi": the suffix that keeps screenshots of the runs apart.
std::string ScreenTag();

// Writes a campaign of `contacts` into the documents folder; answers its path.
using ::dialer::testing::WriteCampaign;
foundation::ContactRecord Contact(const std::string& fname, const std::string& lname,
                                  const std::string& phone);

// Opens the campaign in a new main window, waits until the window manager has activated it and
// the rows are loaded, runs the steps inside its loop and then ends it.
void RunMainWindow(const std::string& campaign, const std::function<void(CDialerDlg&)>& steps);
// Makes a main window as the person's start of the program does, runs the steps inside its loop
// at once and then ends it.
void StartMainWindow(const std::function<void(CDialerDlg&)>& steps);

// The program's shown top-level window with the caption (the newest when several), or null.
wxTopLevelWindow* FindShownWindow(const std::string& caption);
// Waits until such a window is shown and active.
wxTopLevelWindow* WaitForActiveWindow(const std::string& caption);
bool WaitActive(CWnd* window);

// The screen rectangle of a grid cell (rows and columns of the wx grid, from 0).
ui_test::ScreenRect CellRect(wxGrid* grid, int row, int column);

// A person's steps: the middle of a control clicked, text typed into an edit after a click on
// it (replacing what it held), a window closed by its close box.
void Click(ui_test::RealInput& input, const ui_test::ScreenRect& area, int button = 1);
void ClickItem(ui_test::RealInput& input, CWnd* dialog, int id, int button = 1);
void TypeInto(ui_test::RealInput& input, CWnd* dialog, int id, const std::string& text);
void ClickCloseBox(ui_test::RealInput& input, wxWindow* window);
// A person drags the window by its title bar to the place the second of two tiled contact
// windows takes (again when the window manager missed the press); answers that place, none when
// the window did not get there.
std::optional<TileRect> DragToSecondTile(ui_test::RealInput& input, CWnd* window);
// A person's click into the main window, to leave the window they were in: on a cell of its grid
// that no other window covers and that is not the current cell (a click there would start its
// editor).
void ClickIntoMainWindow(ui_test::RealInput& input, CDialerDlg& dialog);

// Steps for the window with the caption, run inside its loop once it is shown and active: a
// modal dialog or a message box opened by a click runs its own loop, below which the test's
// code waits until it ends.
std::unique_ptr<ui_test::WhenReady> WhenShown(const std::string& caption,
                                              std::function<void(wxTopLevelWindow*)> steps);
// Clicks the item at `position` (separators count) of the next popup menu with the mouse as soon
// as it shows (a screenshot of it first, when named).
std::unique_ptr<ui_test::WhenReady> ClickMenuItemWhenShown(ui_test::RealInput& input, int position,
                                                           const std::string& screenshot = {});

// Another program: a small window captioned "Notebook" in the bottom right corner, above the
// others (or, with `aboveOthers` false, among them, as most programs' windows are), that writes
// every key it receives into `keysFile`. Starts it and waits until its window shows; answers the
// window, 0 when none showed.
unsigned long StartNotebook(ui_test::ChildProgram& notebook, const std::string& keysFile,
                            bool aboveOthers = true);
// What the file holds, empty when there is none.
std::string ReadFile(const std::string& path);

// Saves a screenshot of the window with its frame as "<name>_<ScreenTag()>".
void Screenshot(wxWindow* window, const std::string& name);

}  // namespace dialer::desktop_test
