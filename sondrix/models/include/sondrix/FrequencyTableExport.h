// The spectrum dialog's text export: one line per frequency bin with the level of each channel,
// tab-separated, numbers in the C locale whatever the user's locale, lines ending in CR LF.
#pragma once

#include <string>
#include <vector>

namespace sondrix {

struct SpectrumTable {
  double SampleRate = 0;
  int WindowSize = 0;
  // Levels in dB, one block of bins per series (channel c's block starts at c * bins).
  std::vector<double> Levels;
  // One name per series; one series is written with the plain "Level (dB)" header.
  std::vector<std::string> SeriesNames;
};

// The whole text: a header, then bins 1 to bins - 1 (the DC bin is left out).
std::string FormatSpectrumText(const SpectrumTable& table);
// Writes the text into `path` (created or truncated); false when the file cannot be written.
bool ExportSpectrumText(const std::string& path, const SpectrumTable& table);
// The proposed file name: "<title without extension> <function>=<size>".
std::string ProposeSpectrumFileName(const std::string& documentTitle,
                                    const std::string& functionName, int windowSize);

}  // namespace sondrix
