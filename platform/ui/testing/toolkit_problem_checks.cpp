// In a windowed test program, each complaint of the window kit or the toolkit fails the test in
// which it happened, with its text: the kit hands on every message of the toolkit, and the rule
// that judges a started program's output judges it (test_support/toolkit_complaints.h).
#include "test_support/toolkit_complaints.h"
#include "ui/toolkit_problems.h"

#include <gtest/gtest.h>

namespace {

const bool kFailingTests = [] {
  ui::WatchToolkitMessages([](const std::string& line) {
    if (test_support::IsToolkitComplaint(line)) ADD_FAILURE() << "The toolkit reported: " << line;
  });
  return true;
}();

}  // namespace
