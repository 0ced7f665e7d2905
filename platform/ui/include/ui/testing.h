// Helpers for windowed tests (run under Xvfb): start the window system in a test program, run
// the event loop until something happened, act inside a modal loop, click buttons as the user
// does, and save screenshots into the build tree.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CWnd;
class wxWindow;

namespace ui::testing {

// Starts wx with a plain application object and the UI thread's message hook, and reports the
// toolkit's problems (ui/toolkit_problems.h), which fail the running test in every windowed test
// program; false without a display. Call once per test program (StopGui at the end).
bool StartGui();
void StopGui();
// Runs the event loop until done() answers true; gives up (answering false) after maxMs so that
// a broken test fails instead of hanging. The bound is a safety net, not the thing tested.
bool RunUntil(const std::function<bool()>& done, int maxMs = 20000);
// Runs the event loop for about ms milliseconds (to let windows appear and paint).
void Spin(int ms);
// For a test's own loop, when it has nothing else to do: asks the toolkit for its idle time while
// destroyed windows wait for it. The toolkit deletes a destroyed top-level window only then, and
// keeps the last shown one on the screen until then; its own loop gets idle time from the next
// event, which may not come while a test waits. RunUntil and ui_test's waits call it.
void IdleForDestroyedWindows();
// Runs fn from the event loop that is running next (for example inside DoModal's loop).
void RunSoon(std::function<void()> fn);
// Presses the button (or check box / radio button) with the id in the window as a click would:
// the window gets WM_COMMAND with BN_CLICKED.
bool ClickButton(CWnd* window, int id);
// Types text into the edit with the id (replacing its text).
bool SetText(CWnd* window, int id, const std::string& text);
// Where the screenshot `name` goes: <screenshot folder>/<name>.png. The folder is
// $TARVIX_SCREENSHOT_DIR, else "screenshots" next to the program folder.
std::string ScreenshotPath(const std::string& name);
// Saves a PNG of the window as <screenshot folder>/<name>.png and answers the path (empty on
// failure). The folder is $TARVIX_SCREENSHOT_DIR, else "screenshots" next to the program folder.
std::string Screenshot(wxWindow* window, const std::string& name);
std::string Screenshot(CWnd* window, const std::string& name);
// The smallest screen area holding all the windows (a window and those docked to it).
std::string ScreenshotOfWindows(const std::vector<CWnd*>& windows, const std::string& name);

}  // namespace ui::testing
