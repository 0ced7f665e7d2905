// A campaign for the built dialer, written before it starts, and what its database holds after
// the dialer ran it: per phone number, the call's result, start and duration, read as another
// program reads the file.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"

namespace program_test {

struct StoredRow {
  std::string result, start, duration;
  bool operator==(const StoredRow&) const = default;
};
void PrintTo(const StoredRow& row, std::ostream* out);

// Writes the campaign file `campaign` with the contacts; answers the path of its database.
std::string WriteCampaign(const std::string& campaign,
                          const std::vector<foundation::ContactRecord>& contacts);

// The rows of the campaign database at `database`, by phone number.
std::map<std::string, StoredRow> ReadCampaign(const std::string& database);

}  // namespace program_test
