// Small conversions behind the options sheet and the metadata dialog, without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sondrix {

// Hot keys: the options keep modifiers in the high word (Alt 1, Ctrl 2, Shift 4) and the key in
// the low word; the hot-key control keeps a modifier byte (Shift 1, Ctrl 2, Alt 4, extended key
// 8) above a key byte. Alt and Shift trade places, Ctrl stays, the extended-key bit is dropped.
uint16_t HotKeyToControl(uint32_t optionKey);
uint32_t HotKeyFromControl(uint16_t controlKey);

// The ten metadata texts in list order.
constexpr int METADATA_ROWS = 10;
const char* GetMetadataRowName(int row);
// The values of the dialog's rows as the document keeps them: all ten, or none at all when
// every value is empty (a document without metadata stays without it).
std::vector<std::string> MetadataFromRows(const std::vector<std::string>& rows);

}  // namespace sondrix
