// The spectrum dialog's View list without a window: "ALL" first, then one item per channel with
// a small swatch in the colour its line gets in the plot, so the list doubles as the legend.
#pragma once

#include "ui/types.h"

#include <string>
#include <vector>

namespace sondrix {

struct FrequencyViewItem {
  std::string text;
  bool hasSwatch = false;
  COLORREF swatch = 0;
};

std::vector<FrequencyViewItem> FrequencyViewItems(const std::vector<std::string>& channelNames);

}  // namespace sondrix
