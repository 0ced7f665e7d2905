// The built dialer's main window as the program tests meet it: found once the person's start has
// left it active and painted, and left with File > Exit as a person chooses it, each step once
// the screen shows what the person waits for.
#pragma once

#include <functional>
#include <string>

namespace siptest {
class Process;
}

namespace ui_test {
class RealInput;
}

namespace program_test {

inline constexpr const char* kMainTitle = "Tarvix Auto Dialer - Multi-line Edition";

// Waits for the program's main window, active and painted as the person's start leaves it; 0
// when it did not come.
unsigned long WaitForMainWindow();

// How the status line at the right of the main window's foot paints its text: in black (the
// account connected), in red ("Connecting ...", a registrar's refusal), or not readable from the
// screen.
enum class StatusInk { None, Black, Red };
const char* Name(StatusInk ink);
StatusInk StatusLineInk(unsigned long window);

// A point of the menu bar's first title that no other window covers, where a person who sees the
// title clicks it: the call-backs window, which stays above the main window, may hide the lower
// part of the bar. False when none of the title shows.
bool FirstMenuTitlePoint(unsigned long window, int& x, int& y);

// Whether a popup menu (an open menu of a menu bar, a context menu) is on the screen.
bool PopupMenuShown();

// The File menu opened by a click on the menu bar's first title (`opener` empty) or by a key
// ("alt+f", "F10"), and its last item, Exit, chosen with Up and Return once the menu is on the
// screen, as a person's keys wait for it. False when no menu came up: the keys, which would have
// gone to the main window, are not pressed.
bool ChooseLastItemOfFileMenu(ui_test::RealInput& input, unsigned long window,
                              const std::string& opener = {});

// File > Exit as a person chooses it, from the clicked menu. A try is made again only while no
// menu came up, or while the menu stays up after Up and Return (the keys were lost): that menu is
// closed with Escape first, and Escape is pressed only while a menu shows (on the bare main window
// it ends the program by itself). Once Return has closed the menu on its last item, the program
// must end: the test fails when it goes on. `ended` waits at most the given milliseconds for the
// program's end and answers its exit status, -1 when it did not end; so does this.
int ChooseFileExit(ui_test::RealInput& input, unsigned long window,
                   const std::function<int(int)>& ended);
int ChooseFileExit(ui_test::RealInput& input, unsigned long window, siptest::Process& dialer);

}  // namespace program_test
