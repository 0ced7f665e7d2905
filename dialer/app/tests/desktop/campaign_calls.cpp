#include "campaign_calls.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dialer/controller/line_table.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/dialer_settings.h"
#include "platform/folders.h"
#include "test_support/loopback_sip_settings.h"
#include "ui_test/waiting.h"

namespace dialer::desktop_test {

using namespace ::foundation;

void Callees::Add(const std::string& user, double seconds) {
  // A tone of its own for each callee: the file is named after its pitch.
  const unsigned hz = 300 + 20 * static_cast<unsigned>(peers_.size());
  peers_.push_back(std::make_unique<siptest::Baresip>(
      kam_, user, siptest::MakeToneWav(media_.path(), hz, seconds)));
}

void WriteDialerSettings(const siptest::Kamailio& kam, int lines) {
  std::filesystem::create_directories(platform::GetUserDataFolder());
  DialerSettings& s = *GetSettings();
  s.SetFile(platform::GetUserDataFolder() + "confserver.xml");
  LoadSettings();
  test_support::UseLoopbackSip(s, siptest::FreePortBlock(3));
  test_support::UseLoopbackAccount(s, kam.HostPort());
  s.conntype = 2;
  s.concurr = lines;
  s.callinterval = 0;
  s.redial = 0;
  s.waitforanswer = 20;
  s.vad = false;
  s.voxtrel = false;
  s.msgimm = false;
  s.msgtohuman = false;
  s.leavemsgtotam = false;
  s.autorec = false;
  s.donotcall = false;
  s.countrycode = "";
  s.popbconn = true;
  s.donotpopcinfo = false;
  ASSERT_TRUE(SaveSettings());
}

std::map<std::string, StoredContact> ReadCampaign(const std::string& database) {
  std::map<std::string, StoredContact> rows;
  CppSQLite3DB db;
  db.open(database);
  CppSQLite3Query query = db.execQuery("select phone, fname, lname, note from contacts;");
  for (; !query.eof(); query.nextRow()) {
    rows[query.getStringField(0)] = {query.getStringField(1), query.getStringField(2),
                                     query.getStringField(3)};
  }
  return rows;
}

bool Registered(CDialerDlg& dialog) {
  return ui_test::WaitFor([&] { return dialog.Dialing()->IsEngineReady(); }, 20000);
}

int LineCount() {
  controller::CLineTable* lines = controller::GetLineTable();
  return lines ? lines->GetCount() : 0;
}

}  // namespace dialer::desktop_test
