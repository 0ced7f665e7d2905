// The recording hot keys, grabbed on the whole X11 desktop. A key is stored as
// (modifiers << 16) | virtual-key code; the grab uses the X key symbol and modifier mask of it,
// also with Num Lock and Caps Lock on. Presses are read from a connection of our own, polled by
// the main frame's timer.
//
// Where a grab is refused: another program (often the desktop's own shortcut settings) already
// holds the key, which X answers with BadAccess; and under a Wayland session the X server only
// sees keys while one of its own windows has the focus, so there the keys work only while an X11
// program is active.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace sondrix {

// The X key symbol and modifier mask of a stored hot key; false for a key without one.
bool HotKeyToX11(uint32_t hotKey, unsigned long& keysym, unsigned& modifiers);

class CHotKeys {
 public:
  CHotKeys();
  ~CHotKeys();
  CHotKeys(const CHotKeys&) = delete;
  CHotKeys& operator=(const CHotKeys&) = delete;

  // Grabs `hotKey` for `id` (replacing its previous key); 0 only removes the grab. False when
  // there is no X display or the desktop refused the key.
  bool Register(int id, uint32_t hotKey);
  void Unregister(int id);
  // Calls `pressed` with the id of each hot key pressed since the last poll.
  void Poll(const std::function<void(int id)>& pressed);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace sondrix
