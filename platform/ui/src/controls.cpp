/*
 * Builds wx controls from dialog template items and gives them the interface of Win32-style
 * control classes. ui::CreateTemplateControl turns a DlgItem and a pixel rectangle into a wx
 * window, translating style bits and adding the event handlers that the chosen wx control lacks.
 * The Create methods here fill in a DlgItem, call that same function and hand the window to
 * Attach. After that each wrapper method casts m_wx to the wx type it expects and does nothing, or
 * answers a neutral or error value, when the cast fails. Text is UTF-8 in the wrappers and
 * wxString in the controls, and row and page indexes are checked before most calls into wx.
 */
#include "ui/controls.h"

#include "ui/layout_scale.h"

#include "ui/dialog.h"
#include "ui/resources.h"
#include "font_resolution.h"
#include "toolkit_calls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/toplevel.h>
#include <wx/valtext.h>
#include <wx/utils.h>

#include <cmath>

namespace {

// Converts the wrappers' UTF-8 text for wx. wxString::FromUTF8 gives an empty string for bytes
// that are not valid UTF-8, so text in another encoding would show as nothing.
wxString W(const std::string& s) {
  return wxString::FromUTF8(s);
}
std::string U(const wxString& s) {
  return s.utf8_string();
}

// The buddy of an up-down control, kept with the control.
struct BuddyLink : wxClientData {
  // Not owned: the edit belongs to its parent window, while the link itself belongs to the up-down
  // that holds it as its client object.
  wxTextCtrl* edit = nullptr;
};

// Writes the up-down's position into its buddy edit as the user would: the edit's parent hears
// EN_CHANGE. The same number is not written again, so that a handler of EN_CHANGE that sets the
// up-down to what the edit shows ends there.
void SetBuddyText(wxTextCtrl* edit, int position) {
  // SetValue raises wxEVT_TEXT, which ChangeValue would not, and that event is what the parent
  // hears as a change.
  const wxString text = wxString::Format("%d", position);
  if (edit->GetValue() != text) edit->SetValue(text);
}

// Keeps the buddy edit's text equal to the spin position (UDS_SETBUDDYINT).
void LinkBuddy(wxSpinButton* spin, wxWindow* buddyWindow, bool setInt, bool alignRight) {
  // A buddy that is no text control, or no window at all, leaves the up-down standing alone.
  auto* edit = dynamic_cast<wxTextCtrl*>(buddyWindow);
  if (!edit) return;
  if (alignRight) {
    // GTK's up-down buttons are wider than the template's arrows: they go right of the edit.
    const wxRect e = edit->GetRect();
    // The buttons take their best size and are centred on the edit's height. With an edit at 10,20
    // of 40 x 24 and a best size of 60 x 30 they go to x = 10 + 40 + 2 = 52 and y = 20 + (24 - 30)
    // / 2 = 17.
    const wxSize best = spin->GetBestSize();
    spin->SetSize(e.x + e.width + 2, e.y + (e.height - best.y) / 2, best.x, best.y);
  }
  // Without UDS_SETBUDDYINT the edit is used for placing only: no link is stored and neither
  // control follows the other.
  if (!setInt) return;
  auto* link = new BuddyLink;
  link->edit = edit;
  // The up-down takes ownership of the link and deletes it with itself. CSpinButtonCtrl::SetPos
  // finds the edit again through this object.
  spin->SetClientObject(link);
  spin->Bind(wxEVT_SPIN, [edit](wxSpinEvent& ev) {
    SetBuddyText(edit, ev.GetPosition());
    // Skipped so that other handlers of the same step, the dialog's among them, still get it.
    ev.Skip();
  });
  // A number typed into the edit is where the arrows step from. The up-down follows the edit as
  // it changes: moving it while the toolkit reports its own step would start the two values
  // chasing each other.
  edit->Bind(wxEVT_TEXT, [spin, edit](wxCommandEvent& ev) {
    ev.Skip();
    long v = 0;
    // Only a whole number within the range moves the up-down. With a range of 0 to 100, typing 250
    // sets it to 2, then 25, and leaves it at 25 when the text reads 250. The comparison with the
    // present value ends the round trip when the text came from the up-down itself.
    if (edit->GetValue().ToLong(&v) && v >= spin->GetMin() && v <= spin->GetMax() &&
        v != spin->GetValue())
      spin->SetValue(static_cast<int>(v));
  });
  // ChangeValue raises no wxEVT_TEXT, so showing the starting number does not look like an edit by
  // the user.
  edit->ChangeValue(wxString::Format("%d", spin->GetValue()));
}

wxWindow* CreateStatic(wxWindow* parent, const DlgItem& item, wxPoint pos, wxSize size) {
  // Keeps the control at the template's size when its text changes. If it shrank to its text,
  // centred and right-aligned text would have no room to be aligned in.
  long style = wxST_NO_AUTORESIZE;
  // The type is a number held in the masked bits and not a set of flags, so it is compared whole.
  // Types other than centre and right keep wx's left alignment.
  const DWORD type = item.style & SS_TYPEMASK;
  if (type == SS_CENTER)
    style |= wxALIGN_CENTRE_HORIZONTAL;
  else if (type == SS_RIGHT)
    style |= wxALIGN_RIGHT;
  if (item.style & SS_SUNKEN) style |= wxBORDER_SUNKEN;
  auto* text = new wxStaticText(parent, item.id, W(item.text), pos, size, style);
  // wx breaks lines only when told to, so long text is wrapped here to the template's width.
  text->Wrap(size.x);
  return text;
}

// The edit's parent hears when the edit gains and loses the focus (EN_SETFOCUS, EN_KILLFOCUS),
// once the focus has moved: a handler may check what was typed, open a message box or move the
// focus itself, which the toolkit does not allow while it is still moving it.
void NotifyFocusChanges(wxTextCtrl* edit) {
  const auto tell = [edit](UINT code) {
    // The call is queued on the edit itself, so one still waiting when the edit is destroyed is
    // dropped with it and the captured pointer is not used afterwards.
    edit->CallAfter([edit, code] {
      // The nearest ancestor that has a CWnd gets the message, since plain wx panels may lie
      // between. The search ends at the top-level window, so a dialog's edit never reports to the
      // window that owns the dialog.
      for (wxWindow* w = edit->GetParent(); w; w = w->IsTopLevel() ? nullptr : w->GetParent()) {
        if (CWnd* parent = CWnd::FromWx(w)) {
          const CWnd* control = CWnd::FromWx(edit);
          // Packed as Win32 packs a notification: the control's id in the low word, the
          // notification code in the high word and the control's handle in lParam. The handle is 0
          // when no CWnd is attached to the edit.
          parent->WindowProc(WM_COMMAND,
                             MAKEWPARAM(static_cast<WORD>(edit->GetId()), static_cast<WORD>(code)),
                             control ? static_cast<LPARAM>(control->GetSafeHwnd()) : 0);
          return;
        }
      }
    });
  };
  edit->Bind(wxEVT_SET_FOCUS, [tell](wxFocusEvent& e) {
    // The toolkit needs the focus event for its own work, such as the text cursor, so it is passed
    // on before the notice is queued.
    e.Skip();
    tell(EN_SETFOCUS);
  });
  edit->Bind(wxEVT_KILL_FOCUS, [tell](wxFocusEvent& e) {
    e.Skip();
    tell(EN_KILLFOCUS);
  });
}

// A key that would type anything but a digit into a digits-only edit is refused as it is
// pressed. The validator alone refuses the character only once the toolkit's entry has taken
// the key, which has replaced its selection by then: a letter typed over a selected value erased
// the value.
void RefuseNonDigitKeys(wxTextCtrl* edit) {
  edit->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) {
    const wxChar typed = event.GetUnicodeKey();
    const bool command = event.ControlDown() || event.AltDown() || event.MetaDown();
    // Keys without a character (arrows, function keys), control characters below the space
    // (Backspace, Tab, Return), Delete and shortcuts such as Ctrl+C must pass, or the edit could
    // not be corrected, left or copied from. What remains is printable, and of that only 0 to 9
    // goes through.
    if (typed != WXK_NONE && typed >= ' ' && typed != WXK_DELETE && !command &&
        !(typed >= '0' && typed <= '9')) {
      // Returning without Skip is what swallows the key; the bell tells the user that it was
      // refused.
      wxBell();
      return;
    }
    event.Skip();
  });
}

wxWindow* CreateEdit(wxWindow* parent, const DlgItem& item, wxPoint pos, wxSize size) {
  long style = 0;
  if (item.style & ES_MULTILINE) style |= wxTE_MULTILINE;
  if (item.style & ES_READONLY) style |= wxTE_READONLY;
  if (item.style & ES_PASSWORD) style |= wxTE_PASSWORD;
  // The low two bits hold the alignment as one number, so they are compared as a value and not
  // tested bit by bit.
  if ((item.style & 3) == ES_CENTER)
    style |= wxTE_CENTRE;
  else if ((item.style & 3) == ES_RIGHT)
    style |= wxTE_RIGHT;
  // A multiline edit without horizontal scrolling has to wrap its lines, or text past the right
  // edge would be out of reach.
  if ((item.style & ES_MULTILINE) && !(item.style & ES_AUTOHSCROLL)) style |= wxTE_BESTWRAP;
  // wx copies the validator it is given, so a temporary is enough. The validator covers characters
  // that arrive other than by a key press, which RefuseNonDigitKeys does not see.
  auto* edit = (item.style & ES_NUMBER)
                   ? new wxTextCtrl(parent, item.id, W(item.text), pos, size, style,
                                    wxTextValidator(wxFILTER_DIGITS))
                   : new wxTextCtrl(parent, item.id, W(item.text), pos, size, style);
  if (item.style & ES_NUMBER) RefuseNonDigitKeys(edit);
  NotifyFocusChanges(edit);
  return edit;
}

wxWindow* CreateButtonKind(wxWindow* parent, const DlgItem& item, wxPoint pos, wxSize size,
                           bool startsGroup) {
  // One template class covers push buttons, boxes, radio buttons and frames; wx has a separate
  // class for each. CButton later tells them apart by the type made here.
  switch (item.kind) {
    case DlgItemKind::CheckBox: {
      const DWORD type = item.style & BS_TYPEMASK;
      // Both three-state types let the user reach the third state by clicking, as wx is given both
      // flags together.
      long style = (type == BS_3STATE || type == BS_AUTO3STATE)
                       ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER
                       : 0;
      return new wxCheckBox(parent, item.id, W(item.text), pos, size, style);
    }
    case DlgItemKind::RadioButton:
      // wxRB_GROUP opens a new group, and the radio buttons created after it join that group until
      // the next one that has the flag. Creation order therefore decides which buttons exclude
      // each other.
      return new wxRadioButton(parent, item.id, W(item.text), pos, size,
                               startsGroup ? wxRB_GROUP : 0);
    case DlgItemKind::GroupBox: return new wxStaticBox(parent, item.id, W(item.text), pos, size);
    default: return new wxButton(parent, item.id, W(item.text), pos, size);
  }
}

}  // namespace

namespace ui {

namespace {

// Space on a list's focused row selects it (toggles it where several rows may be selected), as
// list views do: the toolkit's list only activates the row (one selection) or changes it without
// telling anyone (several), so a row chosen from the keyboard never reached the dialog.
void SelectWithSpace(wxListCtrl* list) {
  list->Bind(wxEVT_KEY_DOWN, [list](wxKeyEvent& event) {
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    // Only a plain Space on a focused row is handled here. Other keys, Space with a modifier and a
    // list without a focused row go on to the toolkit.
    if (event.GetKeyCode() != WXK_SPACE || event.HasModifiers() || row < 0) {
      event.Skip();
      return;
    }
    const bool selected = list->GetItemState(row, wxLIST_STATE_SELECTED) != 0;
    const bool single = list->HasFlag(wxLC_SINGLE_SEL);
    // In a single-selection list Space never clears the selection. The key is still consumed, so
    // the toolkit does not activate the row either.
    if (single && selected) return;
    if (single) {
      // The old selection is cleared by hand before the new row is set, so that a single-selection
      // list does not end up with two selected rows.
      for (long other = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); other >= 0;
           other = list->GetNextItem(other, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        list->SetItemState(other, 0, wxLIST_STATE_SELECTED);
    }
    // The mask names the bits to change and the state gives their new values. For a selected row
    // only the selected bit is masked and cleared, so the row keeps the focus; for an unselected
    // row both bits are masked and set.
    list->SetItemState(row, selected ? 0 : wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | (selected ? 0 : wxLIST_STATE_FOCUSED));
    // Sent after the state has changed, so a handler that reads the list's selection finds the new
    // one. The row travels in the event's item index.
    wxListEvent changed(selected ? wxEVT_LIST_ITEM_DESELECTED : wxEVT_LIST_ITEM_SELECTED,
                        list->GetId());
    changed.SetEventObject(list);
    changed.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(changed);
  });
}

}  // namespace

// Creates the wx window for one template item, or answers null if none could be made. Call it in
// template order for the same parent: the buddy of an up-down and the grouping of radio buttons
// both depend on which control was made before.
wxWindow* CreateTemplateControl(wxWindow* parent, const DlgItem& item, const CRect& pixels,
                                bool startsRadioGroup) {
  const wxPoint pos(pixels.left, pixels.top);
  const wxSize size(pixels.Width(), pixels.Height());
  // Read before the new control exists, since its constructor adds it to the end of the parent's
  // children. For an up-down with UDS_AUTOBUDDY this is the edit it belongs to.
  wxWindow* previous =
      parent->GetChildren().empty() ? nullptr : parent->GetChildren().GetLast()->GetData();
  wxWindow* w = nullptr;
  switch (item.kind) {
    case DlgItemKind::Static: w = CreateStatic(parent, item, pos, size); break;
    case DlgItemKind::Picture: {
      unsigned long id = 0;
      // A picture item carries its bitmap's resource number as decimal text. If the bitmap cannot
      // be loaded, a 1 x 1 one stands in, so the control still exists and SetBitmapResource can
      // fill it later.
      W(item.text).ToULong(&id);
      wxBitmap bitmap = GetResources().Bitmap(static_cast<UINT>(id));
      w = new wxStaticBitmap(parent, item.id, bitmap.IsOk() ? bitmap : wxBitmap(1, 1), pos, size);
      break;
    }
    case DlgItemKind::Edit: w = CreateEdit(parent, item, pos, size); break;
    case DlgItemKind::Button:
    case DlgItemKind::CheckBox:
    case DlgItemKind::RadioButton:
    case DlgItemKind::GroupBox:
      w = CreateButtonKind(parent, item, pos, size, startsRadioGroup);
      break;
    case DlgItemKind::ComboBox: {
      // The template's height is the open list's; the closed box keeps its own height.
      const long sort = (item.style & CBS_SORT) ? wxCB_SORT : 0;
      // The combo type is a number in the low two bits. The other types get an editable
      // wxComboBox, so code that needs the text field must expect a wxChoice without one.
      if ((item.style & 3) == CBS_DROPDOWNLIST) {
        // A list to pick from without a text field: one tab stop and no text cursor.
        w = new wxChoice(parent, item.id, pos, wxDefaultSize, 0, nullptr, sort);
      } else {
        w = new wxComboBox(parent, item.id, wxString(), pos, wxDefaultSize, 0, nullptr,
                           wxCB_DROPDOWN | sort);
      }
      // Only the width comes from the template; -1 keeps the present height.
      w->SetSize(size.x, -1);
      break;
    }
    case DlgItemKind::ListBox: {
      long style = wxLB_SINGLE;
      // Plain assignment, so the later test wins: a list with both LBS_MULTIPLESEL and
      // LBS_EXTENDEDSEL becomes an extended one. Sorting is added to whichever was chosen.
      if (item.style & LBS_MULTIPLESEL) style = wxLB_MULTIPLE;
      if (item.style & LBS_EXTENDEDSEL) style = wxLB_EXTENDED;
      if (item.style & LBS_SORT) style |= wxLB_SORT;
      w = new wxListBox(parent, item.id, pos, size, 0, nullptr, style);
      break;
    }
    case DlgItemKind::ListView: {
      // List views are made as report lists whatever view the template asks for, as the column
      // methods of CListCtrl need columns.
      long style = wxLC_REPORT | wxBORDER_SUNKEN;
      if (item.style & LVS_SINGLESEL) style |= wxLC_SINGLE_SEL;
      if (item.style & LVS_NOCOLUMNHEADER) style |= wxLC_NO_HEADER;
      auto* list = new wxListCtrl(parent, item.id, pos, size, style);
      SelectWithSpace(list);
      w = list;
      break;
    }
    case DlgItemKind::Slider:
      // Starts at 0 in a range of 0 to 100 until CSliderCtrl::SetRange is called.
      w = new wxSlider(parent, item.id, 0, 0, 100, pos, size,
                       (item.style & TBS_VERT) ? wxSL_VERTICAL : wxSL_HORIZONTAL);
      break;
    case DlgItemKind::Spin: {
      long style = 0;
      if (item.style & UDS_WRAP) style |= wxSP_WRAP;
      if (item.style & UDS_ARROWKEYS) style |= wxSP_ARROW_KEYS;
      auto* spin = new wxSpinButton(parent, item.id, pos, wxDefaultSize, style | wxSP_HORIZONTAL);
      // The template's size counts only where it is larger than what the toolkit needs. A template
      // size of 11 x 40 with a best size of 50 x 30 gives 50 x 40.
      spin->SetSize(pos.x, pos.y, std::max(size.x, spin->GetBestSize().x),
                    std::max(size.y, spin->GetBestSize().y));
      // Set before the buddy is linked, because LinkBuddy writes the up-down's current value into
      // the edit.
      spin->SetRange(0, 100);
      if (item.style & UDS_AUTOBUDDY)
        LinkBuddy(spin, previous, (item.style & UDS_SETBUDDYINT) != 0,
                  (item.style & UDS_ALIGNRIGHT) != 0);
      w = spin;
      break;
    }
    case DlgItemKind::Progress: {
      auto* gauge = new wxGauge(parent, item.id, 100, pos, size,
                                (item.style & PBS_VERTICAL) ? wxGA_VERTICAL : wxGA_HORIZONTAL);
      w = gauge;
      break;
    }
    case DlgItemKind::Tab: w = new wxNotebook(parent, item.id, pos, size); break;
    case DlgItemKind::DateTime:
      // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so all its bits must
      // be present. A simple non-zero test would turn a date field with up-down arrows into a time
      // picker.
      if ((item.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
        w = new wxTimePickerCtrl(parent, item.id, wxDateTime::Now(), pos, size);
        // Its buttons sit beside the time, in the row's height.
        for (wxWindow* part : w->GetChildren())
          if (dynamic_cast<wxSpinButton*>(part)) ui::toolkit::LetSpinButtonBeLow(part);
      } else {
        w = new wxDatePickerCtrl(
            parent, item.id, wxDateTime::Now(), pos, size,
            wxDP_DROPDOWN | wxDP_SHOWCENTURY | ((item.style & DTS_SHOWNONE) ? wxDP_ALLOWNONE : 0));
      }
      break;
    case DlgItemKind::Custom:
      w = CWnd::CreateCanvasWindow(parent, item.id, item.text, pixels,
                                   (item.style & WS_TABSTOP) != 0);
      break;
  }
  // Nothing was created: no case matched the kind, or the canvas window could not be made. The
  // Create methods pass this null on to Attach.
  if (!w) return nullptr;
  if (item.kind == DlgItemKind::DateTime) {
    // Pickers need their own width to show the value.
    const wxSize best = w->GetBestSize();
    // The wider of the two is taken, so a picker may reach past its template rectangle to the
    // right.
    const int width = std::max(best.x, size.x);
    // The time picker places its text and its spin button only when its size changes, and it
    // was made at its final size before it had them: both sat at its corner, the button over
    // the time. A change of size places them.
    w->SetSize(width + 1, -1);
    w->SetSize(width, -1);
  }
  if (item.style & WS_DISABLED) w->Disable();
  // Hidden is a field of its own and not a style bit. The control is created all the same, so that
  // the dialog can find it by its id and show it later.
  if (item.hidden) w->Hide();
  return w;
}

}  // namespace ui

// --- CStatic
// -----------------------------------------------------------------------------------------
BOOL CStatic::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
                     UINT id) {
  // Needs a parent that already has its window, and refuses a second creation while this object
  // holds a control.
  if (!parent || !parent->GetWx() || m_wx) return FALSE;
  // The four zeros are the item's own rectangle, which is not used on this path: the position and
  // size come from rect, already in pixels.
  DlgItem item{DlgItemKind::Static, static_cast<int>(id), text, 0, 0, 0, 0, style};
  wxWindow* w = ui::CreateTemplateControl(parent->GetWx(), item, rect, false);
  return Attach(w);
}

// Works only on a control made from a picture item. On a text static the cast fails and the call
// does nothing.
void CStatic::SetBitmapResource(UINT resourceId) {
  if (auto* picture = dynamic_cast<wxStaticBitmap*>(m_wx))
    picture->SetBitmap(ui::GetResources().Bitmap(resourceId));
}

// --- CEdit
// -------------------------------------------------------------------------------------------
wxTextCtrl* CEdit::Text() const {
  // Null before a control is attached and also when the attached one is of another type, so
  // callers test the result each time.
  return dynamic_cast<wxTextCtrl*>(m_wx);
}

BOOL CEdit::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  if (!parent || !parent->GetWx() || m_wx) return FALSE;
  DlgItem item{DlgItemKind::Edit, static_cast<int>(id), {}, 0, 0, 0, 0, style};
  return Attach(ui::CreateTemplateControl(parent->GetWx(), item, rect, false));
}

void CEdit::SetSel(int start, int end, BOOL) {
  if (auto* t = Text()) {
    // Follows the Win32 convention for the two special pairs: 0 and -1 select everything, and a
    // start of -1 removes the selection. They are sorted out here because wx has separate calls
    // for them.
    if (start == 0 && end == -1)
      t->SelectAll();
    else if (start == -1)
      t->SelectNone();
    else
      t->SetSelection(start, end);
  }
}

void CEdit::GetSel(int& start, int& end) const {
  // Both ends are 0 when there is no text control, so the caller's variables are always set.
  long s = 0, e = 0;
  if (auto* t = Text()) t->GetSelection(&s, &e);
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

void CEdit::ReplaceSel(const std::string& text, BOOL) {
  if (auto* t = Text()) t->WriteText(W(text));
}

void CEdit::SetReadOnly(BOOL bReadOnly) {
  if (auto* t = Text()) t->SetEditable(!bReadOnly);
}

BOOL CEdit::GetReadOnly() const {
  auto* t = Text();
  return t && !t->IsEditable();
}

void CEdit::SetLimitText(UINT max) {
  // A limit of 0 removes the limit in wx.
  if (auto* t = Text()) t->SetMaxLength(max);
}

int CEdit::GetLineCount() const {
  auto* t = Text();
  return t ? t->GetNumberOfLines() : 0;
}

void CEdit::Clear() {
  if (auto* t = Text()) {
    // Removes the selected text only, not the whole content. With nothing selected both ends are
    // equal and the removed range is empty.
    long s = 0, e = 0;
    t->GetSelection(&s, &e);
    t->Remove(s, e);
  }
}

void CEdit::AppendText(const std::string& text) {
  if (auto* t = Text()) t->AppendText(W(text));
}

// --- CButton
// -----------------------------------------------------------------------------------------
BOOL CButton::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
                     UINT id) {
  if (!parent || !parent->GetWx() || m_wx) return FALSE;
  DlgItemKind kind = DlgItemKind::Button;
  // The button type is a number in the masked bits, so it is compared and not tested by bit. Types
  // not listed, BS_DEFPUSHBUTTON among them, become plain buttons; this method does not make the
  // button the default one.
  const DWORD type = style & BS_TYPEMASK;
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
    kind = DlgItemKind::CheckBox;
  else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
    kind = DlgItemKind::RadioButton;
  else if (type == BS_GROUPBOX)
    kind = DlgItemKind::GroupBox;
  DlgItem item{kind, static_cast<int>(id), text, 0, 0, 0, 0, style};
  // WS_GROUP on a radio button starts a new group; the flag has no effect on the other kinds.
  return Attach(ui::CreateTemplateControl(parent->GetWx(), item, rect, (style & WS_GROUP) != 0));
}

int CButton::GetCheck() const {
  if (auto* box = dynamic_cast<wxCheckBox*>(m_wx)) {
    // The three-state query also works on a two-state box, which simply never answers
    // undetermined.
    auto v = box->Get3StateValue();
    return v == wxCHK_UNDETERMINED ? BST_INDETERMINATE
                                   : (v == wxCHK_CHECKED ? BST_CHECKED : BST_UNCHECKED);
  }
  if (auto* radio = dynamic_cast<wxRadioButton*>(m_wx))
    return radio->GetValue() ? BST_CHECKED : BST_UNCHECKED;
  return BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  if (auto* box = dynamic_cast<wxCheckBox*>(m_wx)) {
    // wx does not accept the undetermined state on a box made without it. Such a box becomes
    // checked instead, as BST_INDETERMINATE is not zero.
    box->Set3StateValue(check == BST_INDETERMINATE && box->Is3State()
                            ? wxCHK_UNDETERMINED
                            : (check ? wxCHK_CHECKED : wxCHK_UNCHECKED));
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(m_wx)) {
    radio->SetValue(check != 0);
  }
}

// Derived from the wx type and not from the style given at creation, so check boxes and radio
// buttons report their automatic types even if they were made as others. A push button counts as
// the default one while its top-level window names it as the default item.
UINT CButton::GetButtonStyle() const {
  if (dynamic_cast<wxCheckBox*>(m_wx)) return BS_AUTOCHECKBOX;
  if (dynamic_cast<wxRadioButton*>(m_wx)) return BS_AUTORADIOBUTTON;
  if (dynamic_cast<wxStaticBox*>(m_wx)) return BS_GROUPBOX;
  if (auto* b = dynamic_cast<wxButton*>(m_wx)) {
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(b));
    return tlw && tlw->GetDefaultItem() == b ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  }
  return BS_PUSHBUTTON;
}

void CButton::SetButtonStyle(UINT style, BOOL) {
  // Only making a button the default has an effect. Setting BS_PUSHBUTTON does not take the
  // default away; another button has to claim it.
  if (auto* b = dynamic_cast<wxButton*>(m_wx); b && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    b->SetDefault();
}

// Acts as a user's click would: wx sends no event when code sets a value, so the new state is set
// first and the matching event is sent by hand. Handlers thus read the state after the click. A
// disabled control ignores the call.
void CButton::Click() {
  if (!m_wx || !m_wx->IsEnabled()) return;
  if (auto* box = dynamic_cast<wxCheckBox*>(m_wx)) {
    box->SetValue(!box->GetValue());
    wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
    ev.SetEventObject(box);
    ev.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(ev);
    return;
  }
  if (auto* radio = dynamic_cast<wxRadioButton*>(m_wx)) {
    radio->SetValue(true);
    wxCommandEvent ev(wxEVT_RADIOBUTTON, radio->GetId());
    ev.SetEventObject(radio);
    radio->ProcessWindowEvent(ev);
    return;
  }
  wxCommandEvent ev(wxEVT_BUTTON, m_wx->GetId());
  ev.SetEventObject(m_wx);
  m_wx->ProcessWindowEvent(ev);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Tells dialog code what kind of button this is, worked out from the wx control. All other
  // messages go to the base class.
  if (message != WM_GETDLGCODE) return CWnd::DefWindowProc(message, wParam, lParam);
  if (dynamic_cast<wxCheckBox*>(m_wx)) return DLGC_BUTTON;
  if (dynamic_cast<wxRadioButton*>(m_wx)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (dynamic_cast<wxStaticBox*>(m_wx)) return DLGC_STATIC;
  return DLGC_BUTTON |
         (GetButtonStyle() == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// --- CComboBox
// ---------------------------------------------------------------------------------------
wxItemContainer* CComboBox::Items() const {
  // wxChoice and wxComboBox share this base class, so the item methods below serve both the
  // pick-only and the editable kind.
  return dynamic_cast<wxItemContainer*>(m_wx);
}

BOOL CComboBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  if (!parent || !parent->GetWx() || m_wx) return FALSE;
  DlgItem item{DlgItemKind::ComboBox, static_cast<int>(id), {}, 0, 0, 0, 0, style};
  return Attach(ui::CreateTemplateControl(parent->GetWx(), item, rect, false));
}

int CComboBox::AddString(const std::string& text) {
  auto* items = Items();
  // Answers the row where the text landed, which in a sorted box need not be the last one.
  return items ? items->Append(W(text)) : CB_ERR;
}

int CComboBox::InsertString(int index, const std::string& text) {
  auto* items = Items();
  if (!items) return CB_ERR;
  // An index of -1 or one past the end appends. An index equal to the count is valid and also adds
  // at the end.
  if (index < 0 || index > static_cast<int>(items->GetCount())) return items->Append(W(text));
  return items->Insert(W(text), static_cast<unsigned>(index));
}

int CComboBox::DeleteString(UINT index) {
  auto* items = Items();
  if (!items || index >= items->GetCount()) return CB_ERR;
  items->Delete(index);
  // Answers the number of items left, as CB_DELETESTRING does, and not the index deleted.
  return static_cast<int>(items->GetCount());
}

void CComboBox::ResetContent() {
  if (auto* items = Items()) items->Clear();
  // The text field of an editable box is separate from its list and is emptied as well.
  // ChangeValue does this without raising a text event.
  if (auto* combo = dynamic_cast<wxComboBox*>(m_wx)) combo->ChangeValue(wxString());
}

int CComboBox::GetCount() const {
  auto* items = Items();
  return items ? static_cast<int>(items->GetCount()) : 0;
}

int CComboBox::GetCurSel() const {
  auto* items = Items();
  return items ? items->GetSelection() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  auto* items = Items();
  if (!items) return CB_ERR;
  if (index < 0 || index >= static_cast<int>(items->GetCount())) {
    // An index of -1 is the usual way to clear the selection. It answers CB_ERR although the
    // clearing took place, so that result is not always a failure.
    items->SetSelection(wxNOT_FOUND);
    return CB_ERR;
  }
  items->SetSelection(index);
  return index;
}

void CComboBox::GetLBText(int index, std::string& text) const {
  text = GetLBText(index);
}

std::string CComboBox::GetLBText(int index) const {
  auto* items = Items();
  if (!items || index < 0 || index >= static_cast<int>(items->GetCount())) return {};
  return U(items->GetString(static_cast<unsigned>(index)));
}

int CComboBox::GetLBTextLen(int index) const {
  auto* items = Items();
  if (!items || index < 0 || index >= static_cast<int>(items->GetCount())) return CB_ERR;
  return static_cast<int>(items->GetString(static_cast<unsigned>(index)).length());
}

int CComboBox::SetItemData(int index, UINT_PTR data) {
  auto* items = Items();
  if (!items || index < 0 || index >= static_cast<int>(items->GetCount())) return CB_ERR;
  // The number is stored in the pointer itself. It is never followed or freed, so a caller that
  // keeps an address here still owns what it points to.
  items->SetClientData(static_cast<unsigned>(index), reinterpret_cast<void*>(data));
  return 0;
}

UINT_PTR CComboBox::GetItemData(int index) const {
  auto* items = Items();
  if (!items || index < 0 || index >= static_cast<int>(items->GetCount()))
    return static_cast<UINT_PTR>(CB_ERR);
  return reinterpret_cast<UINT_PTR>(items->GetClientData(static_cast<unsigned>(index)));
}

int CComboBox::FindString(int startAfter, const std::string& prefix) const {
  auto* items = Items();
  if (!items) return CB_ERR;
  const int n = static_cast<int>(items->GetCount());
  const wxString p = W(prefix).Lower();
  for (int k = 1; k <= n; ++k) {
    // The search starts after startAfter, wraps round and ends with startAfter itself. With five
    // items and startAfter 3 the order is 4, 0, 1, 2, 3; with -1 it is 0 to 4. Adding n keeps the
    // sum from going negative at -1. An empty list never enters the loop, so there is no division
    // by zero.
    const int i = (startAfter + k + n) % n;
    if (items->GetString(static_cast<unsigned>(i)).Lower().StartsWith(p)) return i;
  }
  return CB_ERR;
}

int CComboBox::FindStringExact(int startAfter, const std::string& text) const {
  auto* items = Items();
  if (!items) return CB_ERR;
  const int n = static_cast<int>(items->GetCount());
  const wxString t = W(text);
  for (int k = 1; k <= n; ++k) {
    const int i = (startAfter + k + n) % n;
    // The whole text must match, but case is ignored, as in FindString. The false argument is what
    // turns case sensitivity off.
    if (items->GetString(static_cast<unsigned>(i)).IsSameAs(t, false)) return i;
  }
  return CB_ERR;
}

int CComboBox::SelectString(int startAfter, const std::string& prefix) {
  const int i = FindString(startAfter, prefix);
  // The present selection stays as it is when nothing matches.
  if (i != CB_ERR) SetCurSel(i);
  return i;
}

// --- CListBox
// ----------------------------------------------------------------------------------------
wxListBox* CListBox::List() const {
  return dynamic_cast<wxListBox*>(m_wx);
}

int CListBox::AddString(const std::string& text) {
  auto* l = List();
  return l ? l->Append(W(text)) : LB_ERR;
}

int CListBox::InsertString(int index, const std::string& text) {
  auto* l = List();
  if (!l) return LB_ERR;
  if (index < 0 || index > static_cast<int>(l->GetCount())) return l->Append(W(text));
  return l->Insert(W(text), static_cast<unsigned>(index));
}

int CListBox::DeleteString(UINT index) {
  auto* l = List();
  if (!l || index >= l->GetCount()) return LB_ERR;
  l->Delete(index);
  return static_cast<int>(l->GetCount());
}

void CListBox::ResetContent() {
  if (auto* l = List()) l->Clear();
}

int CListBox::GetCount() const {
  auto* l = List();
  return l ? static_cast<int>(l->GetCount()) : 0;
}

int CListBox::GetCurSel() const {
  auto* l = List();
  return l ? l->GetSelection() : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  auto* l = List();
  if (!l) return LB_ERR;
  if (index < 0 || index >= static_cast<int>(l->GetCount())) {
    l->SetSelection(wxNOT_FOUND);
    return LB_ERR;
  }
  l->SetSelection(index);
  return index;
}

int CListBox::GetSel(int index) const {
  auto* l = List();
  // The index is checked first, as wx does not accept a row outside the list. Bad rows and a
  // missing control both read as not selected.
  return l && index >= 0 && index < static_cast<int>(l->GetCount()) && l->IsSelected(index) ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL bSelect) {
  auto* l = List();
  if (!l) return LB_ERR;
  // Row -1 stands for all rows, so one call selects or clears the whole list.
  if (index == -1) {
    for (unsigned i = 0; i < l->GetCount(); ++i)
      l->SetSelection(static_cast<int>(i), bSelect != FALSE);
    return 0;
  }
  if (index < 0 || index >= static_cast<int>(l->GetCount())) return LB_ERR;
  l->SetSelection(index, bSelect != FALSE);
  return 0;
}

int CListBox::GetSelCount() const {
  auto* l = List();
  if (!l) return LB_ERR;
  wxArrayInt selections;
  // wx fills an array with the selected rows and answers their number, and only the number is
  // used. It works for single and multiple selection alike.
  return l->GetSelections(selections);
}

void CListBox::GetText(int index, std::string& text) const {
  text = GetText(index);
}

std::string CListBox::GetText(int index) const {
  auto* l = List();
  if (!l || index < 0 || index >= static_cast<int>(l->GetCount())) return {};
  return U(l->GetString(static_cast<unsigned>(index)));
}

int CListBox::SetItemData(int index, UINT_PTR data) {
  auto* l = List();
  if (!l || index < 0 || index >= static_cast<int>(l->GetCount())) return LB_ERR;
  l->SetClientData(static_cast<unsigned>(index), reinterpret_cast<void*>(data));
  return 0;
}

UINT_PTR CListBox::GetItemData(int index) const {
  auto* l = List();
  if (!l || index < 0 || index >= static_cast<int>(l->GetCount()))
    return static_cast<UINT_PTR>(LB_ERR);
  return reinterpret_cast<UINT_PTR>(l->GetClientData(static_cast<unsigned>(index)));
}

int CListBox::FindStringExact(int startAfter, const std::string& text) const {
  auto* l = List();
  if (!l) return LB_ERR;
  const int n = static_cast<int>(l->GetCount());
  for (int k = 1; k <= n; ++k) {
    // The same wrapping order as in the combo box: rows after startAfter first, then from the top,
    // with startAfter itself last.
    const int i = (startAfter + k + n) % n;
    if (l->GetString(static_cast<unsigned>(i)).IsSameAs(W(text), false)) return i;
  }
  return LB_ERR;
}

// --- CListCtrl
// ---------------------------------------------------------------------------------------
namespace {

// Column widths are given in layout pixels (ui/layout_scale.h).
int ToScreenWidth(const wxWindow* list, int width) {
  return ui::ToScreenPixels(list, width);
}

int FromScreenWidth(const wxWindow* list, int width) {
  return ui::FromScreenPixels(list, width);
}

}  // namespace

wxListCtrl* CListCtrl::List() const {
  return dynamic_cast<wxListCtrl*>(m_wx);
}

BOOL CListCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  if (!parent || !parent->GetWx() || m_wx) return FALSE;
  DlgItem item{DlgItemKind::ListView, static_cast<int>(id), {}, 0, 0, 0, 0, style};
  return Attach(ui::CreateTemplateControl(parent->GetWx(), item, rect, false));
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
  // Replaces the whole style and does not merge, so a caller adding one bit must include those
  // already set. Only the check box and grid line bits are applied to the control here.
  const DWORD old = m_exStyle;
  m_exStyle = exStyle;
  if (auto* l = List()) {
    l->EnableCheckBoxes((exStyle & LVS_EX_CHECKBOXES) != 0);
    l->SetSingleStyle(wxLC_HRULES | wxLC_VRULES, (exStyle & LVS_EX_GRIDLINES) != 0);
  }
  return old;
}

int CListCtrl::InsertColumn(int col, const std::string& heading, int format, int width, int) {
  auto* l = List();
  if (!l) return -1;
  wxListColumnFormat f = format == LVCFMT_RIGHT ? wxLIST_FORMAT_RIGHT
                                                : (format == LVCFMT_CENTER ? wxLIST_FORMAT_CENTRE
                                                                           : wxLIST_FORMAT_LEFT);
  // A negative width fits the column to its heading and is passed as wx's own marker, without
  // scaling. The last parameter is ignored.
  return static_cast<int>(l->InsertColumn(
      col, W(heading), f, width < 0 ? wxLIST_AUTOSIZE_USEHEADER : ToScreenWidth(l, width)));
}

BOOL CListCtrl::DeleteColumn(int col) {
  auto* l = List();
  return l && l->DeleteColumn(col);
}

int CListCtrl::GetColumnCount() const {
  auto* l = List();
  return l ? l->GetColumnCount() : 0;
}

BOOL CListCtrl::SetColumnWidth(int col, int width) {
  auto* l = List();
  if (!l) return FALSE;
  // The two automatic widths are negative markers and not measures, so they must not go through
  // the scaling that real widths get.
  int w = width == LVSCW_AUTOSIZE ? wxLIST_AUTOSIZE
                                  : (width == LVSCW_AUTOSIZE_USEHEADER ? wxLIST_AUTOSIZE_USEHEADER
                                                                       : ToScreenWidth(l, width));
  return l->SetColumnWidth(col, w);
}

// In the same measure as SetColumnWidth takes, so that a width read and written back stays.
int CListCtrl::GetColumnWidth(int col) const {
  auto* l = List();
  return l ? FromScreenWidth(l, l->GetColumnWidth(col)) : 0;
}

int CListCtrl::InsertItem(int item, const std::string& text) {
  auto* l = List();
  if (!l) return -1;
  // A row outside the list is added at the end: with three rows, both -1 and 10 become row 3.
  // Callers should use the answered row for SetItemText and SetItemData.
  if (item < 0 || item > l->GetItemCount()) item = l->GetItemCount();
  return static_cast<int>(l->InsertItem(item, W(text)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
  auto* l = List();
  // The row and the column must both exist already, so columns are inserted first, then the row
  // with InsertItem, then its further cells.
  if (!l || item < 0 || item >= l->GetItemCount() || subItem < 0 || subItem >= l->GetColumnCount())
    return FALSE;
  l->SetItem(item, subItem, W(text));
  return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
  auto* l = List();
  if (!l || item < 0 || item >= l->GetItemCount()) return {};
  return U(l->GetItemText(item, subItem));
}

BOOL CListCtrl::DeleteItem(int item) {
  auto* l = List();
  return l && item >= 0 && item < l->GetItemCount() && l->DeleteItem(item);
}

BOOL CListCtrl::DeleteAllItems() {
  auto* l = List();
  return l && l->DeleteAllItems();
}

int CListCtrl::GetItemCount() const {
  auto* l = List();
  return l ? l->GetItemCount() : 0;
}

BOOL CListCtrl::SetItemData(int item, UINT_PTR data) {
  auto* l = List();
  return l && item >= 0 && item < l->GetItemCount() &&
         l->SetItemPtrData(item, static_cast<wxUIntPtr>(data));
}

UINT_PTR CListCtrl::GetItemData(int item) const {
  auto* l = List();
  // Answers 0 for a row that does not exist, unlike the combo and list boxes, which answer -1. A
  // stored 0 looks the same as no row.
  return l && item >= 0 && item < l->GetItemCount() ? static_cast<UINT_PTR>(l->GetItemData(item))
                                                    : 0;
}

BOOL CListCtrl::SetCheck(int item, BOOL bCheck) {
  auto* l = List();
  // Check boxes must have been switched on with SetExtendedStyle and LVS_EX_CHECKBOXES first;
  // otherwise nothing changes and FALSE is answered.
  if (!l || item < 0 || item >= l->GetItemCount() || !l->HasCheckBoxes()) return FALSE;
  l->CheckItem(item, bCheck != FALSE);
  return TRUE;
}

BOOL CListCtrl::GetCheck(int item) const {
  auto* l = List();
  return l && item >= 0 && item < l->GetItemCount() && l->HasCheckBoxes() && l->IsItemChecked(item);
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  auto* l = List();
  if (!l || item < 0 || item >= l->GetItemCount()) return 0;
  UINT state = 0;
  const long s = l->GetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  if (s & wxLIST_STATE_SELECTED) state |= LVIS_SELECTED;
  if (s & wxLIST_STATE_FOCUSED) state |= LVIS_FOCUSED;
  return state & mask;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  auto* l = List();
  if (!l) return FALSE;
  // Each Win32 bit is translated on its own, and a state bit counts only if the mask names it. A
  // state of LVIS_SELECTED with a mask of both bits selects the row and takes the focus from it.
  long wxMask = 0, wxState = 0;
  if (mask & LVIS_SELECTED) {
    wxMask |= wxLIST_STATE_SELECTED;
    if (state & LVIS_SELECTED) wxState |= wxLIST_STATE_SELECTED;
  }
  if (mask & LVIS_FOCUSED) {
    wxMask |= wxLIST_STATE_FOCUSED;
    if (state & LVIS_FOCUSED) wxState |= wxLIST_STATE_FOCUSED;
  }
  // Row -1 applies the change to all rows and answers TRUE even for an empty list.
  if (item == -1) {
    for (long i = 0; i < l->GetItemCount(); ++i) l->SetItemState(i, wxState, wxMask);
    return TRUE;
  }
  return item >= 0 && item < l->GetItemCount() && l->SetItemState(item, wxState, wxMask);
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
  auto* l = List();
  if (!l) return -1;
  // Looks at the rows after start, so -1 begins at the first row, and passing each answer back in
  // walks the whole list until -1 comes. LVNI_SELECTED is the only flag looked at; without it
  // every row counts.
  return static_cast<int>(
      l->GetNextItem(start, wxLIST_NEXT_ALL,
                     (flags & LVNI_SELECTED) ? wxLIST_STATE_SELECTED : wxLIST_STATE_DONTCARE));
}

int CListCtrl::GetSelectedCount() const {
  auto* l = List();
  return l ? l->GetSelectedItemCount() : 0;
}

int CListCtrl::GetSelectionMark() const {
  // The first selected row stands for the mark, as no separate mark is kept. It is -1 when nothing
  // is selected.
  return GetNextItem(-1, LVNI_SELECTED);
}

BOOL CListCtrl::EnsureVisible(int item, BOOL) {
  auto* l = List();
  return l && item >= 0 && item < l->GetItemCount() && l->EnsureVisible(item);
}

// --- CSliderCtrl
// -------------------------------------------------------------------------------------
wxSlider* CSliderCtrl::Slider() const {
  return dynamic_cast<wxSlider*>(m_wx);
}

void CSliderCtrl::SetRange(int minVal, int maxVal, BOOL) {
  // A maximum below the minimum is raised to it, so the range 10 to 5 becomes 10 to 10.
  if (auto* s = Slider()) s->SetRange(minVal, std::max(minVal, maxVal));
}

void CSliderCtrl::GetRange(int& minVal, int& maxVal) const {
  auto* s = Slider();
  minVal = s ? s->GetMin() : 0;
  maxVal = s ? s->GetMax() : 0;
}

int CSliderCtrl::GetRangeMin() const {
  return Slider() ? Slider()->GetMin() : 0;
}
int CSliderCtrl::GetRangeMax() const {
  return Slider() ? Slider()->GetMax() : 0;
}

void CSliderCtrl::SetPos(int pos) {
  // Kept within the present range, so set the range before the position: 150 sent while the range
  // is still 0 to 100 ends as 100.
  if (auto* s = Slider()) s->SetValue(std::clamp(pos, s->GetMin(), s->GetMax()));
}

int CSliderCtrl::GetPos() const {
  return Slider() ? Slider()->GetValue() : 0;
}

void CSliderCtrl::SetTicFreq(int freq) {
  if (auto* s = Slider()) s->SetTickFreq(freq);
}

void CSliderCtrl::SetPageSize(int size) {
  if (auto* s = Slider()) s->SetPageSize(size);
}

void CSliderCtrl::SetLineSize(int size) {
  if (auto* s = Slider()) s->SetLineSize(size);
}

// --- CSpinButtonCtrl
// ---------------------------------------------------------------------------------
wxSpinButton* CSpinButtonCtrl::Spin() const {
  return dynamic_cast<wxSpinButton*>(m_wx);
}

void CSpinButtonCtrl::SetRange(int lower, int upper) {
  // The limits are put in order, so a range given as 100 to 0 becomes 0 to 100 and GetRange
  // answers it that way.
  if (auto* s = Spin()) s->SetRange(std::min(lower, upper), std::max(lower, upper));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  auto* s = Spin();
  lower = s ? s->GetMin() : 0;
  upper = s ? s->GetMax() : 0;
}

int CSpinButtonCtrl::SetPos(int pos) {
  auto* s = Spin();
  if (!s) return 0;
  const int old = s->GetValue();
  s->SetValue(std::clamp(pos, s->GetMin(), s->GetMax()));
  // The handler in LinkBuddy runs only for steps made with the arrows, so a position set by code
  // is written into the edit here. The value is read back from the control, which makes the edit
  // show the clamped number. Up-downs without a link skip this.
  if (auto* link = dynamic_cast<BuddyLink*>(s->GetClientObject()); link && link->edit)
    SetBuddyText(link->edit, s->GetValue());
  return old;
}

int CSpinButtonCtrl::GetPos() const {
  return Spin() ? Spin()->GetValue() : 0;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  // Links the text in both directions but leaves the up-down where it is, as alignment is not
  // asked for. The answer is always null, so it does not tell which buddy was set before.
  if (auto* s = Spin(); s && buddy && buddy->GetWx()) LinkBuddy(s, buddy->GetWx(), true, false);
  return nullptr;
}

// --- CProgressCtrl
// -----------------------------------------------------------------------------------
wxGauge* CProgressCtrl::Gauge() const {
  return dynamic_cast<wxGauge*>(m_wx);
}

BOOL CProgressCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  if (!parent || !parent->GetWx() || m_wx) return FALSE;
  DlgItem item{DlgItemKind::Progress, static_cast<int>(id), {}, 0, 0, 0, 0, style};
  return Attach(ui::CreateTemplateControl(parent->GetWx(), item, rect, false));
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  // A wxGauge counts from 0, so the lower limit is kept here and added or taken away whenever a
  // position passes. For 50 to 150 the gauge runs from 0 to 100 and position 75 is stored as 25.
  // The length is at least 1, even for an empty or reversed range.
  m_lower = lower;
  if (auto* g = Gauge()) g->SetRange(std::max(1, upper - lower));
}

int CProgressCtrl::SetPos(int pos) {
  auto* g = Gauge();
  if (!g) return 0;
  const int old = g->GetValue() + m_lower;
  // Positions outside the range stop at its ends. The answer is the position before the call, in
  // the caller's own measure.
  g->SetValue(std::clamp(pos - m_lower, 0, g->GetRange()));
  return old;
}

int CProgressCtrl::GetPos() const {
  return Gauge() ? Gauge()->GetValue() + m_lower : 0;
}
int CProgressCtrl::OffsetPos(int delta) {
  // Stops at the ends of the range through SetPos, whereas StepIt wraps.
  return SetPos(GetPos() + delta);
}

int CProgressCtrl::StepIt() {
  auto* g = Gauge();
  if (!g) return 0;
  // The bar wraps to the start when a step passes its end, as the native one does.
  int next = GetPos() + m_step;
  // With a range of 0 to 100 and a step of 10, position 95 gives 105, which wraps to 5. Landing
  // exactly on 100 does not wrap, so the bar can be seen full.
  if (next - m_lower > g->GetRange())
    next = m_lower + (next - m_lower) % std::max(1, g->GetRange());
  return SetPos(next);
}

int CProgressCtrl::SetStep(int step) {
  const int old = m_step;
  m_step = step;
  return old;
}

// --- CTabCtrl
// ----------------------------------------------------------------------------------------
wxNotebook* CTabCtrl::Book() const {
  return dynamic_cast<wxNotebook*>(m_wx);
}

int CTabCtrl::InsertItem(int item, const std::string& text) {
  auto* b = Book();
  if (!b) return -1;
  const int count = static_cast<int>(b->GetPageCount());
  if (item < 0 || item > count) item = count;
  // wxNotebook needs a window for each tab, so an empty panel is made for it. The notebook owns
  // the panel and destroys it when the page is deleted.
  auto* page = new wxPanel(b);
  // The first tab is selected as it is added; later ones leave the current tab alone.
  b->InsertPage(static_cast<size_t>(item), page, W(text), count == 0);
  return item;
}

BOOL CTabCtrl::DeleteItem(int item) {
  auto* b = Book();
  return b && item >= 0 && item < static_cast<int>(b->GetPageCount()) &&
         b->DeletePage(static_cast<size_t>(item));
}

BOOL CTabCtrl::DeleteAllItems() {
  auto* b = Book();
  return b && b->DeleteAllPages();
}

int CTabCtrl::GetItemCount() const {
  return Book() ? static_cast<int>(Book()->GetPageCount()) : 0;
}
int CTabCtrl::GetCurSel() const {
  return Book() ? Book()->GetSelection() : -1;
}

int CTabCtrl::SetCurSel(int item) {
  auto* b = Book();
  if (!b || item < 0 || item >= static_cast<int>(b->GetPageCount())) return -1;
  // ChangeSelection raises no page events, so a handler of tab changes does not run for a change
  // made by code. The answer is the tab selected before.
  return b->ChangeSelection(static_cast<size_t>(item));
}

std::string CTabCtrl::GetItemText(int item) const {
  auto* b = Book();
  if (!b || item < 0 || item >= static_cast<int>(b->GetPageCount())) return {};
  return U(b->GetPageText(static_cast<size_t>(item)));
}

void CTabCtrl::AdjustRect(BOOL bLarger, CRect* rect) const {
  auto* b = Book();
  if (!b || !rect) return;
  // The tabs take the difference between the control and its page area.
  const wxSize whole = b->GetSize();
  const wxSize page = b->GetCurrentPage() ? b->GetCurrentPage()->GetSize() : whole;
  // The side margin is half the difference in width, and the tabs' height is what is left of the
  // height after one such margin at the bottom. With a control of 300 x 200 and a page of 292 x
  // 170, side is 4 and top is 200 - 170 - 4 = 26. Without a page both are 0 and the rectangle
  // stays as it was.
  const int top = whole.y - page.y - (whole.x - page.x) / 2;
  const int side = (whole.x - page.x) / 2;
  // Larger goes from a page area to the control that would hold it; otherwise from the control's
  // rectangle to the page area inside. The two undo each other as long as the sizes do not change.
  if (bLarger) {
    rect->left -= side;
    rect->right += side;
    rect->top -= top;
    rect->bottom += side;
  } else {
    rect->left += side;
    rect->right -= side;
    rect->top += top;
    rect->bottom -= side;
  }
}

// --- CDateTimeCtrl
// -----------------------------------------------------------------------------------
bool CDateTimeCtrl::IsTimePicker() const {
  return dynamic_cast<wxTimePickerCtrl*>(m_wx) != nullptr;
}

BOOL CDateTimeCtrl::GetTime(std::tm& value) const {
  const std::time_t t = GetTimeT();
  // The value -1 marks a missing time, and the caller's structure is then left untouched.
  // Otherwise it is filled in local time.
  if (t == static_cast<std::time_t>(-1)) return FALSE;
  localtime_r(&t, &value);
  return TRUE;
}

std::time_t CDateTimeCtrl::GetTimeT() const {
  wxDateTime dt;
  if (auto* date = dynamic_cast<wxDatePickerCtrl*>(m_wx))
    dt = date->GetValue();
  else if (auto* time = dynamic_cast<wxTimePickerCtrl*>(m_wx))
    dt = time->GetValue();
  // The date stays invalid when there is no picker, or when a picker that allows an empty value
  // (DTS_SHOWNONE) has none.
  return dt.IsValid() ? dt.GetTicks() : static_cast<std::time_t>(-1);
}

BOOL CDateTimeCtrl::SetTime(const std::tm& value) {
  std::tm copy = value;
  // A negative value lets mktime work out whether summer time applies on that date, so a stale
  // flag from the caller cannot shift the time by an hour. A copy is used because mktime rewrites
  // its argument.
  copy.tm_isdst = -1;
  return SetTime(std::mktime(&copy));
}

BOOL CDateTimeCtrl::SetTime(std::time_t value) {
  const wxDateTime dt(value);
  if (auto* date = dynamic_cast<wxDatePickerCtrl*>(m_wx))
    date->SetValue(dt);
  else if (auto* time = dynamic_cast<wxTimePickerCtrl*>(m_wx))
    time->SetValue(dt);
  else
    return FALSE;
  return TRUE;
}
