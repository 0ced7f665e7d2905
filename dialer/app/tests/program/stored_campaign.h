// What a campaign's database holds after the built dialer ran it: per phone number, the call's
// result, start and duration, read as another program reads the file.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"
#include "../campaign_database.h"

namespace program_test {

struct StoredRow {
  std::string result, start, duration;
  bool operator==(const StoredRow&) const = default;
};
void PrintTo(const StoredRow& row, std::ostream* out);

// Writes the campaign file `campaign` (a full path) with the contacts; answers the path of its
// database.
using ::dialer::testing::WriteCampaignAt;

// The calls' results, starts and durations in the campaign database at `database`, by phone
// number.
std::map<std::string, StoredRow> ReadCampaign(const std::string& database);

}  // namespace program_test
