// What the engine's error box shows for an error text.
#include "dialer/windows/status_check_text.h"

#include <gtest/gtest.h>

namespace dialer {
namespace {

TEST(StatusCheckText, TheError450001GetsHelpAnyOtherTheAccountHint) {
  const struct {
    std::string text;
    bool help;
  } cases[] = {
      {"Registration failed: 450001", true},         {"450001", true},
      {"code 4500011 from the proxy", true},  // found anywhere in the text
      {"Registration failed: 403 Forbidden", false}, {"", false},
  };
  for (const auto& c : cases) {
    const StatusCheckLines lines = LinesForError(c.text);
    EXPECT_EQ(lines.message, c.text);
    EXPECT_EQ(lines.showHelpButton, c.help) << c.text;
    EXPECT_EQ(lines.showRedLine, !c.help) << c.text;
    EXPECT_EQ(lines.redLine, c.help ? "" : "Please double check your SIP account settings!");
  }
}

}  // namespace
}  // namespace dialer
