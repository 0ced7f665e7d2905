#include "sondrix/FrequencyViewList.h"

#include "sondrix/PlotGeometry.h"

namespace sondrix {

std::vector<FrequencyViewItem> FrequencyViewItems(const std::vector<std::string>& channelNames) {
  std::vector<FrequencyViewItem> items{{"ALL", false, 0}};
  // Channel i's line is series i in its automatic pen colour.
  for (size_t i = 0; i < channelNames.size(); ++i)
    items.push_back({channelNames[i], true, SeriesPenColor(PlotSeries{}, static_cast<int>(i))});
  return items;
}

}  // namespace sondrix
