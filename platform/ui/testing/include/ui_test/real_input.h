// A person's mouse and keyboard for window tests: pointer moves, clicks and key presses sent
// through the X server's XTEST extension. The server delivers them as it delivers a real
// device's input: to the window under the pointer or the one with the focus, with the toolkit's
// grabs and the window manager's rules in force. Nothing here calls into a window. While an
// ActivationCheck watches, each press and key is reported to it as the person's input: a press
// on the window under the pointer, keys on the active window (text typed apart from commands),
// a key the window manager takes on no window in particular.
#pragma once

#include <memory>
#include <string>

typedef struct _XDisplay Display;

namespace ui_test {

class ProgramWindows;

class RealInput {
 public:
  // Opens a connection of its own to the display (empty: $DISPLAY).
  explicit RealInput(const std::string& display = {});
  ~RealInput();
  RealInput(const RealInput&) = delete;
  RealInput& operator=(const RealInput&) = delete;

  // False when the display did not open or has no XTEST extension; every other call then does
  // nothing and answers false.
  bool Ready() const { return m_display != nullptr; }

  // Moves the pointer to a point of the screen.
  bool MoveTo(int x, int y);
  // Moves there, then presses and releases the button (1 left, 2 middle, 3 right).
  bool Click(int x, int y, int button = 1);
  bool DoubleClick(int x, int y);
  // Presses the left button at one point, moves in steps to the other and releases it there.
  bool Drag(int fromX, int fromY, int toX, int toY);
  // Presses or releases a button where the pointer is.
  bool Button(int button, bool down);

  // Presses and releases a key with modifiers: "Tab", "shift+Tab", "ctrl+e", "alt+F4", "F10",
  // "Down", "Delete", "KP_Add", "3", "#". The key is an X keysym name or a single character;
  // the modifiers are ctrl, shift, alt and super. Shift is added where the keyboard needs it for
  // the character. False (nothing pressed) for a name the keyboard cannot produce.
  bool Key(const std::string& chord);
  // Types the text key by key: printable ASCII, '\n' as Return and '\t' as Tab. False, with
  // nothing typed, when a character has no key.
  bool Type(const std::string& text);

  // Waits until the X server has handled everything sent so far (the events are then on their
  // way to the programs; Settle in ui_test/waiting.h lets this program handle them).
  void Flush();

 private:
  bool Press(unsigned keycode, bool down);
  void WaitUntilButtonIsUp(int button);
  void Pause();
  // Whether the window manager (another client) holds the key with the modifier bits for itself.
  bool TakenByWindowManager(unsigned keycode, unsigned modifiers);
  // Tell the activation check about a press where the pointer is, or keys about to be typed:
  // text, a command of the window (Return, Escape), one its owner may answer too (a chord, a
  // function key), or the window manager's key.
  enum class KeyKind { Text, Command, OwnersCommand };
  void ReportPress();
  void ReportKeys(const std::string& what, KeyKind kind, bool windowManagers);
  Display* m_display = nullptr;
  std::string m_displayName;
  std::unique_ptr<ProgramWindows> m_windows;  // opened at the first report
};

}  // namespace ui_test
