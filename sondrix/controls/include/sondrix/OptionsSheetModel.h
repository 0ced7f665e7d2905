// The decisions of the options sheet's pages, without a display: page titles, list contents,
// the folder check, the device lists, the hot-key editor and the temporary folder's free space.
#pragma once

#include "sondrix/OptionsInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sondrix {

// The pages in tab order.
enum OptionsPageIndex { PAGE_VIEW, PAGE_EDIT, PAGE_AUDIO, PAGE_RTSA, PAGE_RECORD, OPTIONS_PAGES };
const char* GetOptionsPageTitle(int page);

// Window functions by number (0 Rectangular ... 6 Blackman Harris), and the FFT window sizes.
constexpr int WINDOW_FUNCTIONS = 7;
const char* GetWindowFunctionName(int function);
constexpr std::array<int, 8> kWindowSizes = {128, 256, 512, 1024, 2048, 4096, 8192, 16384};

// The undo levels the "Unlimited" box leaves: -1 when checked, 10 when cleared.
constexpr int kDefaultUndoLevels = 10;
inline int UndoLevelsAfterUnlimited(bool unlimited) {
  return unlimited ? -1 : kDefaultUndoLevels;
}

// The record page's sample size list ("8", "16", "24", "32").
inline int SampleSizeFromIndex(int index) {
  return (index + 1) * 8;
}
inline int SampleSizeIndex(int bits) {
  return bits / 8 - 1;
}

// Which record page controls are enabled for the radio button checked now.
struct RecordControlsEnabled {
  bool folder;    // output folder and Browse...
  bool triggers;  // start and stop levels and durations
};
RecordControlsEnabled RecordControlsFor(int activation);

// An output or temporary folder as the pages check it on saving: the path is made absolute
// (a relative path lies in the user's application-data folder), then it must exist. The answer
// is the message to show, empty when the folder is accepted.
std::string CheckOptionsFolder(std::string& path);

// A device combo box: one entry per device in enumeration order, the option's device selected,
// else the system's primary device (the empty id); "<default>" is put on top and selected when
// neither is listed. Each entry's id is what saving stores (the empty id for "<default>").
struct DeviceEntry {
  std::string id;
  std::string description;
};
struct DeviceChoice {
  std::vector<DeviceEntry> entries;
  int selected = -1;
};
DeviceChoice MakeDeviceChoice(const std::vector<DeviceEntry>& devices, const std::string& option);

// The record page's pair of hot keys edited through one hot-key control (control form, see
// HotKeyToControl). Starts on the start key.
class CHotKeyPair {
 public:
  explicit CHotKeyPair(const DWORD (&keys)[RECORD_OPTIONS::HOT_KEYS]);
  int Editing() const { return m_editing; }
  // The key the control shows for the entry being edited.
  uint16_t Shown() const;
  // Stores the control's key into the entry being edited, then edits `entry`; answers the key
  // the control shows next.
  uint16_t Select(int entry, uint16_t controlKey);
  // Stores the control's key into the entry being edited (OK).
  void Commit(uint16_t controlKey);
  void Store(DWORD (&keys)[RECORD_OPTIONS::HOT_KEYS]) const;

 private:
  std::array<DWORD, RECORD_OPTIONS::HOT_KEYS> m_keys{};
  int m_editing = RECORD_OPTIONS::HK_START;
};

// Hot-key control keys: modifier byte (Shift 1, Ctrl 2, Alt 4, extended 8) above a virtual key.
enum : uint8_t { HOTKEYF_SHIFT = 1, HOTKEYF_CONTROL = 2, HOTKEYF_ALT = 4, HOTKEYF_EXT = 8 };
// A plain key, or a key with Alt alone, cannot be a hot key: Shift is added to it.
uint16_t NormalizeHotKey(uint16_t controlKey);
// "Ctrl+Shift+F5"; "None" for no key.
std::string HotKeyText(uint16_t controlKey);

// The free space on the volume of the temporary folder these options would use, as the edit page
// shows it ("1.21 GB"), or empty when the folder or its free space cannot be determined.
std::string TempFolderFreeSpace(const COptionsInfo& options);

}  // namespace sondrix
