/*
 * Reduces a typed number to a dialable string in one pass: each UTF-8 sequence is decoded, dropped
 * if it is listed punctuation, otherwise lowercased and encoded again. Colons are settled last,
 * since that depends on the whole result.
 */
#include "controller/dial_number.h"

#include <algorithm>
#include <locale>

namespace {

// Characters missing here, such as '+', '*' and '#', stay in the number.
constexpr char32_t kRemoved[] = {
    U' ',      U'\x7F',   U'.',      U',',      U'-',      U'_',      U'(',      U')',
    U'{',      U'}',      U'[',      U']',      U'\'',     U'"',      U'\u2013', U';',
    U'\u3000', U'\uFF0E', U'\uFF0C', U'\uFF0D', U'\u2014', U'\uFF08', U'\uFF09', U'\uFF5B',
    U'\uFF5D', U'\u3010', U'\u3011', U'\u2019', U'\u2018', U'\u201C', U'\u201D'};

// Decodes one UTF-8 sequence at `i`; an invalid byte stands for itself.
char32_t Decode(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return c;
  }
  // The mask keeps the lead byte's payload bits: E2 80 93 starts as 2, then becomes 0x80 and
  // 0x2013, the en dash.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) {
      // Advances one byte only, so the byte that broke the sequence is decoded afresh.
      ++i;
      return c;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += extra + 1;
  return cp;
}

void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t Lower(char32_t cp) {
  if (cp < 0x80) return (cp >= U'A' && cp <= U'Z') ? cp + 32 : cp;
  // Built once, on the first non-ASCII character; without C.UTF-8 on the system the classic locale
  // serves instead of an exception.
  static const std::locale utf8 = [] {
    try {
      return std::locale("C.UTF-8");
    } catch (...) {
      return std::locale::classic();
    }
  }();
  const auto& ctype = std::use_facet<std::ctype<wchar_t>>(utf8);
  return static_cast<char32_t>(ctype.tolower(static_cast<wchar_t>(cp)));
}

}  // namespace

std::string CleanDialNumber(const std::string& number) {
  std::string out;
  for (size_t i = 0; i < number.size();) {
    char32_t cp = Decode(number, i);
    if (std::find(std::begin(kRemoved), std::end(kRemoved), cp) != std::end(kRemoved)) continue;
    Encode(Lower(cp), out);
  }
  // Runs after lowercasing, so "SIP:" counts too: "SIP:Bob@Host:5060" keeps both colons, while
  // "12:34" becomes "1234".
  if (out.find("sip:") == std::string::npos)
    out.erase(std::remove(out.begin(), out.end(), ':'), out.end());
  return out;
}
