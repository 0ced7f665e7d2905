// A drop-down list whose items may carry a small colour swatch before their text (the spectrum
// dialog's View list names each channel next to the colour of its line).
#pragma once

#include "ui/controls.h"

namespace sondrix {

class CSwatchComboBox : public CComboBox {
 public:
  static constexpr int kSwatchSize = 6;

  // Gives item `index` a swatch of `colour`; false for an item that does not exist.
  bool SetItemSwatch(int index, COLORREF colour);
  // Whether item `index` shows a swatch, and its colour.
  bool GetItemSwatch(int index, COLORREF& colour) const;

 protected:
  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
};

}  // namespace sondrix
