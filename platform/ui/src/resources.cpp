/*
 * Holds dialog and menu templates, bitmaps, icons and strings under numeric ids, with one lock
 * around the maps. Adding an id again replaces what it held, and an unknown id gives null or an
 * empty object. The program shares one instance, made when first asked for and dropped by
 * DestroyResources.
 */
#include "ui/resources.h"

#include <wx/image.h>

#include <memory>

namespace ui {

void Resources::AddDialog(UINT id, DialogTemplate dialog) {
  std::lock_guard lock(m_lock);
  m_dialogs[id] = std::move(dialog);
}

const DialogTemplate* Resources::Dialog(UINT id) const {
  std::lock_guard lock(m_lock);
  auto it = m_dialogs.find(id);
  // The pointer leads into the map and is used after the lock is released, so adding the same id
  // again changes what the caller sees.
  return it == m_dialogs.end() ? nullptr : &it->second;
}

void Resources::AddMenu(UINT id, MenuTemplate menu) {
  std::lock_guard lock(m_lock);
  m_menus[id] = std::move(menu);
}

const MenuTemplate* Resources::Menu(UINT id) const {
  std::lock_guard lock(m_lock);
  auto it = m_menus.find(id);
  return it == m_menus.end() ? nullptr : &it->second;
}

void Resources::AddBitmap(UINT id, const wxBitmap& bitmap) {
  std::lock_guard lock(m_lock);
  m_bitmaps[id] = bitmap;
}

bool Resources::AddBitmapFile(UINT id, const std::string& path) {
  // Without the handlers wxImage reads hardly more than BMP. AddBitmap takes the lock itself, so
  // the file is decoded outside it.
  wxInitAllImageHandlers();
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(path))) return false;
  AddBitmap(id, wxBitmap(image));
  return true;
}

wxBitmap Resources::Bitmap(UINT id) const {
  std::lock_guard lock(m_lock);
  auto it = m_bitmaps.find(id);
  return it == m_bitmaps.end() ? wxBitmap() : it->second;
}

void Resources::AddIcon(UINT id, const wxIcon& icon) {
  std::lock_guard lock(m_lock);
  m_icons[id] = icon;
}

wxIcon Resources::Icon(UINT id) const {
  std::lock_guard lock(m_lock);
  auto it = m_icons.find(id);
  return it == m_icons.end() ? wxIcon() : it->second;
}

void Resources::AddString(UINT id, const std::string& text) {
  std::lock_guard lock(m_lock);
  m_strings[id] = text;
}

std::string Resources::String(UINT id) const {
  std::lock_guard lock(m_lock);
  auto it = m_strings.find(id);
  return it == m_strings.end() ? std::string() : it->second;
}

namespace {
// Takes no lock itself: callers hold InstanceLock.
std::unique_ptr<Resources>& Instance() {
  static std::unique_ptr<Resources> instance;
  return instance;
}
std::mutex& InstanceLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

Resources& GetResources() {
  std::lock_guard lock(InstanceLock());
  if (!Instance()) Instance() = std::make_unique<Resources>();
  return *Instance();
}

// References from GetResources and template pointers end here; a later GetResources starts with an
// empty store.
void DestroyResources() {
  std::lock_guard lock(InstanceLock());
  Instance().reset();
}

}  // namespace ui
