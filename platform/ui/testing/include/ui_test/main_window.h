// A program's main window run by a test as the program runs it when the person starts it, on a
// desktop with a window manager.
#pragma once

#include <functional>

#include "ui/dialog.h"

class CWinApp;

namespace ui_test {

// Runs `window` modally as the program's main window: `app` is the running application object
// with the window as its main window, so a dialog or box that names no owner has the main window
// as its owner, as in the program; and the window's start is the program's start for the
// activation check. Once the window manager has made the window the active one (the test fails
// when it does not), `steps` run inside its loop; then, unless the steps ended the window, the
// test's code acts on it in the person's place with `end` (the person's File > Exit), which ends
// the loop. Answers what DoModal answers. The application object is the running one only while
// the window runs. The window's windows leave the screen with it (the test fails when one stays),
// so none stands in the next test's way.
//
// `StepsStart::AtOnce` runs the steps as soon as the loop runs, for a start where another window
// of the program rightly comes up over the main window and takes the keyboard.
enum class StepsStart { WhenActive, AtOnce };
INT_PTR RunMainWindow(CWinApp& app, CDialog& window, const std::function<void()>& steps,
                      const std::function<void()>& end, StepsStart start = StepsStart::WhenActive);

}  // namespace ui_test
