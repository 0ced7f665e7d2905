// Numbers as the user reads them: digit grouping and separators of the user's locale. Only
// what is shown uses it; files and parsing keep the C locale's point.
#pragma once

#include <string>

namespace sondrix {

class CNumberFormat {
 public:
  // The user's locale (LC_ALL, LC_NUMERIC or LANG of the environment).
  CNumberFormat();
  // A named locale; the C locale's plain format when it is not installed.
  explicit CNumberFormat(const std::string& localeName);

  // 1234567 in an English locale: "1,234,567".
  void Format(std::string& out, long long value) const;
  // With `precision` fractional digits, rounded.
  void Format(std::string& out, double value, int precision) const;

  const std::string& DecimalSep() const { return m_decimalSep; }
  const std::string& ThousandSep() const { return m_thousandSep; }
  int Grouping() const { return m_grouping; }

 private:
  void Load(const char* localeName);
  std::string Group(const std::string& digits) const;

  int m_grouping = 0;  // digits per group; 0: no grouping
  std::string m_decimalSep = ".";
  std::string m_thousandSep;
};

// `value` with `decimals` fractional digits in the C locale's plain form ("-3.10"); a value that
// rounds to zero reads "0.00", never "-0.00".
std::string FormatFixed(double value, int decimals);

// A byte count as the desktop shows sizes: "512 bytes", "1.00 KB", "1.21 MB", "121 MB", three
// significant digits (cut, not rounded) with the user's decimal separator.
void FormatByteSize(std::string& out, long long bytes);
// The same with a given number format.
void FormatByteSize(std::string& out, long long bytes, const CNumberFormat& format);

}  // namespace sondrix
