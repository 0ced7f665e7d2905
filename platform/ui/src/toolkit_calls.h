// The few toolkit calls the kit makes beside wx's own, where wx 3.2 leaves a gap: a file
// chooser's change of type is not reported, a path typed into its location field is not always
// taken at the first Return, the text of its name field cannot be read nor, with
// a folder in it, written, a position given before a window is first shown does not reach the
// window manager, a window is laid out at its placeholder size at its first show, a window's place
// on the screen is known only from the window manager's last report, whether a shown window is
// on the screen yet cannot be asked, a popup window has no window type, a window that holds
// the mouse gets the events another window took before in that window's coordinates, a modal
// dialog's grab takes the input of every window of the program, and a field whose check refuses a
// letter takes Alt and that letter from the dialog's underlined letters. GTK's headers
// are not installed here: the functions are looked up in the GTK 3 libraries wx has loaded, and
// every call answers "not done" when one is missing.
#pragma once

#include <functional>
#include <string>

class wxMenu;
class wxWindow;

namespace ui::toolkit {

// Calls `changed` after every change of the toolkit object's property; the call stays
// connected as long as the object lives. False when it could not be connected.
bool OnPropertyChange(void* object, const char* property, std::function<void()> changed);
// The text of a file chooser's name field (save dialogs); empty when it has none.
std::string FileChooserName(void* chooser);
// Puts the text into a save dialog's name field as if the person had typed it, a folder in it
// included. False when that cannot be done.
bool SetFileChooserName(void* chooser, const std::string& name);
// Calls `take` when Return is pressed in the location field of the file chooser's dialog
// (where a path is typed), with the field's text and the folder the chooser shows (empty when
// it shows no folder, as in its list of recent files). The key goes no further when `take`
// answers true. False when that cannot be watched.
bool OnLocationReturn(void* chooserDialog,
                      std::function<bool(const std::string& text, const std::string& folder)> take);
// Tells the desktop that the popup window, not yet shown, is a popup menu
// (_NET_WM_WINDOW_TYPE_POPUP_MENU), as the toolkit's own menus are; wx gives its popup windows
// no type. False when that cannot be done.
bool MarkAsPopupMenu(wxWindow* popup);
// The screen point of the mouse event the toolkit is handling now. False when it handles none.
bool EventPointOnScreen(int& x, int& y);
// Places the top-level window's frame at the screen point before it is first shown, and again
// once the window manager has put it on the screen. False when that cannot be done.
bool PlaceWhenMapped(wxWindow* topLevel, int x, int y);
// Where the top-level window's inside (the area within the window manager's frame) is on the
// screen, as the display server answers now; wx keeps the place of the window manager's last
// report, which can be older. False when that cannot be asked.
bool InsideOrigin(wxWindow* topLevel, int& x, int& y);
// The size of the top-level window's inside as the display server last reported it; wx answers
// the size it asked for as soon as it asks. False when that cannot be asked.
bool InsideSize(wxWindow* topLevel, int& width, int& height);
// Keeps the toolkit from taking a size the window manager reports before the top-level window is
// first shown. wx realizes a window it shows for the first time at a placeholder size of 2 x 1
// pixels and asks the window manager for the size of its frame; openbox answers with a report of
// that placeholder size, which the toolkit would otherwise lay the window out at as it shows it:
// narrower than its menu bar, which it then refuses with a critical message. False when that
// cannot be watched.
bool IgnoreSizeReportsBeforeFirstShow(wxWindow* topLevel);
// Calls `done` at each report of the display server on the top-level window's place and size
// (after the toolkit has taken it), until `done` answers true or the window goes. False when that
// cannot be watched.
bool UntilConfigured(wxWindow* topLevel, std::function<bool()> done);
// Calls `call` once the toolkit has made the top-level window on the display server, at once
// when it has. False when that cannot be watched (`call` is then not called).
bool WhenRealized(wxWindow* topLevel, std::function<void()> call);
// The top-level window's own window on the X server; 0 before the toolkit has made it there, or
// on another window system.
unsigned long XWindowOf(wxWindow* topLevel);
// Whether the top-level window is on the screen: the window manager has mapped it.
bool IsMapped(wxWindow* topLevel);
// Whether the display server has put the shown top-level window on the screen. The toolkit counts
// a window it has just shown as mapped (IsMapped) before that.
bool IsOnScreen(wxWindow* topLevel);
// Calls `call` once the shown top-level window is on the screen, at once when it is already.
// False when that cannot be watched (`call` is then not called).
bool WhenMapped(wxWindow* topLevel, std::function<void()> call);
// Calls `call` once the display server has put the top-level window on the screen (the window
// manager has taken it in), at once when it is there already, whether or not it is shown yet.
// False when that cannot be watched (`call` is then not called).
bool WhenOnScreen(wxWindow* topLevel, std::function<void()> call);
// Asks the window manager to make the shown top-level window the active one, stamped with the
// time of the person's input that asks for it (the display server's time of a key or click), or
// with the server's time now when `inputTime` is 0: a request stamped older than the person's
// last input in another window is refused by a window manager that prevents focus stealing.
// False when that cannot be asked.
bool Activate(wxWindow* topLevel, unsigned long inputTime = 0);
// Puts the top-level window out of the reach of the grab with which a modal dialog takes the
// input of the program's windows (apart), or back within it. The toolkit's grab takes the input
// of the windows of the dialog's window group, which holds every window not given a group of its
// own: an apart window gets one. False when that cannot be done.
bool SetInputApart(wxWindow* topLevel, bool apart);
// Tells the window manager that the top-level window belongs to `owner` (a transient window of
// it, which the window manager keeps above it and stacks with it), or, with `owner` null, to no
// window any longer. False when that cannot be done.
bool SetOwnerForWindowManager(wxWindow* topLevel, wxWindow* owner);
// Acts on the control of the top-level window whose label shows the letter underlined, as Alt
// and the letter do (a check box is toggled, a button pressed, a label's field gets the focus).
// False when no control has that letter or that cannot be done.
bool ActivateMnemonic(wxWindow* topLevel, char letter);
// Opens a menu of the shown menu bar as its letter with Alt opens it, at its first item. Called
// while a key event is handled, the menu takes the keyboard as it does for that key. False when
// that cannot be done.
bool OpenMenuOfBar(wxMenu* menu);
// Lets a spin button of wx be as low as its buttons. wx hides the text entry of its spin button
// by giving it no width, but the entry's height still counts: the spin button then measures as
// tall as an entry, and when a layout gives it less (the time picker of a dialog's row), GTK
// warns of it at each layout. False when that cannot be done.
bool LetSpinButtonBeLow(wxWindow* spinButton);
// Hides the program's shown tip windows, and from the first call on keeps the tips of a window a
// dialog has disabled, or of any window while a menu is open, from showing. The toolkit hides a
// tip only when the pointer leaves its control, which a menu's or a dialog's grab keeps from it,
// and shows tips of disabled controls: they would stand, unpainted, above the dialog or menu.
void HideTips();
// Keeps, from the first call on, the tips of blocked windows from showing (as HideTips does) and
// a tip from showing under a pointer that has not moved since a window of the program came back
// into use: a dialog or menu of it closed (TipsWaitForAMove) or it became the active window. The
// crossing such a change makes under a resting pointer starts a tip the person never asked for,
// and the toolkit leaves it standing until the pointer moves.
void WatchTips();
void TipsWaitForAMove();
// Around a modal dialog's or a menu's run: the tips go as it opens, and once it is gone none
// shows until the person moves the pointer.
class ModalTips {
 public:
  ModalTips();
  ~ModalTips();
  ModalTips(const ModalTips&) = delete;
  ModalTips& operator=(const ModalTips&) = delete;
};

}  // namespace ui::toolkit
