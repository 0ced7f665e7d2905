// The state of the column dialog without its window: the table's fields not yet mapped, the
// predefined fields not yet used and the pairs made so far. A field leaves its list when it is
// mapped and comes back at the end of it when its pair is taken apart, so each table field and
// each predefined field is mapped once at most.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lumtrex/import_fields.h"

namespace lumtrex {

class ColumnMapping {
 public:
  // The table's column names, as the server listed them; every predefined field is free.
  explicit ColumnMapping(std::vector<std::string> tableFields);

  const std::vector<std::string>& TableFields() const { return tableFields_; }
  const std::vector<std::string>& Predefined() const { return predefined_; }
  // (table field, predefined field) in the order they were made.
  const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }

  // ">>": pairs the table field and the predefined field at these positions and takes both out
  // of their lists. False (nothing changes) when a position is outside its list or a text empty.
  bool Map(int tableIndex, int predefinedIndex);
  // "<<": takes the pair at this position apart; both fields go back to the end of their lists.
  bool Unmap(int pairIndex);

  // The pairs as the import takes them: table field -> predefined field.
  ColumnMap Columns() const;

 private:
  std::vector<std::string> tableFields_;
  std::vector<std::string> predefined_;
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace lumtrex
