// Problems the toolkit reports while a program runs: a failed debug assertion of wx, which would
// otherwise show a box whose Stop button ends the program at once (losing unsaved work), and the
// critical messages of GTK and GLib (a call with arguments they refuse, which they then ignore).
#pragma once

#include <functional>
#include <string>

namespace ui {

// From now on a failed debug assertion of the toolkit is written to standard error and the
// program carries on; GTK's and GLib's critical messages are written there as before. Both are
// handed to the problem log as well. RunApplication and ui::testing::StartGui call it.
void ReportToolkitProblems();

// Where ReportToolkitProblems hands the text of each problem besides standard error: the
// program's log, or in a test program the running test, which then fails. It may be called on
// any thread.
void SetProblemLog(std::function<void(const std::string& text)> log);

}  // namespace ui
