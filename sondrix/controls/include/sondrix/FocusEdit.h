// Edit commands that act on the text box with the keyboard focus: while one has it, the view's
// Cut, Copy, Paste and Delete work on its text instead of the audio.
#pragma once

class wxTextCtrl;

namespace sondrix {

// What the commands' states depend on.
struct FocusEditState {
  bool hasSelection = false;
  bool readOnly = false;
  bool caretBeforeLineEnd = false;
  bool clipboardHasText = false;
};
enum class FocusEditCommand { Cut, Copy, Paste, Delete };
bool IsFocusEditCommandEnabled(FocusEditCommand command, const FocusEditState& state);

// The text box with the keyboard focus, or null.
wxTextCtrl* GetFocusEdit();
// Each answers false when no text box has the focus (the command is then the view's).
bool FocusEditCut();
bool FocusEditCopy();
bool FocusEditPaste();
// Deletes the selection, or the character after the caret when nothing is selected.
bool FocusEditDelete();
// Each sets `enable` and answers true while a text box has the focus.
bool FocusEditUpdateCut(bool& enable);
bool FocusEditUpdateCopy(bool& enable);
bool FocusEditUpdatePaste(bool& enable);
bool FocusEditUpdateDelete(bool& enable);

}  // namespace sondrix
