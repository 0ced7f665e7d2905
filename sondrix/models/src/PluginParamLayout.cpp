#include "sondrix/PluginParamLayout.h"

#include <algorithm>

namespace sondrix {

namespace {

constexpr const char* kEllipsis = "\u2026";
// Below this a slider is no more than its knob; the track never gets less.
constexpr int kNarrowestSlider = 40;

bool StartsALetter(unsigned char byte) {
  return (byte & 0xC0) != 0x80;  // not a continuation byte of UTF-8
}

}  // namespace

PluginParamColumns LayOutPluginParamColumns(int viewWidth, int widestName, int lowerWidth,
                                            int upperWidth) {
  using C = PluginParamColumns;
  // The name column and the slider share what the edit, the bounds and the margins leave.
  const int shared = viewWidth - C::kValueWidth - lowerWidth - upperWidth - 6 * C::kMargin;
  C columns;
  columns.nameWidth = std::min(widestName, std::max(C::kNameWidth, shared - C::kSliderTrack));
  columns.sliderWidth = std::max(kNarrowestSlider, shared - columns.nameWidth);
  columns.nameLeft = C::kMargin;
  columns.valueLeft = columns.nameLeft + columns.nameWidth + C::kMargin;
  columns.lowerLeft = columns.valueLeft + C::kValueWidth + C::kMargin;
  columns.sliderLeft = columns.lowerLeft + lowerWidth + C::kMargin;
  columns.upperLeft = columns.sliderLeft + columns.sliderWidth + C::kMargin;
  return columns;
}

std::string FitPluginParamName(const std::string& name, int width,
                               const std::function<int(const std::string&)>& extent) {
  if (extent(name) <= width) return name;
  const auto fits = [&](size_t length) {
    return extent(name.substr(0, length) + kEllipsis) <= width;
  };
  // Whole words first: the longest run ending before a space.
  size_t best = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] != ' ' || name[i - 1] == ' ') continue;
    if (!fits(i)) break;
    best = i;
  }
  if (best > 0) return name.substr(0, best) + kEllipsis;
  // Not even the first word: as many of its letters as fit.
  size_t length = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (!StartsALetter(static_cast<unsigned char>(name[i]))) continue;
    if (!fits(i)) break;
    length = i;
  }
  return name.substr(0, length) + kEllipsis;
}

}  // namespace sondrix
