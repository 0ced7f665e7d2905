#include "stalvin/command_line.h"

#include <gtest/gtest.h>

using stalvin::Command;
using stalvin::ParseCommand;

TEST(CommandLine, RecognisesOnlyTheToolsOwnForms) {
  struct Case {
    std::vector<std::string> args;
    Command expected;
  } cases[] = {
      {{"--start"}, Command::Start},
      {{"--install"}, Command::Install},
      {{"--delete"}, Command::Delete},
      {{"-start"}, Command::None},     // a single dash right before the word
      {{"--Start"}, Command::None},    // case-sensitive
      {{"start"}, Command::None},      // no dash at all
      {{"-x-start"}, Command::Start},  // other text between the dashes
      {{"---start"}, Command::None},   // the word is "-start"; the search resumes past its dash
      {{"--starts"}, Command::None},
      {{"--", "--start"}, Command::None},    // two dashes alone end the examination
      {{"-a-", "--start"}, Command::None},   // a trailing dash ends it too
      {{"-", "--delete"}, Command::Delete},  // a lone dash does not count
      {{"--bogus", "--delete", "--start"}, Command::Delete},  // first recognised wins
      {{}, Command::None},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(ParseCommand(c.args), c.expected) << joined;
  }
}
