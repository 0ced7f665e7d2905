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

namespace ui {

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
  void AddString(UINT id, const std::string& text);
  // The empty text when none has the id.
  std::string String(UINT id) const;

 private:
  mutable std::mutex m_lock;
  std::map<UINT, DialogTemplate> m_dialogs;
  std::map<UINT, wxBitmap> m_bitmaps;
  std::map<UINT, wxIcon> m_icons;
  std::map<UINT, std::string> m_strings;
};

// The program's resource table, created on first use.
Resources& GetResources();
void DestroyResources();

}  // namespace ui
