/*
 * Holds the column dialog's choices as two lists of free names and a list of pairs. Mapping moves
 * one name from each free list into a pair, and unmapping puts both back at the ends of their
 * lists. Indexes refer to the lists as they stand now, so each successful change can shift them.
 */
#include "lumtrex/column_mapping.h"

using namespace foundation;

namespace lumtrex {

ColumnMapping::ColumnMapping(std::vector<std::string> tableFields)
    : tableFields_(std::move(tableFields)) {
  for (const PredefinedField& field : PredefinedFields()) predefined_.emplace_back(field.name);
}

bool ColumnMapping::Map(int tableIndex, int predefinedIndex) {
  if (tableIndex < 0 || tableIndex >= static_cast<int>(tableFields_.size())) return false;
  if (predefinedIndex < 0 || predefinedIndex >= static_cast<int>(predefined_.size())) return false;
  const std::string& table = tableFields_[tableIndex];
  const std::string& predefined = predefined_[predefinedIndex];
  if (table.empty() || predefined.empty()) return false;
  // The pair copies both names before the erases below, which would leave the two references
  // pointing at other elements.
  pairs_.emplace_back(table, predefined);
  tableFields_.erase(tableFields_.begin() + tableIndex);
  predefined_.erase(predefined_.begin() + predefinedIndex);
  return true;
}

bool ColumnMapping::Unmap(int pairIndex) {
  if (pairIndex < 0 || pairIndex >= static_cast<int>(pairs_.size())) return false;
  // A copy, not a reference: the names are still needed after the pair is erased.
  auto [table, predefined] = pairs_[pairIndex];
  pairs_.erase(pairs_.begin() + pairIndex);
  if (table.empty() || predefined.empty()) return true;
  tableFields_.push_back(table);
  predefined_.push_back(predefined);
  return true;
}

ColumnMap ColumnMapping::Columns() const {
  ColumnMap map;
  for (const auto& [table, predefined] : pairs_) map[table] = predefined;
  return map;
}

}  // namespace lumtrex
