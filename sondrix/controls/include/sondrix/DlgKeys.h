// Keys pressed in a modeless dialog or a dialog bar: which of them go to the main frame's
// accelerators, so that the editor's keys (Space plays, F3 finds next ...) work wherever the
// focus is, while edit boxes keep their typing and their clipboard keys. Accelerator tables are
// registered under resource ids, as the windows load them by id.
#pragma once

#include "ui/frame.h"

#include <vector>

namespace sondrix {

constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_SYSKEYDOWN = 0x0104;

// One key message: the message (WM_KEYDOWN, or WM_SYSKEYDOWN for a key pressed with Alt and for
// F10), the virtual-key code, the modifiers held (FSHIFT, FCONTROL, FALT), whether the keyboard
// focus is in an edit box, and when the key was pressed (the display server's time, 0 unknown).
struct DlgKey {
  UINT message = WM_KEYDOWN;
  WORD vk = 0;
  BYTE modifiers = 0;
  bool focusInEdit = false;
  unsigned long time = 0;
};

enum class DlgKeyAction {
  kLeave,       // the dialog handles the key itself
  kFocusFrame,  // the main frame takes the key and the keyboard: Alt and a letter opens its menu
  kTranslate,   // the main frame's accelerator table is asked
};

DlgKeyAction ClassifyDlgKey(const DlgKey& key);

// The key message of a toolkit key event, with whether the focus is in an edit box.
DlgKey DlgKeyFromEvent(const class wxKeyEvent& event);

// The command of the table's entry for the key and modifiers, 0 when none matches.
WORD FindAccelerator(const std::vector<ACCEL>& table, WORD vk, BYTE modifiers);

// The virtual-key code of a toolkit key code (letters in capitals), 0 when it has none.
WORD VirtualKeyFromWx(int wxKey);

// The main frame while it exists (it enters itself when created and leaves when destroyed):
// modeless dialogs send it the keys they do not take themselves (UWM_HANDLE_DLG_KEY).
void SetKeyFrame(CWnd* frame);
CWnd* GetKeyFrame();

// Accelerator tables by resource id; null when none is registered under the id.
void RegisterAccelerators(UINT id, std::vector<ACCEL> table);
const std::vector<ACCEL>* LoadAccelerators(UINT id);

}  // namespace sondrix
