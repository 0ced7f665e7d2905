// Problems the toolkit reports while a program runs: a failed debug assertion of wx, which would
// otherwise show a box whose Stop button ends the program at once (losing unsaved work), and the
// critical messages of GTK and GLib (a call with arguments they refuse, which they then ignore).
#pragma once

#include <functional>
#include <string>

namespace ui {

// From now on a failed debug assertion of the toolkit is written to standard error and the
// program carries on; GTK's and GLib's messages are written there as before. Both are handed to
// the problem log as well. RunApplication and ui::testing::StartGui call it.
void ReportToolkitProblems();

// Where ReportToolkitProblems hands the text of each problem besides standard error: the
// program's log. It may be called on any thread.
void SetProblemLog(std::function<void(const std::string& text)> log);

// Hands `watch` every message of the toolkit in this process, each as the line it is written
// to standard error as: a failed assertion, each message of GLib, GDK and GTK
// ("<domain>-<LEVEL> **: <message>"), and, once wx runs, its log messages ("Debug: <message>"
// ...). For windowed test programs, which judge each line by the rule that judges a started
// program's output (test_support/toolkit_complaints.h). It may be called on any thread; set it
// before wx starts.
void WatchToolkitMessages(std::function<void(const std::string& line)> watch);

}  // namespace ui
