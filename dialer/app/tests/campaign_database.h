// A campaign as the dialer's tests write it before the dialer opens it, through the real store,
// and what its database holds afterwards, read as another program reads the file. One home for
// the tests of the main window, of the dialer on a desktop and of the built program.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"

namespace dialer::testing {

// Writes `contacts` into the new campaign file `campaign` (a full path); answers the path of its
// database.
std::string WriteCampaignAt(const std::string& campaign,
                            const std::vector<foundation::ContactRecord>& contacts);

// Writes `contacts` into the new campaign `fileName` in the documents folder. Answers the
// campaign file's path; `database` gets the path of its database.
std::string WriteCampaign(const std::string& fileName,
                          const std::vector<foundation::ContactRecord>& contacts,
                          std::string* database = nullptr);

// The contacts the campaign's database at `database` holds, by phone number: names, note, and
// the call's result, start and duration. Read on a connection of its own that waits while the
// dialer writes, as another program reads the file.
std::map<std::string, foundation::ContactRecord> ReadCampaign(const std::string& database);

}  // namespace dialer::testing
