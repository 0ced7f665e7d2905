// A plain control that keeps its label and leaves all painting to the CWnd attached to it.
#include "wnd_hook.h"

#include <wx/control.h>

class KitCanvas : public wxControl {
 public:
  KitCanvas(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size,
            bool focusable)
      : m_focusable(focusable) {
    Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
    // The toolkit does not erase the background with this style, so whoever paints must cover the
    // whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::SetLabel(label);
  }
  // The label appears only through that painting, so a change must ask for a repaint.
  void SetLabel(const wxString& label) override {
    wxControl::SetLabel(label);
    Refresh();
  }
  bool AcceptsFocus() const override { return m_focusable && IsEnabled(); }
  // The current size counts as the best one, keeping the given layout.
  wxSize DoGetBestSize() const override { return GetSize(); }

 private:
  bool m_focusable;
};

KitCanvas* CreateKitCanvas(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, bool focusable) {
  return new KitCanvas(parent, id, label, pos, size, focusable);
}
