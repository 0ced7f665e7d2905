/*
 * Carries out and enables the edit commands for whichever text control has the keyboard focus.
 * Each command looks the control up afresh and answers false when the focus is elsewhere, so the
 * caller can tell that nothing was handled. The update functions gather the control's state and
 * pass it to IsFocusEditCommandEnabled, which decides from that state alone.
 */
#include "sondrix/FocusEdit.h"

#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace sondrix {

namespace {

// The clipboard is opened only on request, as just Paste depends on it; otherwise clipboardHasText
// is left at its initial value.
FocusEditState StateOf(wxTextCtrl* edit, bool askClipboard) {
  FocusEditState state;
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  state.hasSelection = from != to;
  state.readOnly = !edit->IsEditable();
  const long caret = edit->GetInsertionPoint();
  long column = 0, line = 0;
  if (edit->PositionToXY(caret, &column, &line))
    state.caretBeforeLineEnd = column < edit->GetLineLength(line);
  else
    state.caretBeforeLineEnd = caret < edit->GetLastPosition();
  if (askClipboard && wxTheClipboard->Open()) {
    state.clipboardHasText =
        wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
    wxTheClipboard->Close();
  }
  return state;
}

// When no text control has the focus, `enable` is left untouched.
bool Update(FocusEditCommand command, bool& enable) {
  wxTextCtrl* edit = GetFocusEdit();
  if (!edit) return false;
  enable = IsFocusEditCommandEnabled(command, StateOf(edit, command == FocusEditCommand::Paste));
  return true;
}

}  // namespace

bool IsFocusEditCommandEnabled(FocusEditCommand command, const FocusEditState& s) {
  switch (command) {
    case FocusEditCommand::Cut: return s.hasSelection && !s.readOnly;
    case FocusEditCommand::Copy: return s.hasSelection;
    case FocusEditCommand::Paste: return !s.readOnly && s.clipboardHasText;
    case FocusEditCommand::Delete: return !s.readOnly && (s.hasSelection || s.caretBeforeLineEnd);
  }
  return false;
}

wxTextCtrl* GetFocusEdit() {
  // The cast yields null both for no focus and for a focused window of another kind.
  return dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
}

bool FocusEditCut() {
  wxTextCtrl* edit = GetFocusEdit();
  if (!edit) return false;
  edit->Cut();
  return true;
}

bool FocusEditCopy() {
  wxTextCtrl* edit = GetFocusEdit();
  if (!edit) return false;
  edit->Copy();
  return true;
}

bool FocusEditPaste() {
  wxTextCtrl* edit = GetFocusEdit();
  if (!edit) return false;
  edit->Paste();
  return true;
}

bool FocusEditDelete() {
  wxTextCtrl* edit = GetFocusEdit();
  if (!edit) return false;
  // A read-only control still counts as having handled the command, though its text stays.
  if (!edit->IsEditable()) return true;
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  // Without a selection, from equals to and marks the caret, so the one character after it goes;
  // at the very end of the text nothing does.
  if (from != to)
    edit->Remove(from, to);
  else if (from < edit->GetLastPosition())
    edit->Remove(from, from + 1);
  return true;
}

bool FocusEditUpdateCut(bool& enable) {
  return Update(FocusEditCommand::Cut, enable);
}
bool FocusEditUpdateCopy(bool& enable) {
  return Update(FocusEditCommand::Copy, enable);
}
bool FocusEditUpdatePaste(bool& enable) {
  return Update(FocusEditCommand::Paste, enable);
}
bool FocusEditUpdateDelete(bool& enable) {
  return Update(FocusEditCommand::Delete, enable);
}

}  // namespace sondrix
