// Where the controls of the plug-in dialog's rows go across its view, and the name each row
// shows. Every slider keeps a track a person can work: when the view has no room for the
// longest name beside such a track, the name column narrows and a name that does not fit is
// shortened after a whole word, with an ellipsis (the dialog shows the whole name as its tip).
#pragma once

#include <functional>
#include <string>

namespace sondrix {

struct PluginParamColumns {
  static constexpr int kMargin = 5;
  static constexpr int kValueWidth = 100;
  // The narrowest slider track the name column gives way to, and the narrowest name column.
  static constexpr int kSliderTrack = 150;
  static constexpr int kNameWidth = 60;

  int nameLeft = 0;
  int nameWidth = 0;
  int valueLeft = 0;
  int lowerLeft = 0;
  int sliderLeft = 0;
  int sliderWidth = 0;
  int upperLeft = 0;
};

// The columns for a view `viewWidth` pixels wide, given the widths of the widest name and of the
// widest lower and upper bound.
PluginParamColumns LayOutPluginParamColumns(int viewWidth, int widestName, int lowerWidth,
                                            int upperWidth);

// The text a name shows in a column `width` pixels wide, measured with `extent`: the name itself
// when it fits, else its longest run of whole words that fits with an ellipsis after it (the
// first word cut short when not even that fits).
std::string FitPluginParamName(const std::string& name, int width,
                               const std::function<int(const std::string&)>& extent);

}  // namespace sondrix
