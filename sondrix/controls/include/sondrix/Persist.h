// Profile values of the wave editor that the framework's integer and string functions do not
// cover: binary values, floats, doubles and window placements, kept in the program's settings
// file next to the integers and strings. DDV_Fail rejects a value in a dialog's data exchange.
#pragma once

#include "ui/types.h"

#include <string>

class CWnd;
class CDataExchange;
struct WINDOWPLACEMENT;

namespace ui {
class ProfileStore;
}

namespace sondrix {

class CPersist {
 public:
  // Flags of LoadWnd.
  enum {
    LW_RESTORE_MINIMIZED = 1,  // a window stored minimised comes back normal
    LW_RESTORE_MAXIMIZED = 2,  // a window stored maximised comes back normal
    LW_KEEP_SIZE = 4,          // only the stored top-left corner is used, the size stays
  };

  // Each function exists twice: on the running application's settings file, and on a given
  // store (tests, tools). Without a running application the first form reads nothing and
  // writes nothing.
  //
  // Reads a binary value into the buffer: false when it is missing or longer than `size`; else
  // `size` becomes its length (a shorter value fills only the start of the buffer).
  static bool GetBinary(const std::string& section, const std::string& entry, void* buffer,
                        UINT& size);
  static bool GetBinary(const ui::ProfileStore& store, const std::string& section,
                        const std::string& entry, void* buffer, UINT& size);
  static bool WriteBinary(const std::string& section, const std::string& entry, const void* data,
                          UINT size);
  static bool WriteBinary(ui::ProfileStore& store, const std::string& section,
                          const std::string& entry, const void* data, UINT size);

  // Floats and doubles are stored as their 4 or 8 bytes; a value of any other length answers
  // the default (a shorter one would leave bytes undefined, a longer one is not ours).
  static float GetFloat(const std::string& section, const std::string& entry, float def);
  static float GetFloat(const ui::ProfileStore& store, const std::string& section,
                        const std::string& entry, float def);
  static bool WriteFloat(const std::string& section, const std::string& entry, float value);
  static bool WriteFloat(ui::ProfileStore& store, const std::string& section,
                         const std::string& entry, float value);
  static double GetDouble(const std::string& section, const std::string& entry, double def);
  static double GetDouble(const ui::ProfileStore& store, const std::string& section,
                          const std::string& entry, double def);
  static bool WriteDouble(const std::string& section, const std::string& entry, double value);
  static bool WriteDouble(ui::ProfileStore& store, const std::string& section,
                          const std::string& entry, double value);

  // Window placements live under the entry name followed by "WP".
  static bool GetWndPlacement(const std::string& section, const std::string& entry,
                              WINDOWPLACEMENT& placement);
  static bool GetWndPlacement(const ui::ProfileStore& store, const std::string& section,
                              const std::string& entry, WINDOWPLACEMENT& placement);
  static bool WriteWndPlacement(const std::string& section, const std::string& entry,
                                const WINDOWPLACEMENT& placement);
  static bool WriteWndPlacement(ui::ProfileStore& store, const std::string& section,
                                const std::string& entry, const WINDOWPLACEMENT& placement);
  // The show command of the stored placement, 0 when there is none.
  static int GetWndShow(const std::string& section, const std::string& entry);
  static int GetWndShow(const ui::ProfileStore& store, const std::string& section,
                        const std::string& entry);
  static bool SaveWnd(const std::string& section, CWnd* window, const std::string& entry);
  static bool SaveWnd(ui::ProfileStore& store, const std::string& section, CWnd* window,
                      const std::string& entry);
  // Applies the stored placement (adjusted by the LW_ flags) and answers its show command, or 0
  // when none is stored.
  static int LoadWnd(const std::string& section, CWnd* window, const std::string& entry, int flags);
  static int LoadWnd(const ui::ProfileStore& store, const std::string& section, CWnd* window,
                     const std::string& entry, int flags);
  // The pure part of LoadWnd: turns the stored placement into the one to apply, given the
  // window's current size.
  static void AdjustPlacement(WINDOWPLACEMENT& placement, int flags, CSize currentSize);
};

// Ends a dialog's data exchange on the control: an edit control gets its whole text selected,
// any control gets the focus; the exchange then fails (UpdateData answers FALSE).
[[noreturn]] void DDV_Fail(CDataExchange* pDX, int nIDC);

}  // namespace sondrix
