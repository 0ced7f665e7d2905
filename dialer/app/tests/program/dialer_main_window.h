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

// Whether a popup menu (an open menu of a menu bar, a context menu) is on the screen.
bool PopupMenuShown();

// The File menu opened by a click on the menu bar's first title (`opener` empty) or by a key
// ("alt+f", "F10"), and its last item, Exit, chosen with Up and Return once the menu is on the
// screen, as a person's keys wait for it. False when no menu came up: the keys, which would have
// gone to the main window, are not pressed.
bool ChooseLastItemOfFileMenu(ui_test::RealInput& input, unsigned long window,
                              const std::string& opener = {});

// File > Exit as a person chooses it, from the clicked menu; tried again while the program goes
// on, after Escape closes what the last try left open when its menu came up (on the bare main
// window, Escape ends the program itself). `ended` waits at most the given milliseconds for the
// program's end and answers its exit status, -1 when it did not end; so does this.
int ChooseFileExit(ui_test::RealInput& input, unsigned long window,
                   const std::function<int(int)>& ended);
int ChooseFileExit(ui_test::RealInput& input, unsigned long window, siptest::Process& dialer);

}  // namespace program_test
