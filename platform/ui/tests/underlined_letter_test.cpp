// The letter a label or a menu title marks with '&': the one a person presses with Alt.
#include "underlined_letters.h"

#include <gtest/gtest.h>

namespace {

TEST(UnderlinedLetter, IsTheLetterAfterTheFirstSingleAmpersandInCapitals) {
  const struct {
    const char* text;
    char letter;
  } cases[] = {{"&Pause", 'P'},  {"S&ync playback", 'Y'}, {"R&&D", 0}, {"R&&&D", 'D'},
               {"Cancel", 0},    {"Trailing&", 0},        {"&&", 0},   {"", 0},
               {"Save &as", 'A'}};
  for (const auto& c : cases) EXPECT_EQ(ui::UnderlinedLetter(c.text), c.letter) << c.text;
}

}  // namespace
