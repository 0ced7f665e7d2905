#include "test_support/toolkit_complaints.h"

#include <regex>
#include <sstream>

namespace test_support {

namespace {

bool Has(const std::string& line, const char* part) {
  return line.find(part) != std::string::npos;
}

bool EndsWith(const std::string& line, const std::string& end) {
  return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
}

// wx writes its debug messages to standard error as "<time>: Debug: <message>" (the time in the
// locale's form, or none when time stamps are off). Other programs' lines that merely hold the
// word do not start so.
bool IsToolkitDebugMessage(const std::string& line) {
  static const std::regex shape(R"(^([0-9]{1,2}:[0-9]{2}:[0-9]{2}[^:]*: )?Debug: )");
  return std::regex_search(line, shape);
}

// Passed over: the critical message wx 3.2 causes itself when it shows a top-level window the
// kit does not watch (the kit keeps its own windows from it). wx realizes such a window at a
// placeholder size of 2 x 1 pixels before its first show, the window manager reports that size
// back, and laid out at it a menu bar cannot be given the width of its items. The kit tells this
// case by the window's state and says so at the end of the message (toolkit_problems.cpp in the
// kit); the same message from a control given less room than it needs still counts.
bool IsPlaceholderFirstShow(const std::string& line) {
  return Has(line, "gtk_distribute_natural_allocation: assertion 'extra_space >= 0' failed") &&
         EndsWith(line, " (a window laid out at its placeholder size before its first show)");
}

// Passed over: wx 3.2's note that a control lost a focus it had no record of. GTK tells a
// control of one change of focus once for each keyboard that takes events from the control's
// window (the core keyboard and, at times, the keyboards behind it, such as the X server's test
// keyboard), and wx takes each telling for a move of the focus: the second and later of those
// that take the focus away find its record already cleared. wx sets its record right at the
// next change of focus. Seen when the editor's generator opens again on the page and control
// it was left on.
bool IsRepeatedFocusLoss(const std::string& line) {
  return IsToolkitDebugMessage(line) && Has(line, " lost focus even though it didn't have it");
}

}  // namespace

bool IsToolkitComplaint(const std::string& line) {
  if (IsPlaceholderFirstShow(line) || IsRepeatedFocusLoss(line)) return false;
  return Has(line, "CRITICAL **") || Has(line, "Gtk-WARNING **") ||
         Has(line, "): assertion failed in ") || IsToolkitDebugMessage(line);
}

std::vector<std::string> ToolkitComplaints(const std::string& output) {
  std::vector<std::string> complaints;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (IsToolkitComplaint(line)) complaints.push_back(line);
  return complaints;
}

}  // namespace test_support
