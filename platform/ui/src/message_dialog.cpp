#include "message_dialog.h"

#include "owner_on_screen.h"
#include "toolkit_calls.h"
#include "ui/msgbox.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace ui {

namespace {

// The kit's own box rather than the toolkit's: GTK 3's message dialog shows no icon for its
// message type and gives the window manager no hints, so the box got minimise and maximise
// boxes. This one shows the icon of the type, gives the frame only a close box and keeps one
// size from before it is mapped: window managers that offer maximising whatever the hints say
// (openbox) offer none for a window whose smallest and largest sizes are the same.
class MessageBoxDialog : public wxDialog {
 public:
  MessageBoxDialog(wxWindow* parent, const wxString& text, const wxString& caption, long style)
      : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | (style & wxSTAY_ON_TOP)) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // A box asked for without an icon shows none.
    bool iconShown = false;
    if (style & wxICON_MASK) {
      const wxBitmap icon = wxArtProvider::GetMessageBoxIcon(style & wxICON_MASK);
      if (icon.IsOk()) row->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxALL, 12);
      iconShown = icon.IsOk();
    }
    auto* message = new wxStaticText(this, wxID_ANY, text);
    // Long texts wrap at about two thirds of the screen, as the framework's boxes do.
    message->Wrap(std::max(200, wxDisplay(0u).GetClientArea().width * 2 / 3 - 100));
    // The icon's margin stands between it and the text; without one the text keeps its own.
    row->Add(message, 1, wxALIGN_CENTER_VERTICAL | (iconShown ? wxTOP | wxBOTTOM | wxRIGHT : wxALL),
             12);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    if (wxSizer* buttons = CreateSeparatedButtonSizer(
            style & (wxOK | wxCANCEL | wxYES_NO | wxNO_DEFAULT | wxCANCEL_DEFAULT)))
      column->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    // At least as wide as its caption needs in the window manager's title bar: a short text under
    // a longer caption ("Can't cut." under the program's name) made a box whose title showed cut
    // ("So…ix"). The caption is measured in bold at the box's font, larger than a title bar's,
    // beside room for the bar's icon and buttons, each about as wide as the bar is high.
    wxFont bold = GetFont();
    bold.MakeBold();
    int captionWidth = 0, captionHeight = 0;
    GetTextExtent(caption, &captionWidth, &captionHeight, nullptr, nullptr, &bold);
    const int titleBarHeight = captionHeight + 10;
    const int titleWidth = captionWidth + 4 * titleBarHeight;
    if (GetSize().x < titleWidth) SetSize(titleWidth, GetSize().y);
    // A question without Cancel has no answer for Escape: the toolkit would press Yes, a
    // caller's "go ahead", for a key meant to get rid of the box. Its close box (no button's
    // press then) answers No.
    if ((style & wxYES_NO) && !(style & wxCANCEL)) SetEscapeId(wxID_NONE);
    // Every button ends the box with its id (Yes and No too, which wx leaves to the caller).
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); });
    SetSizeHints(GetSize(), GetSize());
    CentreOnParent();
  }

  void Relabel(int id, const wxString& label) {
    if (auto* button = dynamic_cast<wxButton*>(FindWindow(id))) button->SetLabel(label);
  }
};

}  // namespace

int PresentMessageDialog(wxWindow* parent, const std::string& text, const std::string& caption,
                         UINT type) {
  long style = 0;
  const UINT buttons = type & MB_TYPEMASK;
  const UINT defaultButton = type & MB_DEFMASK;
  switch (buttons) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
      style = wxOK | wxCANCEL | (defaultButton == MB_DEFBUTTON2 ? wxCANCEL_DEFAULT : 0);
      break;
    case MB_YESNO: style = wxYES_NO | (defaultButton == MB_DEFBUTTON2 ? wxNO_DEFAULT : 0); break;
    case MB_YESNOCANCEL:
    case MB_ABORTRETRYIGNORE:
      style = wxYES_NO | wxCANCEL | (defaultButton == MB_DEFBUTTON2 ? wxNO_DEFAULT : 0) |
              (defaultButton == MB_DEFBUTTON3 ? wxCANCEL_DEFAULT : 0);
      break;
    default: style = wxOK; break;
  }
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONWARNING: style |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
  }
  // A box stands above every window of the program as every modal dialog does
  // (modal_input.h), and above other programs' windows only when asked to be top-most.
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) style |= wxSTAY_ON_TOP;
  MessageBoxDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
  if (buttons == MB_RETRYCANCEL) dialog.Relabel(wxID_OK, "&Retry");
  if (buttons == MB_ABORTRETRYIGNORE) {
    dialog.Relabel(wxID_YES, "&Abort");
    dialog.Relabel(wxID_NO, "&Retry");
    dialog.Relabel(wxID_CANCEL, "&Ignore");
  }
  const ui::toolkit::ModalTips tips;
  // A box shown while its owner is still coming onto the screen (one a program shows as it
  // starts) would stay under it, out of sight, while it takes every key and click.
  detail::WaitForOwnerOnScreen(&dialog);
  const int answer = dialog.ShowModal();
  switch (buttons) {
    case MB_RETRYCANCEL: return answer == wxID_OK ? IDRETRY : IDCANCEL;
    case MB_ABORTRETRYIGNORE:
      return answer == wxID_YES ? IDABORT : (answer == wxID_NO ? IDRETRY : IDIGNORE);
    case MB_YESNO: return answer == wxID_YES ? IDYES : IDNO;
    default: break;
  }
  switch (answer) {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case wxID_CANCEL: return IDCANCEL;
    default: return IDOK;
  }
}

}  // namespace ui
