/*
 * Converts text between UTF-8, UTF-16 and one process-wide ANSI code page, and compares,
 * case-maps, cuts and trims UTF-8 strings. The UTF conversions and the case functions go through
 * single code points: DecodeUtf8 or a pairing of UTF-16 units reads them, AppendUtf8 or
 * AppendUtf16 writes them, and malformed input turns into U+FFFD instead of an error. The ANSI
 * conversions use iconv with the code page name, which is shared by all threads under a mutex and
 * read afresh for each conversion; pure ASCII input skips both.
 */
#include "platform/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <locale.h>
#include <wctype.h>
#include <cwctype>
#include <mutex>
#include <stdexcept>

namespace platform {
namespace {

// Doubles as the decoder's signal for malformed input, so a caller that must tell the two apart
// has to look at the bytes, as IsValidUtf8 does.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for malformed input.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  // The caller guarantees i < s.size(). The cast matters where char is signed: a byte such as 0xC3
  // would otherwise be negative and pass the ASCII test wrongly.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  // The smallest code point that needs this sequence length; anything below it is an overlong
  // form. C0 80 decodes to 0, which is under 0x80, and is refused at the end.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size()) {
      i = j;
      return kReplacement;
    }
    const auto b = static_cast<unsigned char>(s[j]);
    if ((b & 0xC0) != 0x80) {
      // The byte that broke the sequence is not consumed, so the next call starts on it: C3 41
      // gives U+FFFD and then 'A'. At least the lead byte is always passed, so callers' loops end.
      i = j;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i = j;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Code points from 0x10000 up become a surrogate pair holding ten bits each: 0x1F600 less 0x10000
// is 0xF600, which gives 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Reads units through unitAt, so the same pairing logic serves strings and raw bytes of either
// byte order. A high surrogate without a low one after it becomes U+FFFD, and the unit that
// follows is still handled by itself.
template <typename Unit>
std::string Utf16UnitsToUtf8(size_t count, Unit unitAt) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    char32_t u = unitAt(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < count) {
        char32_t lo = unitAt(i + 1);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
          ++i;
          continue;
        }
      }
      AppendUtf8(out, kReplacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// Guards g_ansiCodePage, which any thread may read or replace.
std::mutex g_ansiMutex;
std::string g_ansiCodePage = "WINDOWS-1252";

// Lets iconv run until it stops, repairs the cause and resumes where it left inPtr: a full buffer
// is doubled, an input character it cannot convert is replaced by `fallback`. A fallback of 0
// means U+FFFD written as UTF-8, so it suits only a UTF-8 target. Throws when iconv does not offer
// the conversion.
std::string Iconv(std::string_view in, const char* to, const char* from, char fallback) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      // resize() may move the buffer, so the write position is carried over as an offset and the
      // pointer rebuilt from it.
      size_t used = static_cast<size_t>(outPtr - out.data());
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: emit the fallback and skip one input character.
    if (outLeft < 4) {
      // The replacement is written without going through iconv, so room for it (three bytes for
      // U+FFFD) has to be made here first.
      size_t used = static_cast<size_t>(outPtr - out.data());
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
    }
    // From UTF-8 the whole character is skipped, so a three-byte character missing from the code
    // page yields one '?', not three. Any other source moves on by a single byte.
    size_t skip = 1;
    if (std::string_view(from) == "UTF-8") {
      size_t pos = static_cast<size_t>(inPtr - in.data());
      size_t next = pos;
      DecodeUtf8(in, next);
      skip = next - pos;
    }
    inPtr += skip;
    inLeft -= std::min(skip, inLeft);
    if (fallback == 0) {
      std::string rep;
      AppendUtf8(rep, kReplacement);
      for (char c : rep) {
        *outPtr++ = c;
        --outLeft;
      }
    } else {
      *outPtr++ = fallback;
      --outLeft;
    }
  }
  out.resize(static_cast<size_t>(outPtr - out.data()));
  iconv_close(cd);
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) AppendUtf16(out, DecodeUtf8(utf8, i));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  return Utf16UnitsToUtf8(utf16.size(), [&](size_t i) { return static_cast<char32_t>(utf16[i]); });
}

std::string Utf8ToUtf16LeBytes(std::string_view utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  std::string out;
  out.reserve(units.size() * 2);
  for (char16_t u : units) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string Utf16LeBytesToUtf8(std::string_view bytes) {
  // Halving the size drops an odd last byte. The unsigned casts keep a byte of 0x80 or more from
  // spreading its sign bit over the rest of the unit.
  return Utf16UnitsToUtf8(bytes.size() / 2, [&](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  });
}

std::string Utf16BeBytesToUtf8(std::string_view bytes) {
  return Utf16UnitsToUtf8(bytes.size() / 2, [&](size_t i) {
    return static_cast<char32_t>((static_cast<unsigned char>(bytes[2 * i]) << 8) |
                                 static_cast<unsigned char>(bytes[2 * i + 1]));
  });
}

void SetAnsiCodePage(const std::string& iconvName) {
  // The trial conversion comes before the store, so an unknown name throws and leaves the current
  // code page in force.
  iconv_t cd = iconv_open("UTF-8", iconvName.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::invalid_argument("unknown code page: " + iconvName);
  iconv_close(cd);
  std::lock_guard lock(g_ansiMutex);
  g_ansiCodePage = iconvName;
}

std::string GetAnsiCodePage() {
  std::lock_guard lock(g_ansiMutex);
  // Returns a copy made under the lock, so a caller's name stays intact while another thread sets
  // a new one.
  return g_ansiCodePage;
}

std::string AnsiToUtf8(std::string_view ansi) {
  // Bytes below 0x80 are taken to mean the same in the code page as in UTF-8, so such text is
  // returned as it is.
  bool ascii = true;
  for (char c : ansi)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return std::string(ansi);
  return Iconv(ansi, "UTF-8", GetAnsiCodePage().c_str(), 0);
}

std::string Utf8ToAnsi(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return std::string(utf8);
  // The temporary string behind c_str() lives until the end of this full expression, so the name
  // outlasts the Iconv call.
  return Iconv(utf8, GetAnsiCodePage().c_str(), "UTF-8", '?');
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // The start is kept because malformed input can also span three bytes: ED A0 80, an encoded
    // surrogate, decodes to U+FFFD but fails the byte comparison.
    size_t start = i;
    char32_t cp = DecodeUtf8(bytes, i);
    if (cp == kReplacement) {
      // A literal U+FFFD (EF BF BD) is valid.
      if (!(i - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) return false;
    }
  }
  return true;
}

size_t Utf8PrefixLength(std::string_view utf8, size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8.size();
  // utf8[n] is the first byte left out, and is in range because the text is longer than maxBytes.
  // For 'a' followed by C3 A9 and a limit of 2, utf8[2] is a continuation byte, so the result is
  // 1.
  size_t n = maxBytes;
  // Step back over continuation bytes so the cut lands before a lead byte.
  while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  return n;
}

namespace {
// Case mapping must not depend on the process locale (a program that never calls setlocale runs in
// "C", where only ASCII letters have cases), so it uses a UTF-8 locale object of its own.
locale_t CaseLocale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // Without a C.UTF-8 locale only ASCII letters change case; other characters pass through
    // unchanged.
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return loc;
}
char32_t FoldLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), CaseLocale()));
}
char32_t FoldUpper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), CaseLocale()));
}
}  // namespace

// Orders by lower-cased code points, not by a language's sorting rules, and a string that is a
// prefix of the other comes first: "abc" against "ABCD" gives -1. Each side has its own index
// since matching letters may differ in encoded length. Malformed sequences all compare as U+FFFD.
int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = FoldLower(DecodeUtf8(a, i));
    char32_t cb = FoldLower(DecodeUtf8(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return CompareNoCase(a, b) == 0;
}

// The result may differ in length from the input: a stray byte, for one, grows into the three
// bytes of U+FFFD.
std::string ToLowerUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) AppendUtf8(out, FoldLower(DecodeUtf8(s, i)));
  return out;
}

std::string ToUpperUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) AppendUtf8(out, FoldUpper(DecodeUtf8(s, i)));
  return out;
}

std::string Trim(std::string_view s) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  // Bytewise trimming cannot split a character, as the bytes of multi-byte UTF-8 sequences are all
  // 0x80 or above. All-blank text ends with b == e and gives an empty string.
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace platform
