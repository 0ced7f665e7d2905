// In a windowed test program, a problem the toolkit reports (a failed debug assertion of wx, a
// critical message of GTK or GLib) fails the test in which it happened, with its text: each one
// is a fault of ours or a call the toolkit refused, which a person would meet as a box that ends
// the program or as a window that is not what it should be.
#include "ui/toolkit_problems.h"

#include <gtest/gtest.h>

namespace {

const bool kFailingTests = [] {
  ui::SetProblemLog(
      [](const std::string& text) { ADD_FAILURE() << "The toolkit reported: " << text; });
  return true;
}();

}  // namespace
