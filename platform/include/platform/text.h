// Text conversions at the boundaries the file formats fix. Inside the programs text is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 <-> UTF-16 code units. Invalid input is replaced by U+FFFD, never dropped silently.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// UTF-16 as bytes in a given byte order (no byte-order mark is added or expected).
std::string Utf8ToUtf16LeBytes(std::string_view utf8);
std::string Utf16LeBytesToUtf8(std::string_view bytes);
std::string Utf16BeBytesToUtf8(std::string_view bytes);

// "ANSI": an 8-bit code page through iconv. The default is Windows-1252; SetAnsiCodePage changes
// it for the whole process (for example "ISO-8859-2"). Characters the code page cannot hold
// become '?'.
void SetAnsiCodePage(const std::string& iconvName);
std::string GetAnsiCodePage();
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Length in bytes of the longest prefix of `utf8` that is at most `maxBytes` long and ends on a
// character boundary (so a cut never splits a character).
size_t Utf8PrefixLength(std::string_view utf8, size_t maxBytes);

// Compare "without regard to case" as the system does: simple case folding of each character
// (ASCII and Latin letters and the rest of the Basic Multilingual Plane that towlower knows).
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerUtf8(std::string_view s);
std::string ToUpperUtf8(std::string_view s);

// Whitespace trimming of ASCII blanks (space, tab, CR, LF, VT, FF).
std::string Trim(std::string_view s);

}  // namespace platform
