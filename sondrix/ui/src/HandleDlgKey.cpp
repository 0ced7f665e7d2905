// Keys of modeless dialogs and dialog bars that the main frame's accelerators take.
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "ui/msgbox.h"

#include <exception>

namespace sondrix {

bool CSondrixApp::HandleDlgKey(const DlgKey& key) {
  CMainFrame* frame = CMainFrame::Get();
  if (!frame || !frame->GetWx()) return false;
  switch (ClassifyDlgKey(key)) {
    case DlgKeyAction::kFocusFrame:
      // Alt and a menu's letter (or F10) opens that menu of the frame, which becomes the active
      // window: the frame is another top-level window, and only the window manager gives it the
      // keyboard. Other Alt keys stay with the dialog.
      return frame->OpenMenuForKey(key.vk, key.modifiers, key.time);
    case DlgKeyAction::kTranslate: {
      const WORD cmd = FindAccelerator(frame->GetAccelerators(), key.vk, key.modifiers);
      if (!cmd) return false;
      // Called from the toolkit's key handling: no exception may leave it.
      try {
        frame->RunKeyCommand(cmd);  // nothing for a command its menu shows greyed
      } catch (const std::exception& error) {
        AfxMessageBox(error.what(), MB_OK | MB_ICONEXCLAMATION);
      }
      return true;
    }
    case DlgKeyAction::kLeave: break;
  }
  return false;
}

}  // namespace sondrix
