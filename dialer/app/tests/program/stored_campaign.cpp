/*
 * Cuts the shared campaign reader's rows down to result, start and duration, and prints them
 * legibly for GoogleTest's failure messages.
 */
#include "stored_campaign.h"

namespace program_test {

void PrintTo(const StoredRow& row, std::ostream* out) {
  *out << "{result \"" << row.result << "\", start \"" << row.start << "\", duration \""
       << row.duration << "\"}";
}

std::map<std::string, StoredRow> ReadCampaign(const std::string& database) {
  std::map<std::string, StoredRow> rows;
  // Qualified in full, since the bare name would call this very function again without end.
  for (const auto& [phone, row] : dialer::testing::ReadCampaign(database))
    rows[phone] = {row.callresult, row.callstart, row.callduration};
  return rows;
}

}  // namespace program_test
