#include "sondrix/DlgKeys.h"

#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <map>
#include <mutex>

namespace sondrix {

namespace {

constexpr WORD kReturnKey = 0x0D;

bool IsLetter(WORD vk) {
  return vk >= 'A' && vk <= 'Z';
}

struct AcceleratorRegistry {
  std::mutex lock;
  std::map<UINT, std::vector<ACCEL>> tables;
};

AcceleratorRegistry& Registry() {
  static AcceleratorRegistry registry;
  return registry;
}

}  // namespace

DlgKeyAction ClassifyDlgKey(const DlgKey& key) {
  if (key.message == WM_SYSKEYDOWN) return DlgKeyAction::kFocusFrame;
  if (key.message != WM_KEYDOWN) return DlgKeyAction::kLeave;
  if ((key.vk >= VK_F1 && key.vk <= VK_F24) || key.vk == VK_ESCAPE) return DlgKeyAction::kTranslate;
  const bool ctrl = (key.modifiers & FCONTROL) != 0;
  const bool shift = (key.modifiers & FSHIFT) != 0;
  if (key.focusInEdit) {
    // The edit box keeps its typing and its own select-all, copy, backspace, paste and cut keys.
    const bool editKey =
        key.vk == 'A' || key.vk == 'C' || key.vk == 'H' || key.vk == 'V' || key.vk == 'X';
    return ctrl && IsLetter(key.vk) && !editKey ? DlgKeyAction::kTranslate : DlgKeyAction::kLeave;
  }
  if (IsLetter(key.vk) || key.vk == VK_SPACE || ctrl || shift) return DlgKeyAction::kTranslate;
  return DlgKeyAction::kLeave;
}

WORD FindAccelerator(const std::vector<ACCEL>& table, WORD vk, BYTE modifiers) {
  const BYTE wanted = modifiers & (FSHIFT | FCONTROL | FALT);
  for (const ACCEL& entry : table)
    if (entry.key == vk && (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == wanted) return entry.cmd;
  return 0;
}

WORD VirtualKeyFromWx(int wxKey) {
  if (wxKey >= 'a' && wxKey <= 'z') return static_cast<WORD>(wxKey - 'a' + 'A');
  // Return is in no accelerator table, so the kit maps no virtual key to it; the fields of the
  // bars take it all the same.
  if (wxKey == WXK_RETURN || wxKey == WXK_NUMPAD_ENTER) return kReturnKey;
  // Every code the kit maps to a toolkit key maps back.
  for (int vk = 1; vk < 0x100; ++vk)
    if (ui::WxKeyFromVirtualKey(static_cast<WORD>(vk)) == wxKey) return static_cast<WORD>(vk);
  return 0;
}

void RegisterAccelerators(UINT id, std::vector<ACCEL> table) {
  AcceleratorRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.tables[id] = std::move(table);
}

const std::vector<ACCEL>* LoadAccelerators(UINT id) {
  AcceleratorRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.tables.find(id);
  // Entries are never removed, so the table outlives the lock.
  return it == registry.tables.end() ? nullptr : &it->second;
}

namespace {

CWnd*& KeyFrame() {
  static CWnd* frame = nullptr;
  return frame;
}

}  // namespace

DlgKey DlgKeyFromEvent(const wxKeyEvent& event) {
  DlgKey key;
  key.vk = VirtualKeyFromWx(event.GetKeyCode());
  key.modifiers =
      static_cast<BYTE>((event.ShiftDown() ? FSHIFT : 0) | (event.ControlDown() ? FCONTROL : 0) |
                        (event.AltDown() ? FALT : 0));
  key.message = event.AltDown() || event.GetKeyCode() == WXK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
  key.time = static_cast<unsigned long>(event.GetTimestamp());
  // A key event comes from the focused window.
  wxWindow* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (!focus) focus = wxWindow::FindFocus();
  key.focusInEdit = focus && dynamic_cast<wxTextEntry*>(focus) != nullptr;
  return key;
}

void SetKeyFrame(CWnd* frame) {
  KeyFrame() = frame;
}

CWnd* GetKeyFrame() {
  return KeyFrame();
}

}  // namespace sondrix
