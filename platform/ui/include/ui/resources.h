// The program's resources: dialog templates, bitmaps, icons, cursors and strings registered at
// start under their resource ids, as the windows load them by id.
#pragma once

#include "ui/dialog_template.h"
#include "ui/types.h"

#include <wx/bitmap.h>
#include <wx/icon.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ui {

// One item of a menu resource: a command (id and text), a separator (no id, no text, no items)
// or a popup (text and its items).
struct MenuTemplateItem {
  std::string text;
  UINT id = 0;
  std::vector<MenuTemplateItem> items;
};
// A menu resource: the titles of a menu bar with their popups, or a popup's items.
using MenuTemplate = std::vector<MenuTemplateItem>;

class Resources {
 public:
  void AddDialog(UINT id, DialogTemplate dialog);
  // Null when no dialog has the id.
  const DialogTemplate* Dialog(UINT id) const;
  void AddBitmap(UINT id, const wxBitmap& bitmap);
  // Loads an image file (PNG, BMP, XPM ...) as the bitmap of the id; false when it cannot be read.
  bool AddBitmapFile(UINT id, const std::string& path);
  // A null bitmap when none has the id.
  wxBitmap Bitmap(UINT id) const;
  void AddIcon(UINT id, const wxIcon& icon);
  wxIcon Icon(UINT id) const;
  void AddMenu(UINT id, MenuTemplate menu);
  // Null when no menu has the id.
  const MenuTemplate* Menu(UINT id) const;
  void AddString(UINT id, const std::string& text);
  // The empty text when none has the id.
  std::string String(UINT id) const;

 private:
  mutable std::mutex m_lock;
  std::map<UINT, DialogTemplate> m_dialogs;
  std::map<UINT, wxBitmap> m_bitmaps;
  std::map<UINT, wxIcon> m_icons;
  std::map<UINT, std::string> m_strings;
  std::map<UINT, MenuTemplate> m_menus;
};

// The program's resource table, created on first use.
Resources& GetResources();
void DestroyResources();

}  // namespace ui
