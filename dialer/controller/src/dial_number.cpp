/*
 * Reduces a typed number to what is dialled: lower-cases it, drops spaces, punctuation and their
 * full-width forms, then decides about colons. For example, "(010) 555-12" becomes "01055512".
 */
#include "dialer/controller/dial_number.h"

#include <algorithm>

#include "platform/text.h"

namespace dialer::controller {

namespace {

constexpr char16_t kRemoved[] = {
    u' ',      u'\x7F',   u'.',      u',',      u'-',      u'_',      u'(',      u')',
    u'{',      u'}',      u'[',      u']',      u'\'',     u'"',      u'\u2013', u';',
    u'\u3000', u'\uFF0E', u'\uFF0C', u'\uFF0D', u'\u2014', u'\uFF08', u'\uFF09', u'\uFF5B',
    u'\uFF5D', u'\u3010', u'\u3011', u'\u2019', u'\u2018', u'\u201C', u'\u201D'};

}  // namespace

std::string CleanDialNumber(const std::string& number) {
  // Every removed character is in the Basic Multilingual Plane, so UTF-16 units compare whole.
  std::u16string units = platform::Utf8ToUtf16(platform::ToLowerUtf8(number));
  std::erase_if(units, [](char16_t unit) {
    return std::find(std::begin(kRemoved), std::end(kRemoved), unit) != std::end(kRemoved);
  });
  std::string out = platform::Utf16ToUtf8(units);
  // Lower-casing came first, so "SIP:100" keeps its colon as "sip:100", while "tel:100" becomes
  // "tel100". Removing it earlier would destroy the prefix searched for here.
  if (out.find("sip:") == std::string::npos) std::erase(out, ':');
  return out;
}

}  // namespace dialer::controller
