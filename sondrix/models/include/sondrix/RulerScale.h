// The arithmetic of a ruler without a window: where the labelled and unlabelled ticks of a linear
// or logarithmic scale go, the spacing between them for a zoom, and the label texts (numbers in
// a chosen format, or times as h:mm:ss.fraction).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sondrix {

class CRulerScale {
 public:
  enum { UNIT_DECIMAL, UNIT_BINARY, UNIT_TIME, UNIT_LOG };
  enum { NF_FIXED, NF_EXPONENT, NF_GENERAL };

  struct TICK {
    int pos = 0;       // pixels along the axis
    uint8_t kind = 0;  // 0 labelled, 1 unlabelled
    bool operator==(const TICK&) const = default;
  };
  // A tick with its label text (empty for unlabelled ticks).
  struct LabelledTick {
    TICK tick;
    std::string text;
  };
  // The span a label takes along the axis, centred on its tick (its width on a horizontal
  // ruler, its height on a vertical one).
  using Extent = std::function<int(const std::string& text)>;

  // Recomputes the label step and spacing and the minor count from the unit and the zoom.
  void CalcTickSpacing();
  // Rejects a zero zoom (and one that is not finite): false and nothing changes.
  bool SetZoom(double zoom);
  void SetUnit(int unit);
  void SetNumericFormat(int format, int precision);

  std::string FormatLabel(double value) const;
  static std::string FormatTime(double seconds);

  // What to lay out: the clip span [clipStart, clipEnd) and the usable span [usableStart,
  // usableEnd) along the axis, and the client span [clientStart, clientEnd) (logarithmic scales
  // mirror about its end for a negative zoom). With an extent to measure them, labels are whole
  // or not there: a label that would stand past an end of the client span is left out and its
  // tick stays, unlabelled text and all but still a labelled tick. Linear labels never run into
  // each other: where they are longer than the spacing the zoom gives, the step is coarser.
  struct Request {
    int clipStart = 0;
    int clipEnd = 0;
    int usableStart = 0;
    int usableEnd = 0;
    int clientStart = 0;
    int clientEnd = 0;
    bool skipOutsideUsable = false;  // ticks outside the usable span are left out
    bool clipLabels = false;         // labelled ticks whose label would leave it are left out
    bool withMinor = true;           // false: every tick labelled (measuring without a list)
  };
  std::vector<LabelledTick> Ticks(const Request& request, const Extent& extent) const;

  double origin = 0;
  double zoom = 1;
  double labelStep = 0;
  double labelSpacing = 0;
  int unit = UNIT_DECIMAL;
  int minorCount = 0;
  int minLabelSpacing = 80;
  int minTickSpacing = 16;
  int numericFormat = NF_GENERAL;
  int precision = 6;

 private:
  // `widest` gets the length of the longest label measured.
  std::vector<LabelledTick> LinearTicks(const Request& request, const Extent& extent,
                                        int& widest) const;
  std::vector<LabelledTick> LogTicks(const Request& request, const Extent& extent) const;
  std::string FormatNumber(double value) const;
};

}  // namespace sondrix
