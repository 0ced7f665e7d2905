// Files that hold the user's contacts, numbers not to call, exports and reports are created
// owner-only, and so are the data folders made for them, whatever the process's umask.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/csv_file.h"
#include "dialer/foundation/dnc_number_list.h"
#include "platform/folders.h"
#include "settings_test_support.h"

using namespace foundation;

namespace {

using namespace foundation;
using settings_test::PermissionBits;
using settings_test::TempFolder;

TEST(PersonalDataFiles, AreCreatedOwnerOnly) {
  TempFolder folder;
  // With this mask a file created with the usual 0666 would come out as 0644 and a folder as 0755,
  // so the stricter modes below must come from the code that creates them.
  const mode_t oldMask = umask(022);
  struct Case {
    const char* what;
    std::string path;
    std::function<void(const std::string&)> create;
    unsigned mode;
  };
  const std::vector<Case> cases = {
      {"CSV export", folder.File("export.csv"),
       [](const std::string& p) {
         CCSVFile(p, true).WriteRow({"Ann", "555"});
       },
       0600},
      {"numbers not to call", folder.File("DNC.csv"),
       [](const std::string& p) { AppendNumberToDncFile(p, "555"); }, 0600},
      {"contact database", folder.File("campaign.db"),
       [](const std::string& p) {
         CppSQLite3DB db;
         db.open(p);
         // SQLite may put off creating the file until it is first used, so a table is made to have
         // a file to look at.
         db.execDML("create table contacts (phone text);");
       },
       0600},
      {"data folder", folder.File("Documents/Tarvix/Recordings"),
       [](const std::string& p) { platform::CreateFolderTree(p); }, 0700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.create(c.path);
    EXPECT_EQ(PermissionBits(c.path), c.mode);
  }
  // The mask belongs to the whole process and would carry over into later tests. The checks above
  // are EXPECTs, so a wrong mode does not skip this line.
  umask(oldMask);
}

}  // namespace
