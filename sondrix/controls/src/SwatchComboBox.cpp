/*
 * Shows colour swatches beside the entries of a read-only drop-down list. An entry's colour is
 * held in its bitmap alone: SetItemSwatch fills one and GetItemSwatch reads a pixel back.
 */
#include "sondrix/SwatchComboBox.h"

#include <wx/bmpcbox.h>
#include <wx/dcmemory.h>

namespace sondrix {

namespace {

wxColour Colour(COLORREF colour) {
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace

wxWindow* CSwatchComboBox::CreateReplacement(wxWindow* parent, int id, const std::string&,
                                             CRect rect) {
  // A list to pick from, as the template's drop-down list, with room for the swatches.
  auto* combo = new wxBitmapComboBox(parent, id, wxString(), wxPoint(rect.left, rect.top),
                                     wxDefaultSize, 0, nullptr, wxCB_READONLY);
  // The width follows the rectangle, while -1 keeps the height the control already has.
  combo->SetSize(rect.Width(), -1);
  return combo;
}

bool CSwatchComboBox::SetItemSwatch(int index, COLORREF colour) {
  auto* combo = dynamic_cast<wxBitmapComboBox*>(GetWx());
  if (!combo || index < 0 || index >= static_cast<int>(combo->GetCount())) return false;
  wxBitmap swatch(kSwatchSize, kSwatchSize);
  {
    // The block ends the DC's life first, since a bitmap still selected into a DC must not be used
    // elsewhere.
    wxMemoryDC dc(swatch);
    dc.SetBackground(wxBrush(Colour(colour)));
    dc.Clear();
  }
  combo->SetItemBitmap(static_cast<unsigned>(index), swatch);
  return true;
}

bool CSwatchComboBox::GetItemSwatch(int index, COLORREF& colour) const {
  auto* combo = dynamic_cast<wxBitmapComboBox*>(GetWx());
  if (!combo || index < 0 || index >= static_cast<int>(combo->GetCount())) return false;
  const wxBitmap swatch = combo->GetItemBitmap(static_cast<unsigned>(index));
  // An entry without a swatch ends here and leaves colour untouched.
  if (!swatch.IsOk()) return false;
  const wxImage image = swatch.ConvertToImage();
  // Swatches are square, so half the width serves for both coordinates.
  const int middle = swatch.GetWidth() / 2;
  colour = RGB(image.GetRed(middle, middle), image.GetGreen(middle, middle),
               image.GetBlue(middle, middle));
  return true;
}

}  // namespace sondrix
