// A rich-text document without a window: paragraphs of styled runs, read from and written to RTF
// (the subset the call-script editor uses: fonts, sizes, colours, bold, italic, underline,
// strike-out, alignment, bullets and indents). The editor control converts between this and its
// own buffer, so the file format is tested without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dialer::controls {

struct RtfRunStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::string face;                     // empty: the document's default font
  int halfPoints = 0;                   // character height in half points; 0: the default
  std::optional<std::uint32_t> colour;  // 0x00BBGGRR; none: the automatic colour
  bool operator==(const RtfRunStyle&) const = default;
};

struct RtfRun {
  std::string text;  // UTF-8; tabs are '\t'
  RtfRunStyle style;
  bool operator==(const RtfRun&) const = default;
};

enum class RtfAlignment { kLeft = 1, kRight = 2, kCenter = 3, kJustify = 4 };

struct RtfParagraph {
  RtfAlignment alignment = RtfAlignment::kLeft;
  bool bullet = false;
  int leftTwips = 0;       // indent of every line
  int firstLineTwips = 0;  // first line's offset from leftTwips (negative: a hanging indent)
  std::vector<RtfRun> runs;
  bool operator==(const RtfParagraph&) const = default;
  std::string Text() const;
};

struct RtfDocument {
  std::vector<RtfParagraph> paragraphs;
  bool operator==(const RtfDocument&) const = default;
  // The text of every paragraph, joined by '\n'.
  std::string PlainText() const;
};

// Reads an RTF text. Groups the editor does not show (pictures, headers, style sheets, unknown
// "\*" destinations) are skipped; 8-bit escapes are read as Windows-1252, "\u" escapes as UTF-16.
// Anything that is not RTF at all (no "{\rtf" at the start) is taken as plain text, one paragraph
// per line. Never fails: damaged input gives what could be read.
RtfDocument ParseRtf(const std::string& text);

// Writes the document as RTF that word processors and the reader above accept. `defaultFace` is
// the font of runs without one.
std::string WriteRtf(const RtfDocument& document, const std::string& defaultFace = "Arial");

}  // namespace dialer::controls
