#include "ui_test/real_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "person_actions.h"
#include "program_windows.h"

#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

namespace ui_test {

namespace {

// A key and whether the keyboard needs Shift for it.
struct KeyStroke {
  unsigned keycode = 0;
  bool shift = false;
};

bool StrokeFor(Display* display, KeySym sym, KeyStroke& out) {
  if (sym == NoSymbol) return false;
  const KeyCode code = XKeysymToKeycode(display, sym);
  if (code == 0) return false;
  out.keycode = code;
  // A symbol on the key's second level (capitals, most punctuation) is typed with Shift.
  out.shift = XkbKeycodeToKeysym(display, code, 0, 0) != sym &&
              XkbKeycodeToKeysym(display, code, 0, 1) == sym;
  return true;
}

KeySym SymbolOfCharacter(char c) {
  if (c == '\n') return XK_Return;
  if (c == '\t') return XK_Tab;
  const auto byte = static_cast<unsigned char>(c);
  // Printable ASCII characters are their own keysyms.
  if (byte >= 0x20 && byte < 0x7f) return byte;
  return NoSymbol;
}

// The modifier bit (ShiftMask, Mod1Mask...) the keyboard's modifier map gives the key.
unsigned ModifierMask(Display* display, unsigned keycode) {
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return 0;
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == keycode) {
        mask = 1u << modifier;
        break;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

KeySym ModifierSymbol(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "ctrl" || lower == "control") return XK_Control_L;
  if (lower == "shift") return XK_Shift_L;
  if (lower == "alt") return XK_Alt_L;
  if (lower == "super") return XK_Super_L;
  return NoSymbol;
}

}  // namespace

RealInput::RealInput(const std::string& display) : m_displayName(display) {
  m_display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!m_display) return;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(m_display);
    m_display = nullptr;
    return;
  }
  // Input from this connection must go through even while another client holds a server grab.
  XTestGrabControl(m_display, True);
}

RealInput::~RealInput() {
  m_windows.reset();
  if (m_display) XCloseDisplay(m_display);
}

void RealInput::Flush() {
  if (m_display) XSync(m_display, False);
}

bool RealInput::MoveTo(int x, int y) {
  if (!m_display) return false;
  XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
  Flush();
  return true;
}

bool RealInput::Button(int button, bool down) {
  if (!m_display || button < 1 || button > 5) return false;
  if (down) ReportPress();
  XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
  Flush();
  if (!down) WaitUntilButtonIsUp(button);
  return true;
}

// A window manager that focuses and raises on a click holds the pointer frozen from the press
// until it has passed the press on to the window; meanwhile the server only queues what comes,
// and a press queued there behind the release can be lost (a double click then arrives as one
// click). The server counts the button up only once it has taken the release, so, as a hand
// never presses again before the button has come up, wait for that.
void RealInput::WaitUntilButtonIsUp(int button) {
  const unsigned mask = Button1Mask << (button - 1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned state = 0;
    if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x,
                       &y, &state) ||
        !(state & mask))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool RealInput::Click(int x, int y, int button) {
  if (!MoveTo(x, y)) return false;
  // A toolkit learns which of its windows the pointer is in from the crossing events of the
  // move; give it that moment, as a hand does, before the press.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return Button(button, true) && Button(button, false);
}

bool RealInput::DoubleClick(int x, int y) {
  return Click(x, y) && Button(1, true) && Button(1, false);
}

bool RealInput::Drag(int fromX, int fromY, int toX, int toY) {
  if (!MoveTo(fromX, fromY)) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Button(1, true);
  constexpr int kSteps = 8;
  for (int step = 1; step <= kSteps; ++step) {
    MoveTo(fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Button(1, false);
}

// A press counts for the window under the pointer (its title bar and frame included). A popup
// menu is a window the window manager leaves alone; a press on it counts for the window the menu
// belongs to: its owner where it names one, else the window the menu was opened over, which
// stays the active one while the menu is up.
void RealInput::ReportPress() {
  PersonActions& actions = GetPersonActions();
  if (!actions.Watching()) return;
  if (!m_windows) m_windows = std::make_unique<ProgramWindows>(m_displayName);
  xcb_window_t window = m_windows->WindowUnderPointer();
  if (window == 0) return;  // the bare desktop
  std::string what = "a click on \"";
  ActivationRule::Reach reach = ActivationRule::Reach::WindowAndOwned;
  if (m_windows->Unmanaged(window)) {
    const std::vector<xcb_window_t> owners = m_windows->OwnersOf(window);
    window = owners.empty() ? m_windows->ActiveWindow() : owners.front();
    if (window == 0) return;
    what = "a click on a popup menu of \"";
    // Its item may be a command of the window's owner (a menu of the main window opened from its
    // floating bar).
    reach = ActivationRule::Reach::WindowOwnedAndOwners;
  }
  actions.PersonActed(window, reach, what + m_windows->TitleOf(window) + "\"");
}

// Keys go to the active window, except a key the window manager keeps for itself (Alt+Tab),
// after which it may activate any window.
void RealInput::ReportKeys(const std::string& what, KeyKind kind, bool windowManagers) {
  PersonActions& actions = GetPersonActions();
  if (!actions.Watching()) return;
  if (windowManagers) {
    actions.PersonActed(0, ActivationRule::Reach::AnyWindow, what + ", the window manager's");
    return;
  }
  if (!m_windows) m_windows = std::make_unique<ProgramWindows>(m_displayName);
  const xcb_window_t active = m_windows->ActiveWindow();
  if (active == 0) return;
  const ActivationRule::Reach reach = kind == KeyKind::Text ? ActivationRule::Reach::Window
                                      : kind == KeyKind::Command
                                          ? ActivationRule::Reach::WindowAndOwned
                                          : ActivationRule::Reach::WindowOwnedAndOwners;
  actions.PersonActed(active, reach, what + " in \"" + m_windows->TitleOf(active) + "\"");
}

bool RealInput::TakenByWindowManager(unsigned keycode, unsigned modifiers) {
  if (!m_windows) m_windows = std::make_unique<ProgramWindows>(m_displayName);
  return m_windows->KeyTakenByAnotherClient(static_cast<uint8_t>(keycode),
                                            static_cast<uint16_t>(modifiers));
}

void RealInput::Pause() {
  Flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

bool RealInput::Press(unsigned keycode, bool down) {
  XTestFakeKeyEvent(m_display, keycode, down ? True : False, CurrentTime);
  return true;
}

bool RealInput::Key(const std::string& chord) {
  if (!m_display || chord.empty()) return false;
  // "ctrl+shift+Tab": modifiers, then the key; a lone "+" is the key itself.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < chord.size()) {
    size_t plus = chord.find('+', start + 1);
    if (plus == std::string::npos) plus = chord.size();
    parts.push_back(chord.substr(start, plus - start));
    start = plus + 1;
  }
  std::vector<KeyStroke> modifiers;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    KeyStroke stroke;
    if (!StrokeFor(m_display, ModifierSymbol(parts[i]), stroke)) return false;
    modifiers.push_back(stroke);
  }
  const std::string& name = parts.back();
  KeySym sym = XStringToKeysym(name.c_str());
  if (sym == NoSymbol && name.size() == 1) sym = SymbolOfCharacter(name[0]);
  KeyStroke key;
  if (!StrokeFor(m_display, sym, key)) return false;
  KeyStroke shift;
  bool shiftHeld = false;
  if (StrokeFor(m_display, XK_Shift_L, shift))
    for (const KeyStroke& m : modifiers) shiftHeld = shiftHeld || m.keycode == shift.keycode;
  const bool addShift = key.shift && !shiftHeld && shift.keycode != 0;
  unsigned modifierMask = addShift ? ModifierMask(m_display, shift.keycode) : 0;
  for (const KeyStroke& m : modifiers) modifierMask |= ModifierMask(m_display, m.keycode);
  // A chord (beside Shift) or a function key is a command the window's owner may answer too (Alt
  // and a menu's letter, a shortcut); a lone key that types no character into a field (Return,
  // Escape, an arrow, Shift+Tab), and space, which presses the focused button, one of the window.
  const bool printable = sym > 0x20 && sym < 0x7f;
  const bool functionKey = sym >= XK_F1 && sym <= XK_F35;
  bool chorded = false;
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    chorded = chorded || ModifierSymbol(parts[i]) != XK_Shift_L;
  const bool windowManagers = TakenByWindowManager(key.keycode, modifierMask);
  ReportKeys("the key " + chord,
             chorded || functionKey             ? KeyKind::OwnersCommand
             : !modifiers.empty() || !printable ? KeyKind::Command
                                                : KeyKind::Text,
             windowManagers);
  for (const KeyStroke& m : modifiers) Press(m.keycode, true);
  if (addShift) Press(shift.keycode, true);
  Press(key.keycode, true);
  // The window manager takes the keyboard on the press of its key and watches for the releases
  // (Alt+Tab chooses when Alt comes up): they come after its grab, as a hand's do.
  if (windowManagers) Pause();
  Press(key.keycode, false);
  if (windowManagers) Pause();
  if (addShift) Press(shift.keycode, false);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) Press(m->keycode, false);
  Flush();
  return true;
}

bool RealInput::Type(const std::string& text) {
  if (!m_display) return false;
  std::vector<KeyStroke> strokes;
  for (char c : text) {
    KeyStroke stroke;
    if (!StrokeFor(m_display, SymbolOfCharacter(c), stroke)) return false;
    strokes.push_back(stroke);
  }
  KeyStroke shift;
  if (!StrokeFor(m_display, XK_Shift_L, shift)) return false;
  // Text types into the field that has the focus; a line end or a tab among it is a command.
  const bool command = text.find_first_of("\n\t") != std::string::npos;
  ReportKeys("the text \"" + text + "\"", command ? KeyKind::Command : KeyKind::Text, false);
  for (const KeyStroke& s : strokes) {
    if (s.shift) Press(shift.keycode, true);
    Press(s.keycode, true);
    Press(s.keycode, false);
    if (s.shift) Press(shift.keycode, false);
  }
  Flush();
  return true;
}

}  // namespace ui_test
