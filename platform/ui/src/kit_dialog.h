// The wx window of every top-level CDialog. Besides wx's modal run it can run as a program's main
// window: shown like a modeless window, with an event loop of its own until EndModal. A modal run
// takes the input of every other window of the program (the toolkit's grab and wx's window
// disabler); the main window of a dialog program must leave the program's modeless windows
// their input. Running so, the dialog answers IsModal, as a dialog program's code expects of its
// main dialog, and EndModal (also through Hide and WM_QUIT) ends its loop.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

class wxGUIEventLoop;

namespace ui {

class KitDialog : public wxDialog {
 public:
  KitDialog(wxWindow* parent, const wxString& caption, long style);

  // Shows the dialog and runs its loop until EndModal; answers EndModal's code. Without
  // `activate`, it shows without taking the keyboard and asks for the person's attention.
  int RunAsMainWindow(bool activate = true);
  bool IsModal() const override;
  void EndModal(int code) override;

 private:
  // Ends the main window's loop once it is the loop running.
  void LeaveMainLoop();

  wxGUIEventLoop* m_mainLoop = nullptr;
  bool m_runningAsMain = false;
  wxTimer m_leaveLater;
};

}  // namespace ui
