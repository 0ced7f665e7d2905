// The menu bar of a dialog whose template names a menu. wxDialog has no menu bar, so the kit
// draws one along the top of the dialog and keeps it out of the client area: the dialog reports
// its client size without the bar, and the kit counts child positions and client coordinates
// from below it, as they are under a real menu bar.
#pragma once

#include "kit_dialog.h"

#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui/types.h"

class CWnd;

namespace ui {

// A dialog whose client area starts below a band of the given height.
class MenuBarDialog : public KitDialog {
 public:
  MenuBarDialog(wxWindow* parent, const wxString& caption, long style, int barHeight);
  int BarHeight() const { return m_barHeight; }
  // Set before the client size is.
  void SetBarHeight(int height) { m_barHeight = height; }

 protected:
  void DoGetClientSize(int* width, int* height) const override;
  void DoSetClientSize(int width, int height) override;

 private:
  int m_barHeight;
};

// The offset of a window's client area inside its wx client area (non-zero only below a dialog's
// menu bar). The kit applies it itself (wx keeps its own client origin for frames' tool bars and
// does not apply it everywhere): when a child is placed or moved, and in the dialog's client
// coordinates.
wxPoint ClientOriginOf(const wxWindow* window);

// A dialog's menu may be used by its bar from creation until the dialog forgets it.
void RegisterDialogMenu(const CMenu* menu);
void ForgetDialogMenu(const CMenu* menu);

// The bar itself: the titles of the menu's popups; a click on a title (or Alt and the title's
// first letter, or F10 for the first) shows its popup under it and sends the chosen command to
// the dialog as WM_COMMAND. Left and Right in an open popup open its neighbour.
class DialogMenuBar : public wxWindow {
 public:
  DialogMenuBar(MenuBarDialog* dialog, CWnd* owner, CMenu* menu);
  // The band's height for the dialog's font.
  static int HeightFor(const wxWindow* dialog);
  // Shows the popup at the position (0 first), and its neighbours as Left and Right ask, and
  // runs the chosen command; false when there is no popup there.
  bool OpenPopup(int position, BarMenuOpening how = BarMenuOpening::Click);
  // Alt+letter: the first title starting with the letter (any case); false when none does.
  bool OpenByLetter(int letter);
  // The title's rectangle in the bar (empty when out of range).
  wxRect TitleRect(int position) const;

 private:
  // The dialog's menu while the dialog lives, else null.
  CMenu* Menu() const;
  void LayOut();
  int TitleAt(const wxPoint& point) const;
  void OnPaint(wxPaintEvent& event);
  void OnDialogSize(wxSizeEvent& event);

  CWnd* m_owner;
  CMenu* m_menu;
  std::vector<wxRect> m_titles;
  int m_hot = -1;
  int m_open = -1;
  // A press on a title whose release the bar has not seen yet.
  bool m_buttonHeld = false;
};

}  // namespace ui
