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
// the window runs.
INT_PTR RunMainWindow(CWinApp& app, CDialog& window, const std::function<void()>& steps,
                      const std::function<void()>& end);

}  // namespace ui_test
