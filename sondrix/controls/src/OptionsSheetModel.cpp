/*
 * Supplies the values and rules behind the options pages: names, enabled states, folder checks,
 * device lists and hot keys. The free functions work on plain values and touch no control.
 * CHotKeyPair holds a working copy of the hot keys: the constructor loads it, Select and Commit
 * write the edited value into the current slot, and Store copies the result out. A control key
 * carries the key code in its low byte and the modifier bits in its high byte.
 */
#include "sondrix/OptionsSheetModel.h"

#include "sondrix/AppHelpers.h"
#include "sondrix/DialogValues.h"
#include "sondrix/NumberFormat.h"

#include <sys/statvfs.h>

#include <filesystem>

namespace sondrix {

const char* GetOptionsPageTitle(int page) {
  static const char* const titles[OPTIONS_PAGES] = {"View", "Edit", "Audio", "Spectrum", "Record"};
  return page >= 0 && page < OPTIONS_PAGES ? titles[page] : "";
}

const char* GetWindowFunctionName(int function) {
  static const char* const names[WINDOW_FUNCTIONS] = {
      "Rectangular", "Bartlett", "Welch", "Hann", "Hamming", "Blackman", "Blackman Harris"};
  return function >= 0 && function < WINDOW_FUNCTIONS ? names[function] : "";
}

RecordControlsEnabled RecordControlsFor(int activation) {
  return {activation != RECORD_OPTIONS::ACT_PROMPT, activation == RECORD_OPTIONS::ACT_SOUND};
}

// An empty result means the folder exists. The path is made absolute in place before the test, so
// the caller's string changes even when the folder is not found. The error_code overload reports a
// failed lookup as false instead of throwing.
std::string CheckOptionsFolder(std::string& path) {
  if (path.empty()) return "Folder must be specified.";
  MakeAbsoluteAppDataPath(path);
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) return "Folder '" + path + "' not found.";
  return {};
}

// Tries an exact id first, then an entry with an empty id, and last adds its own default at the
// front. With ids a and b and option c, the result is <default>, a, b with selected 0. Indexes
// refer to choice.entries, which may be one longer than devices.
DeviceChoice MakeDeviceChoice(const std::vector<DeviceEntry>& devices, const std::string& option) {
  DeviceChoice choice;
  choice.entries = devices;
  for (size_t i = 0; i < devices.size() && choice.selected < 0; ++i)
    if (devices[i].id == option) choice.selected = static_cast<int>(i);
  for (size_t i = 0; i < devices.size() && choice.selected < 0; ++i)
    if (devices[i].id.empty()) choice.selected = static_cast<int>(i);
  if (choice.selected < 0) {
    choice.entries.insert(choice.entries.begin(), DeviceEntry{"", "<default>"});
    choice.selected = 0;
  }
  return choice;
}

CHotKeyPair::CHotKeyPair(const DWORD (&keys)[RECORD_OPTIONS::HOT_KEYS]) {
  for (int i = 0; i < RECORD_OPTIONS::HOT_KEYS; ++i) m_keys[static_cast<size_t>(i)] = keys[i];
}

uint16_t CHotKeyPair::Shown() const {
  return HotKeyToControl(m_keys[static_cast<size_t>(m_editing)]);
}

// Commit must run before m_editing changes, or the key would land in the new slot. An entry out of
// range, such as -1, still commits but keeps the current slot.
uint16_t CHotKeyPair::Select(int entry, uint16_t controlKey) {
  Commit(controlKey);
  if (entry >= 0 && entry < RECORD_OPTIONS::HOT_KEYS) m_editing = entry;
  return Shown();
}

void CHotKeyPair::Commit(uint16_t controlKey) {
  m_keys[static_cast<size_t>(m_editing)] = HotKeyFromControl(controlKey);
}

void CHotKeyPair::Store(DWORD (&keys)[RECORD_OPTIONS::HOT_KEYS]) const {
  for (int i = 0; i < RECORD_OPTIONS::HOT_KEYS; ++i) keys[i] = m_keys[static_cast<size_t>(i)];
}

uint16_t NormalizeHotKey(uint16_t controlKey) {
  const unsigned key = controlKey & 0xFF;
  unsigned mods = (controlKey >> 8) & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
  if (key == 0) return 0;
  // A key with no modifier, or with Alt alone, gains Shift: 0x0041 becomes 0x0141.
  if (mods == 0 || mods == HOTKEYF_ALT) mods |= HOTKEYF_SHIFT;
  return static_cast<uint16_t>((mods | ((controlKey >> 8) & HOTKEYF_EXT)) << 8 | key);
}

std::string HotKeyText(uint16_t controlKey) {
  const unsigned key = controlKey & 0xFF;
  if (key == 0) return "None";
  const unsigned mods = controlKey >> 8;
  std::string text;
  if (mods & HOTKEYF_CONTROL) text += "Ctrl+";
  if (mods & HOTKEYF_SHIFT) text += "Shift+";
  if (mods & HOTKEYF_ALT) text += "Alt+";
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    text += static_cast<char>(key);
  else if (key >= 0x70 && key <= 0x87)  // F1 .. F24
    text += "F" + std::to_string(key - 0x70 + 1);
  else if (key == 0x20)
    text += "Space";
  else
    text += "Key " + std::to_string(key);
  return text;
}

std::string TempFolderFreeSpace(const COptionsInfo& options) {
  if (options.CustomTempFolder && options.TempFolderPath.empty()) return {};
  std::string folder;
  if (!CWinAppEx::GetTempPath(options.GetTempFolderPath(), folder)) return {};
  struct statvfs volume {};
  if (::statvfs(folder.c_str(), &volume) != 0) return {};
  std::string text;
  // Both factors are widened before multiplying, so a large volume does not overflow a narrower
  // type.
  FormatByteSize(text,
                 static_cast<long long>(volume.f_bavail) * static_cast<long long>(volume.f_frsize));
  return text;
}

}  // namespace sondrix
