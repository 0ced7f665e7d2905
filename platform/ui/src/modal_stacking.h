// Where the newest modal dialog stands among the windows of the desktop. It stands above every
// window of its program, and above no window of another program: a person who turns to another
// program while a dialog is open (a file manager beside File > Open, a browser beside a plug-in's
// dialog) sees that program's window in front of it. The window manager keeps a dialog above its
// owner and the owner's other owned windows; a window of the program it does not know as one of
// those (a window without an owner such as a recorder's, a floating bar) that the person brings
// forward while the dialog is open stood above the dialog until it was answered. Once the window
// manager has stacked such a window above the dialog while the program is the active one, the
// dialog is raised again, which the window manager does within the program's windows: another
// program's window, brought forward meanwhile, is not one the program raises anything over.
#pragma once

class wxWindow;

namespace ui::detail {

// Keeps the dialog (the newest open modal dialog; null for none) above the program's other
// windows, except those it owns and those kept above every window (wxSTAY_ON_TOP).
void KeepAboveOwnWindows(wxWindow* dialog);

}  // namespace ui::detail
