/*
 * Turns numbers into text, either in a fixed C-locale form or with the decimal and thousands
 * separators of a system locale. A CNumberFormat reads its separators once, in Load, when it is
 * constructed, so a later change of locale does not reach an existing object. Both Format
 * overloads begin with plain digits, take the sign off, group the integer part and put the sign
 * back. FormatByteSize scales by 1024 and passes its shortened value through Format.
 */
#include "sondrix/NumberFormat.h"

#include <charconv>
#include <climits>
#include <iterator>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace sondrix {

namespace {

// The number in the C locale's form: digits, '.' and a leading '-'.
std::string PlainFixed(double value, int precision) {
  char buffer[512];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  // The largest double has 309 integer digits, so the buffer runs out only at a precision beyond
  // roughly 200; the text is then "0".
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  std::string text = PlainFixed(value, decimals < 0 ? 0 : decimals);
  // -0.001 rounds to a zero that keeps its sign; a zero has none.
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

CNumberFormat::CNumberFormat() {
  Load("");
}

CNumberFormat::CNumberFormat(const std::string& localeName) {
  Load(localeName.c_str());
}

void CNumberFormat::Load(const char* localeName) {
  locale_t locale = ::newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
  // On failure the members keep the values they had before the call.
  if (!locale) return;
  // localeconv reads the calling thread's locale: switch to it for the call only.
  locale_t previous = ::uselocale(locale);
  const lconv* conv = std::localeconv();
  // conv points into locale data, so everything needed is taken from it before the locale is
  // switched back and freed.
  m_decimalSep = conv->decimal_point && *conv->decimal_point ? conv->decimal_point : ".";
  m_thousandSep = conv->thousands_sep ? conv->thousands_sep : "";
  const char* grouping = conv->grouping;
  // Only the first group size is kept and it repeats through the whole number. 0 stands for no
  // grouping, which an empty list or CHAR_MAX asks for.
  m_grouping = grouping && *grouping > 0 && *grouping != CHAR_MAX ? *grouping : 0;
  ::uselocale(previous);
  ::freelocale(locale);
}

std::string CNumberFormat::Group(const std::string& digits) const {
  if (m_grouping <= 0 || m_thousandSep.empty()) return digits;
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // n - i digits are still to come, so groups are counted from the right: 1234567 in threes gets
    // separators at i = 1 and i = 4. i > 0 prevents a leading separator for 123456.
    if (i > 0 && (n - i) % static_cast<size_t>(m_grouping) == 0) out += m_thousandSep;
    out += digits[i];
  }
  return out;
}

void CNumberFormat::Format(std::string& out, long long value) const {
  const std::string plain = std::to_string(value);
  // Group counts every character, so a sign left in would turn -123456 into "-,123,456".
  const bool negative = plain[0] == '-';
  out = (negative ? "-" : "") + Group(plain.substr(negative ? 1 : 0));
}

void CNumberFormat::Format(std::string& out, double value, int precision) const {
  if (precision < 0) precision = 0;
  const std::string plain = FormatFixed(value, precision);
  const bool negative = plain[0] == '-';
  const std::string body = plain.substr(negative ? 1 : 0);
  const size_t dot = body.find('.');
  // Without a dot, substr takes the whole body.
  std::string text = Group(body.substr(0, dot));
  if (dot != std::string::npos) text += m_decimalSep + body.substr(dot + 1);
  out = (negative ? "-" : "") + text;
}

void FormatByteSize(std::string& out, long long bytes) {
  FormatByteSize(out, bytes, CNumberFormat());
}

void FormatByteSize(std::string& out, long long bytes, const CNumberFormat& format) {
  if (bytes < 1024) {
    out = std::to_string(bytes) + " bytes";
    return;
  }
  static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1024.0;
  size_t unit = 0;
  // Moving on at 1000 rather than 1024 keeps the number to three integer digits: 1024000 bytes is
  // 1000 KB and becomes "0.97 MB".
  while (value >= 1000.0 && unit + 1 < std::size(units)) {
    value /= 1024.0;
    ++unit;
  }
  // Three significant digits, cut rather than rounded.
  const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
  const double scale = std::pow(10.0, decimals);
  // The small addition keeps a product that lands just under a whole number from losing its last
  // digit.
  const double cut = std::floor(value * scale + 1e-9) / scale;
  std::string number;
  format.Format(number, cut, decimals);
  out = number + " " + units[unit];
}

}  // namespace sondrix
