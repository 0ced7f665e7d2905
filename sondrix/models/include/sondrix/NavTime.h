// The navigation bar's times without a window: how a frame position is written (clock time or
// frame number), how a typed time is read back, and what accepting a field does to the cursor or
// the selection. Texts never depend on the user's locale: the decimal point is always '.'.
#pragma once

#include <array>
#include <string>

namespace sondrix {

// A frame position as text: "%.0f" of the frames with `timeInFrames`; otherwise the clock time
// (h:mm:ss with the fraction's significant digits) at `sampleRate`; empty without a rate.
std::string FormatNavTime(double frames, bool timeInFrames, double sampleRate);

// Reads a time text into frames: with `timeInFrames` one floating-point number; otherwise hours,
// minutes, seconds and a fraction from the left ("h:m:s.f"), of which at least the hours must be
// there, so "90" is 90 hours and "0:1:30" is 90 seconds. False when nothing converts.
bool ParseTime(const std::string& text, bool timeInFrames, double sampleRate, double& frames);

struct NavSelection {
  double start;
  double end;
};

// A new selection start `s` typed into the start field, given the current selection: with the
// length shown the length is kept; otherwise a start past the end collapses the selection.
NavSelection AcceptNavStart(double s, const NavSelection& current, bool showLength);
// A value typed into the end field: a length with `showLength`, else an end; an end before the
// start collapses the selection onto it.
NavSelection AcceptNavEnd(double value, const NavSelection& current, bool showLength);

// The texts last written to or accepted from the three fields: a field is rewritten only when
// its text changes, and a typed text equal to the last one is no edit.
class CNavFieldTexts {
 public:
  enum Field { POSITION, START, END, FIELDS };

  // Stores `text` as the field's last text; true when it differs (the edit must be rewritten).
  bool Take(Field field, const std::string& text);
  const std::string& Get(Field field) const { return m_texts[field]; }
  void Clear() { m_texts = {}; }

 private:
  std::array<std::string, FIELDS> m_texts;
};

}  // namespace sondrix
