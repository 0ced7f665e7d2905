/*
 * Writes a spectrum table as tab-separated text with one row per frequency and one level column
 * per series, and proposes a file name for it. ExportSpectrumText gets its content from
 * FormatSpectrumText, whose numbers do not depend on the user's locale.
 */
#include "sondrix/FrequencyTableExport.h"

#include <charconv>
#include <fstream>

namespace sondrix {

namespace {

// "%f" as the C locale writes it: to_chars never looks at the user's locale.
std::string FormatFixed(double value) {
  // The largest double has 309 digits before the point; with sign, point and six decimals that is
  // 317 characters, so to_chars cannot run out of room.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string FormatSpectrumText(const SpectrumTable& table) {
  // An empty name list is read as one series, which also keeps the division below from dividing by
  // zero.
  const size_t series = table.SeriesNames.empty() ? 1 : table.SeriesNames.size();
  const size_t bins = table.Levels.size() / series;
  std::string text = "Frequency (Hz)";
  if (series == 1) {
    text += "\tLevel (dB)";
  } else {
    for (const std::string& name : table.SeriesNames) text += "\t" + name;
  }
  text += "\r\n";
  // Without a window size no frequency can be computed, so the text ends after its heading.
  if (table.WindowSize <= 0) return text;
  for (size_t b = 1; b < bins; ++b) {
    text += FormatFixed(b * table.SampleRate / table.WindowSize);
    for (size_t s = 0; s < series; ++s) text += "\t" + FormatFixed(table.Levels[s * bins + b]);
    text += "\r\n";
  }
  return text;
}

bool ExportSpectrumText(const std::string& path, const SpectrumTable& table) {
  // Binary mode keeps the "\r\n" line ends as they were built.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  const std::string text = FormatSpectrumText(table);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffered text, so a write error such as a full disk may show only now; the
  // result is therefore read afterwards.
  file.close();
  return !file.fail();
}

std::string ProposeSpectrumFileName(const std::string& documentTitle,
                                    const std::string& functionName, int windowSize) {
  std::string stem = documentTitle;
  const size_t dot = stem.rfind('.');
  // Cuts from the last dot but leaves a name that begins with its only dot whole. "take.1.wav"
  // with "Hann" and 1024 becomes "take.1 Hann=1024".
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  return stem + " " + functionName + "=" + std::to_string(windowSize);
}

}  // namespace sondrix
