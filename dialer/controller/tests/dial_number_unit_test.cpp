/*
 * Feeds raw dial strings to CleanDialNumber and compares the results, showing which marks are
 * dropped, that letters come out in lower case and that an empty string stays empty.
 */
#include <gtest/gtest.h>

#include "dialer/controller/dial_number.h"

using namespace dialer::controller;

// Colons survive in a sip address but not after other prefixes: "tel:555:12" gives "tel55512".
TEST(DialNumber, CleaningTable) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"+1 (555) 123-4567", "+15551234567"},
      {"555.123_45{6}[7]'\";,", "5551234567"},
      {"\u2013555\u3000\uFF08123\uFF09\u2014\u201C4\u201D\u2018\u2019\u3010\u3011\uFF0E\uFF0C\uFF0D"
       "\uFF5B\uFF5D",
       "5551234"},
      {"SIP:Alice", "sip:alice"},
      {"Sip:1002:5070", "sip:1002:5070"},
      {"tel:555:12", "tel55512"},
      {"\x7F"
       "12",
       "12"},
      {"\u00C9MILE", "\u00E9mile"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanDialNumber(c.in), c.out) << c.in;
}
