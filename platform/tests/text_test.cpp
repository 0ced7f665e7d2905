/*
 * Checks the text helpers on UTF-8 given as escaped bytes: conversion to UTF-16 and the ANSI code
 * page and back, malformed input, caseless comparison, and cutting at character borders. The tests
 * are independent, except that the code page outlasts a call and has to be put back.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Text, Utf16RoundTripsIncludingSurrogatePairs) {
  const std::string s = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
  std::u16string u = Utf8ToUtf16(s);
  // Three characters take one unit each and the emoji takes two. For U+1F600, 0xF600 remains after
  // subtracting 0x10000; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
  ASSERT_EQ(u.size(), 5u);
  EXPECT_EQ(u[3], 0xD83D);
  EXPECT_EQ(u[4], 0xDE00);
  EXPECT_EQ(Utf16ToUtf8(u), s);
  std::string le = Utf8ToUtf16LeBytes(s);
  // The explicit length keeps the zero byte, which would otherwise end the literal.
  EXPECT_EQ(le.substr(0, 2), std::string("A\0", 2));
  EXPECT_EQ(Utf16LeBytesToUtf8(le), s);
  std::string be;
  for (size_t i = 0; i < le.size(); i += 2) {
    be.push_back(le[i + 1]);
    be.push_back(le[i]);
  }
  EXPECT_EQ(Utf16BeBytesToUtf8(be), s);
}

TEST(Text, MalformedInputBecomesReplacementCharacter) {
  // The literal is split because b is a hex digit and would be read as part of the escape.
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xFF"
                                    "b")),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_FALSE(IsValidUtf8("\xC3"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // encoded surrogate
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD ok"));
}

TEST(Text, AnsiDefaultsToWindows1252AndCanChange) {
  EXPECT_EQ(GetAnsiCodePage(), "WINDOWS-1252");
  EXPECT_EQ(AnsiToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");  // € é
  EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC\xC3\xA9"), "\x80\xE9");
  EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "?");  // not in the code page
  SetAnsiCodePage("ISO-8859-2");
  EXPECT_EQ(AnsiToUtf8("\xA3"), "\xC5\x81");  // Ł
  // Restores the default that the first check of this test relies on when it is repeated in one
  // run.
  SetAnsiCodePage("WINDOWS-1252");
  EXPECT_THROW(SetAnsiCodePage("NO-SUCH-CODE-PAGE"), std::invalid_argument);
}

TEST(Text, CaseInsensitiveCompareCoversNonAscii) {
  EXPECT_TRUE(EqualsNoCase("TarvixDialer", "TARVIXDIALER"));
  EXPECT_TRUE(EqualsNoCase("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));  // Été / éTÉ
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
  EXPECT_EQ(ToUpperUtf8("stra\xC3\x9f"
                        "e \xC3\xA9"),
            "STRA\xC3\x9F"
            "E \xC3\x89");
}

TEST(Text, PrefixNeverSplitsACharacter) {
  const std::string s = "ab\xE2\x82\xAC";  // "ab€", 5 bytes
  EXPECT_EQ(Utf8PrefixLength(s, 10), 5u);
  EXPECT_EQ(Utf8PrefixLength(s, 5), 5u);
  // The euro sign fills bytes 2 to 4, so a limit of 4 would cut it and the prefix falls back to 2.
  EXPECT_EQ(Utf8PrefixLength(s, 4), 2u);
  EXPECT_EQ(Utf8PrefixLength(s, 3), 2u);
  EXPECT_EQ(Utf8PrefixLength(s, 0), 0u);
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
}
