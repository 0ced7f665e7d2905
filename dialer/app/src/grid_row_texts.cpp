/*
 * Packs the texts of a row's cells into one block, 32-bit lengths first and then the text bytes
 * back to back, and provides the memory for such blocks. The arena cuts blocks from growing pieces
 * and frees them all together, so views into them end with Clear.
 */
#include "dialer/app/grid_row_texts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dialer/foundation/huge_page_allocator.h"

namespace dialer {

namespace {

constexpr size_t kFirstPiece = size_t{64} << 10;
constexpr size_t kLargestPiece = size_t{4} << 20;

// Lengths are stored unaligned (a block starts wherever the one before it ended).
std::uint32_t LengthAt(const char* packed, size_t index) {
  std::uint32_t length = 0;
  std::memcpy(&length, packed + index * sizeof length, sizeof length);
  return length;
}

}  // namespace

// "ab", "" and "xyz" need 3 * 4 + 5 = 17 bytes.
size_t PackedCellsSize(std::span<const std::string_view> cells) {
  size_t bytes = cells.size() * sizeof(std::uint32_t);
  for (std::string_view cell : cells) bytes += cell.size();
  return bytes;
}

void PackCells(std::span<const std::string_view> cells, char* out) {
  char* text = out + cells.size() * sizeof(std::uint32_t);
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto length = static_cast<std::uint32_t>(cells[i].size());
    std::memcpy(out + i * sizeof length, &length, sizeof length);
    // An empty view may hold a null pointer, which memcpy must not get even for 0 bytes.
    if (length != 0) std::memcpy(text, cells[i].data(), length);
    text += length;
  }
}

std::string_view PackedCell(const char* packed, size_t count, size_t index) {
  if (packed == nullptr || index >= count) return {};
  // `count` must be the number of cells packed. For index 2 of "ab", "", "xyz" the offset is 12 +
  // 2 + 0 = 14.
  size_t offset = count * sizeof(std::uint32_t);
  for (size_t i = 0; i < index; ++i) offset += LengthAt(packed, i);
  return {packed + offset, LengthAt(packed, index)};
}

char* GridTextArena::Allocate(size_t bytes) {
  // The unused rest of the last piece is given up when a request does not fit.
  if (pieces_.empty() || pieces_.back().size - used_ < bytes) {
    const size_t next =
        pieces_.empty() ? kFirstPiece : std::min(pieces_.back().size * 2, kLargestPiece);
    const size_t size = std::max(next, bytes);
    pieces_.push_back({foundation::HugePageAllocator<char>().allocate(size), size});
    used_ = 0;
  }
  char* block = pieces_.back().data + used_;
  used_ += bytes;
  return block;
}

void GridTextArena::Clear() {
  for (const Piece& piece : pieces_)
    foundation::HugePageAllocator<char>().deallocate(piece.data, piece.size);
  pieces_.clear();
  used_ = 0;
}

}  // namespace dialer
