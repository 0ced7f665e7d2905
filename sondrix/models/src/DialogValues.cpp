/*
 * Converts between stored options and what dialog controls hold: hot keys in both directions, and
 * metadata rows into a string list.
 */
#include "sondrix/DialogValues.h"

#include <algorithm>

namespace sondrix {

namespace {

// Swaps bits 0 and 2 (Alt and Shift) of a modifier set, keeping Ctrl (bit 1).
unsigned SwapAltShift(unsigned mods) {
  return ((mods & 1) << 2) | (mods & 2) | ((mods & 4) >> 2);
}

}  // namespace

// The option form has its modifiers from bit 16, the control form from bit 8. For example 0x10041
// has modifiers 1, which swap to 4 and give 0x0441; HotKeyFromControl turns that back into
// 0x10041.
uint16_t HotKeyToControl(uint32_t optionKey) {
  const unsigned mods = SwapAltShift((optionKey >> 16) & 7);
  return static_cast<uint16_t>(mods << 8 | (optionKey & 0xFF));
}

uint32_t HotKeyFromControl(uint16_t controlKey) {
  const unsigned mods = SwapAltShift((controlKey >> 8) & 7);  // bit 3, the extended key, goes
  return mods << 16 | (controlKey & 0xFFu);
}

const char* GetMetadataRowName(int row) {
  static const char* const names[METADATA_ROWS] = {
      "Title", "Copyright", "Software", "Artist",       "Comment",
      "Date",  "Album",     "License",  "Track Number", "Genre",
  };
  return row >= 0 && row < METADATA_ROWS ? names[row] : "";
}

std::vector<std::string> MetadataFromRows(const std::vector<std::string>& rows) {
  std::vector<std::string> metadata(rows.begin(),
                                    rows.begin() + std::min<size_t>(rows.size(), METADATA_ROWS));
  metadata.resize(METADATA_ROWS);
  // Rows without any text become an empty list, not a list of blank strings.
  if (std::all_of(metadata.begin(), metadata.end(), [](const std::string& v) { return v.empty(); }))
    metadata.clear();
  return metadata;
}

}  // namespace sondrix
