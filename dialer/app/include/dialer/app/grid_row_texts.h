// The texts of the contact grid's rows, kept compactly. A row's cells are one packed block: the
// cells' lengths, then their bytes one after another. The blocks of appended rows lie side by side
// in large pieces of memory owned by a GridTextArena (from 4 MB on in huge pages), so loading a
// campaign of a million contacts allocates nothing per row and touches little more than the bytes
// of its texts; per-cell strings took an allocation for the row's cells and one for every text
// longer than a string holds inline, each in memory touched for the first time.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace dialer {

// The bytes a packed block of `cells` takes.
size_t PackedCellsSize(std::span<const std::string_view> cells);
// Writes `cells` packed to `out`, which has PackedCellsSize(cells) bytes.
void PackCells(std::span<const std::string_view> cells, char* out);
// Cell `index` of a block of `count` cells; "" for a null block (a row without texts).
std::string_view PackedCell(const char* packed, size_t count, size_t index);

// Memory for packed blocks that live until Clear: one large piece after another (doubling from
// 64 KB up to 4 MB), nothing freed one by one.
class GridTextArena {
 public:
  GridTextArena() = default;
  GridTextArena(const GridTextArena&) = delete;
  GridTextArena& operator=(const GridTextArena&) = delete;
  ~GridTextArena() { Clear(); }

  char* Allocate(size_t bytes);
  // Frees every piece: blocks allocated before are no longer valid.
  void Clear();

 private:
  struct Piece {
    char* data;
    size_t size;
  };
  std::vector<Piece> pieces_;
  size_t used_ = 0;  // bytes used of the last piece
};

}  // namespace dialer
