/*
 * Registers system-wide hot keys by grabbing keys on the X root window over a display connection
 * of its own. Register translates a packed key to X terms and grabs it under an id; Poll, which
 * must be called regularly, reads the waiting key events and reports the ids that match. The table
 * of grabs links the two and tells the destructor what to release. Without a display, Register
 * fails and the other calls do nothing.
 */
#include "sondrix/HotKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <map>
#include <utility>
#include <vector>

namespace sondrix {

namespace {

constexpr uint32_t kModAlt = 1;
constexpr uint32_t kModControl = 2;
constexpr uint32_t kModShift = 4;
constexpr uint32_t kModWin = 8;

// X reports errors asynchronously; a grab's BadAccess is caught around an XSync.
bool g_grabRefused = false;
// Replaces Xlib's default handler, which would end the program. The return value is ignored by
// Xlib.
int CatchGrabError(Display*, XErrorEvent* event) {
  if (event->error_code == BadAccess) g_grabRefused = true;
  return 0;
}

}  // namespace

// The low 16 bits hold the key, the high 16 the modifiers: 0x00030041 is key 0x41 ('A') with Alt
// (1) and Control (2), giving XK_a with Mod1Mask and ControlMask. For an unknown key it returns
// false and writes neither output.
bool HotKeyToX11(uint32_t hotKey, unsigned long& keysym, unsigned& modifiers) {
  const uint32_t vk = hotKey & 0xFFFF;
  const uint32_t mods = hotKey >> 16;
  if (vk >= 'A' && vk <= 'Z')
    keysym = XK_a + (vk - 'A');
  else if (vk >= '0' && vk <= '9')
    keysym = XK_0 + (vk - '0');
  else if (vk >= 0x60 && vk <= 0x69)
    keysym = XK_KP_0 + (vk - 0x60);
  else if (vk >= 0x70 && vk <= 0x87)
    keysym = XK_F1 + (vk - 0x70);
  else {
    static const std::map<uint32_t, unsigned long> keys = {
        {0x08, XK_BackSpace},   {0x09, XK_Tab},    {0x0D, XK_Return},      {0x13, XK_Pause},
        {0x1B, XK_Escape},      {0x20, XK_space},  {0x21, XK_Prior},       {0x22, XK_Next},
        {0x23, XK_End},         {0x24, XK_Home},   {0x25, XK_Left},        {0x26, XK_Up},
        {0x27, XK_Right},       {0x28, XK_Down},   {0x2D, XK_Insert},      {0x2E, XK_Delete},
        {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add}, {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},
        {0x6F, XK_KP_Divide}};
    const auto it = keys.find(vk);
    if (it == keys.end()) return false;
    keysym = it->second;
  }
  modifiers = 0;
  if (mods & kModAlt) modifiers |= Mod1Mask;
  if (mods & kModControl) modifiers |= ControlMask;
  if (mods & kModShift) modifiers |= ShiftMask;
  if (mods & kModWin) modifiers |= Mod4Mask;
  return true;
}

struct CHotKeys::Impl {
  Display* display = nullptr;
  // id -> (key code, modifier mask) grabbed.
  std::map<int, std::pair<int, unsigned>> grabs;

  // The same key with Num Lock (Mod2) and Caps Lock on or off.
  static constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

  // Releases all four lock variants of the id's key; an unknown id is ignored. The flush sends the
  // requests now, since nothing here waits for a reply.
  void Ungrab(int id) {
    const auto it = grabs.find(id);
    if (it == grabs.end()) return;
    const Window root = DefaultRootWindow(display);
    for (const unsigned lock : kLockVariants)
      XUngrabKey(display, it->second.first, it->second.second | lock, root);
    XFlush(display);
    grabs.erase(it);
  }
};

CHotKeys::CHotKeys() : m_impl(std::make_unique<Impl>()) {
  // A separate connection, so Poll can't swallow events meant for the toolkit.
  m_impl->display = XOpenDisplay(nullptr);
  // Key repeat must not look like a second press.
  if (m_impl->display) XkbSetDetectableAutoRepeat(m_impl->display, True, nullptr);
}

CHotKeys::~CHotKeys() {
  if (!m_impl->display) return;
  while (!m_impl->grabs.empty()) m_impl->Ungrab(m_impl->grabs.begin()->first);
  XCloseDisplay(m_impl->display);
}

bool CHotKeys::Register(int id, uint32_t hotKey) {
  if (!m_impl->display) return false;
  // The old key goes first, so if the new one fails the id is left with none.
  m_impl->Ungrab(id);
  // Zero means no hot key, which counts as success.
  if (hotKey == 0) return true;
  unsigned long keysym = 0;
  unsigned modifiers = 0;
  if (!HotKeyToX11(hotKey, keysym, modifiers)) return false;
  const int keycode = XKeysymToKeycode(m_impl->display, keysym);
  // The present keyboard layout has no key for this symbol.
  if (keycode == 0) return false;
  const Window root = DefaultRootWindow(m_impl->display);
  // Lets errors of earlier requests reach the old handler, so they aren't taken for a refused
  // grab.
  XSync(m_impl->display, False);
  g_grabRefused = false;
  XErrorHandler previous = XSetErrorHandler(CatchGrabError);
  for (const unsigned lock : Impl::kLockVariants)
    XGrabKey(m_impl->display, keycode, modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
  // Waits until the server has answered all four grabs; a refusal arriving after the old handler
  // is back would be missed.
  XSync(m_impl->display, False);
  XSetErrorHandler(previous);
  // Entered even when a variant was refused, because Ungrab needs the entry to release the
  // variants that succeeded.
  m_impl->grabs[id] = {keycode, modifiers};
  if (g_grabRefused) {
    m_impl->Ungrab(id);
    return false;
  }
  return true;
}

void CHotKeys::Unregister(int id) {
  if (m_impl->display) m_impl->Ungrab(id);
}

void CHotKeys::Poll(const std::function<void(int id)>& pressed) {
  Display* display = m_impl->display;
  if (!display) return;
  std::vector<int> ids;
  // XNextEvent blocks on an empty queue, so it is called only while events are pending.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != KeyPress) continue;
    // Grabs are stored without the lock bits, so Ctrl+A pressed with Num Lock on must be reduced
    // to ControlMask to match.
    const unsigned state = event.xkey.state & ~(LockMask | Mod2Mask);
    for (const auto& [id, grab] : m_impl->grabs)
      if (grab.first == static_cast<int>(event.xkey.keycode) && grab.second == state)
        ids.push_back(id);
  }
  // The handlers may change the grabs.
  for (const int id : ids) pressed(id);
}

}  // namespace sondrix
