/*
 * Stores numbers, raw bytes and window placements in a profile store and reads them back. Most
 * operations come as a pair: one overload takes the store, the other gets it from AppProfile and
 * forwards, reporting failure or the default when there is no application. Floats and doubles pass
 * through the binary calls, while placements are kept as text. SaveWnd and LoadWnd connect those
 * placements to a live window. DDV_Fail stands apart and ends a failed dialog validation.
 */
#include "sondrix/Persist.h"

#include "ui/app.h"
#include "ui/ddx.h"
#include "ui/profile.h"
#include "ui/shell.h"
#include "ui/wnd.h"

#include <wx/textctrl.h>

#include <cstring>
#include <vector>

namespace sondrix {

namespace {

// Null until an application object exists, so each caller tests the pointer before forwarding.
ui::ProfileStore* AppProfile() {
  CWinApp* app = AfxGetApp();
  return app ? &app->Profile() : nullptr;
}

// The suffix gives a placement its own entry: Main is stored as MainWP, apart from a plain value
// named Main. Reads and writes must both go through here to meet.
std::string PlacementEntry(const std::string& entry) {
  return entry + "WP";
}

// Reads a value of exactly `size` bytes; false for a missing value or any other length.
bool GetExact(const ui::ProfileStore& store, const std::string& section, const std::string& entry,
              void* buffer, UINT size) {
  // GetBinary accepts values shorter than the buffer, so the length is compared afterwards. Four
  // stored bytes read as a double succeed there with length 4, and 4 against 8 makes this false.
  // The buffer may then be partly overwritten, which is why callers return their default and not
  // the buffer.
  UINT length = size;
  return CPersist::GetBinary(store, section, entry, buffer, length) && length == size;
}

}  // namespace

bool CPersist::GetBinary(const std::string& section, const std::string& entry, void* buffer,
                         UINT& size) {
  ui::ProfileStore* store = AppProfile();
  return store && GetBinary(*store, section, entry, buffer, size);
}

// On entry size is the buffer's capacity, on success the number of bytes copied. A missing value
// or one larger than the buffer returns false and leaves both buffer and size untouched.
bool CPersist::GetBinary(const ui::ProfileStore& store, const std::string& section,
                         const std::string& entry, void* buffer, UINT& size) {
  auto value = store.ReadBinary(section, entry);
  if (!value || value->size() > size) return false;
  // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
  // bytes. An empty value still counts as found and sets size to 0.
  if (!value->empty()) std::memcpy(buffer, value->data(), value->size());
  size = static_cast<UINT>(value->size());
  return true;
}

bool CPersist::WriteBinary(const std::string& section, const std::string& entry, const void* data,
                           UINT size) {
  ui::ProfileStore* store = AppProfile();
  return store && WriteBinary(*store, section, entry, data, size);
}

// Copies size bytes from data into a vector for the store, so data must have at least that many
// readable bytes.
bool CPersist::WriteBinary(ui::ProfileStore& store, const std::string& section,
                           const std::string& entry, const void* data, UINT size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return store.WriteBinary(section, entry, std::vector<unsigned char>(bytes, bytes + size));
}

float CPersist::GetFloat(const std::string& section, const std::string& entry, float def) {
  ui::ProfileStore* store = AppProfile();
  return store ? GetFloat(*store, section, entry, def) : def;
}

float CPersist::GetFloat(const ui::ProfileStore& store, const std::string& section,
                         const std::string& entry, float def) {
  float value = 0;
  return GetExact(store, section, entry, &value, sizeof value) ? value : def;
}

bool CPersist::WriteFloat(const std::string& section, const std::string& entry, float value) {
  ui::ProfileStore* store = AppProfile();
  return store && WriteFloat(*store, section, entry, value);
}

bool CPersist::WriteFloat(ui::ProfileStore& store, const std::string& section,
                          const std::string& entry, float value) {
  // The bytes are written as they lie in memory, so reading back needs the same type and byte
  // order.
  return WriteBinary(store, section, entry, &value, sizeof value);
}

double CPersist::GetDouble(const std::string& section, const std::string& entry, double def) {
  ui::ProfileStore* store = AppProfile();
  return store ? GetDouble(*store, section, entry, def) : def;
}

double CPersist::GetDouble(const ui::ProfileStore& store, const std::string& section,
                           const std::string& entry, double def) {
  double value = 0;
  return GetExact(store, section, entry, &value, sizeof value) ? value : def;
}

bool CPersist::WriteDouble(const std::string& section, const std::string& entry, double value) {
  ui::ProfileStore* store = AppProfile();
  return store && WriteDouble(*store, section, entry, value);
}

bool CPersist::WriteDouble(ui::ProfileStore& store, const std::string& section,
                           const std::string& entry, double value) {
  return WriteBinary(store, section, entry, &value, sizeof value);
}

bool CPersist::GetWndPlacement(const std::string& section, const std::string& entry,
                               WINDOWPLACEMENT& placement) {
  // Cleared here as well, so the caller gets a default placement even when there is no application
  // and the other overload is not reached.
  placement = WINDOWPLACEMENT();
  ui::ProfileStore* store = AppProfile();
  return store && GetWndPlacement(*store, section, entry, placement);
}

bool CPersist::GetWndPlacement(const ui::ProfileStore& store, const std::string& section,
                               const std::string& entry, WINDOWPLACEMENT& placement) {
  placement = WINDOWPLACEMENT();
  auto text = store.ReadString(section, PlacementEntry(entry));
  // Fails both when the entry is missing and when its text does not parse.
  return text && ui::ParsePlacement(*text, &placement);
}

bool CPersist::WriteWndPlacement(const std::string& section, const std::string& entry,
                                 const WINDOWPLACEMENT& placement) {
  ui::ProfileStore* store = AppProfile();
  return store && WriteWndPlacement(*store, section, entry, placement);
}

bool CPersist::WriteWndPlacement(ui::ProfileStore& store, const std::string& section,
                                 const std::string& entry, const WINDOWPLACEMENT& placement) {
  return store.WriteString(section, PlacementEntry(entry), ui::FormatPlacement(placement));
}

// Returns the saved show command, or 0 when no placement can be read. SW_HIDE is 0 too, so the
// result alone does not tell these cases apart.
int CPersist::GetWndShow(const std::string& section, const std::string& entry) {
  ui::ProfileStore* store = AppProfile();
  return store ? GetWndShow(*store, section, entry) : 0;
}

int CPersist::GetWndShow(const ui::ProfileStore& store, const std::string& section,
                         const std::string& entry) {
  WINDOWPLACEMENT placement;
  return GetWndPlacement(store, section, entry, placement) ? static_cast<int>(placement.showCmd)
                                                           : 0;
}

bool CPersist::SaveWnd(const std::string& section, CWnd* window, const std::string& entry) {
  ui::ProfileStore* store = AppProfile();
  return store && SaveWnd(*store, section, window, entry);
}

// A null window, or one whose placement cannot be read, returns false before anything is written,
// so an earlier saved placement stays.
bool CPersist::SaveWnd(ui::ProfileStore& store, const std::string& section, CWnd* window,
                       const std::string& entry) {
  WINDOWPLACEMENT placement;
  if (!window || !GetWindowPlacement(window, &placement)) return false;
  return WriteWndPlacement(store, section, entry, placement);
}

int CPersist::LoadWnd(const std::string& section, CWnd* window, const std::string& entry,
                      int flags) {
  ui::ProfileStore* store = AppProfile();
  return store ? LoadWnd(*store, section, window, entry, flags) : 0;
}

// The window's present size is measured before SetWindowPlacement changes it, because
// AdjustPlacement may need it. The result is the show command after adjustment, so a saved
// minimized state can come back as SW_SHOWNORMAL. 0 is returned, and the window left alone, when
// there is no window or no saved placement.
int CPersist::LoadWnd(const ui::ProfileStore& store, const std::string& section, CWnd* window,
                      const std::string& entry, int flags) {
  WINDOWPLACEMENT placement;
  if (!window || !GetWndPlacement(store, section, entry, placement)) return 0;
  CRect current;
  window->GetWindowRect(&current);
  AdjustPlacement(placement, flags, current.Size());
  SetWindowPlacement(window, placement);
  return static_cast<int>(placement.showCmd);
}

// Changes only the placement passed in. The two restore flags act independently, each on its own
// saved state. LW_KEEP_SIZE keeps the saved top left corner but takes the current size: a saved
// (100,50)-(500,350) with a current size of 300 by 200 becomes (100,50)-(400,250).
void CPersist::AdjustPlacement(WINDOWPLACEMENT& placement, int flags, CSize currentSize) {
  if (placement.showCmd == SW_SHOWMINIMIZED && (flags & LW_RESTORE_MINIMIZED))
    placement.showCmd = SW_SHOWNORMAL;
  if (placement.showCmd == SW_SHOWMAXIMIZED && (flags & LW_RESTORE_MAXIMIZED))
    placement.showCmd = SW_SHOWNORMAL;
  if (flags & LW_KEEP_SIZE) {
    CRect& r = placement.rcNormalPosition;
    r = CRect(r.TopLeft(), currentSize);
  }
}

// The failing control is prepared before Fail is called, as Fail ends the validation. Text
// controls are recognised by their wx type; other controls, and an id with no control, go through
// PrepareCtrl.
void DDV_Fail(CDataExchange* pDX, int nIDC) {
  CWnd* control = pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
  if (control && dynamic_cast<wxTextCtrl*>(control->GetWx()))
    pDX->PrepareEditCtrl(nIDC);
  else
    pDX->PrepareCtrl(nIDC);
  pDX->Fail();
}

}  // namespace sondrix
