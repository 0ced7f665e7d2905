/*
 * Converts between navigation field texts and frame positions and applies an edited start, end or
 * length to the selection. ParseTime reads the text piece by piece with small scanners that share
 * one moving position, and the AcceptNav functions turn the resulting value into a selection whose
 * start and end stay in order. CNavFieldTexts remembers the last text of a field, so only a real
 * change is acted on.
 */
#include "sondrix/NavTime.h"

#include "sondrix/TimeFormat.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace sondrix {

namespace {

// The scanner's "%d" and "%lf" without the process locale: leading blanks skipped, an optional
// sign, the longest number; `pos` moves past it. False when no number starts there.
const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

bool ScanInt(const char*& pos, const char* end, int& value) {
  const char* p = SkipBlanks(pos, end);
  // from_chars takes no plus sign, so it is skipped here. In "+-5" it is left in place, which
  // makes the conversion fail instead of reading -5.
  if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-') ++p;
  const auto [next, error] = std::from_chars(p, end, value);
  // On failure neither pos nor value has changed, so the caller keeps its default and may try
  // something else at the same place.
  if (error != std::errc()) return false;
  pos = next;
  return true;
}

bool ScanDouble(const char*& pos, const char* end, double& value) {
  const char* p = SkipBlanks(pos, end);
  if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-') ++p;
  const auto [next, error] = std::from_chars(p, end, value);
  if (error != std::errc()) return false;
  pos = next;
  return true;
}

// Skips no blanks: in "1 :30" the colon is not found after the 1.
bool ScanLiteral(const char*& pos, const char* end, char literal) {
  if (pos >= end || *pos != literal) return false;
  ++pos;
  return true;
}

}  // namespace

std::string FormatNavTime(double frames, bool timeInFrames, double sampleRate) {
  if (timeInFrames) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", frames);
    return text;
  }
  // Written as a negation so that a NaN rate is refused along with zero and negative ones.
  if (!(sampleRate > 0)) return {};
  return FormatTime(frames / sampleRate);
}

// The first number is hours, so "1:30" is 5400 seconds. "1:02:03.5" reads 1, 2 and 3 and then ".5"
// as the fraction: 3723.5 seconds, or 164206350 frames at 44100 Hz. Text after the last field that
// converts is ignored.
bool ParseTime(const std::string& text, bool timeInFrames, double sampleRate, double& frames) {
  const char* pos = text.data();
  const char* end = pos + text.size();
  if (timeInFrames) return ScanDouble(pos, end, frames);
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  double fraction = 0;
  if (!ScanInt(pos, end, hours)) return false;
  // The later fields are optional: scanning stops at the first that does not convert.
  if (ScanLiteral(pos, end, ':') && ScanInt(pos, end, minutes) && ScanLiteral(pos, end, ':') &&
      ScanInt(pos, end, seconds))
    ScanDouble(pos, end, fraction);
  frames = sampleRate * ((static_cast<double>(hours) * 60 + minutes) * 60 + seconds + fraction);
  return true;
}

// With the length shown, a new start moves the whole selection: 100 to 300 with start 250 becomes
// 250 to 450. Otherwise the end stays, giving 250 to 300, and a start of 400 beyond it leaves an
// empty selection at 400.
NavSelection AcceptNavStart(double s, const NavSelection& current, bool showLength) {
  if (showLength) return {s, s + (current.end - current.start)};
  if (s < current.end) return {s, current.end};
  return {s, s};
}

// The value is a length when showLength is set: 50 turns 100 to 300 into 100 to 150. As an end
// position, 50 lies before the start and gives an empty selection at 50.
NavSelection AcceptNavEnd(double value, const NavSelection& current, bool showLength) {
  if (showLength) return {current.start, current.start + value};
  if (value >= current.start) return {current.start, value};
  return {value, value};
}

// Returns true only for a text that differs from the stored one, and stores it, so a second call
// with the same text gives false.
bool CNavFieldTexts::Take(Field field, const std::string& text) {
  if (m_texts[field] == text) return false;
  m_texts[field] = text;
  return true;
}

}  // namespace sondrix
