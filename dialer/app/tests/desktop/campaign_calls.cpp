/*
 * Sets up and observes a campaign dialled to callees on loopback. Callees and settings have to
 * exist before the main window starts, since it reads the saved settings then.
 * RunDialingMainWindow waits for registration, runs the test's steps and hands back the database
 * path, which ExpectStoredNotes reads afterwards. The waiting helpers poll the dialer's own state,
 * and PersonTyping alternates keystrokes with looks at which contact windows are showing.
 */
#include "campaign_calls.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/controller/line_table.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer_desktop.h"
#include "platform/folders.h"
#include "test_support/loopback_sip_settings.h"
#include "ui/testing.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace dialer::desktop_test {

using namespace ::foundation;

void Callees::Add(const std::string& user, double seconds) {
  // A tone of its own for each callee: the file is named after its pitch.
  const unsigned hz = 300 + 20 * static_cast<unsigned>(peers_.size());
  // Peers are declared after the proxy and the media folder, so they are destroyed first, while
  // both still exist.
  peers_.push_back(std::make_unique<siptest::Baresip>(
      kam_, user, siptest::MakeToneWav(media_.path(), hz, seconds)));
}

void WriteDialerSettings(const siptest::Kamailio& kam, int lines, bool contactWindows) {
  std::filesystem::create_directories(platform::GetUserDataFolder());
  DialerSettings& s = *GetSettings();
  // The file is set before loading, and the overrides follow the load, so they win over whatever
  // it read.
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
  s.donotpopcinfo = !contactWindows;
  ASSERT_TRUE(SaveSettings());
}

std::map<std::string, StoredContact> ReadCampaign(const std::string& database) {
  std::map<std::string, StoredContact> rows;
  for (const auto& [phone, row] : testing::ReadCampaign(database))
    rows[phone] = {row.fname, row.lname, row.note};
  return rows;
}

void ExpectStoredNotes(const std::string& database, const std::vector<ContactRecord>& contacts,
                       const std::map<std::string, std::string>& notesByPhone) {
  ASSERT_FALSE(database.empty());
  const std::map<std::string, StoredContact> stored = ReadCampaign(database);
  // Equal counts rule out extra contacts; the map is keyed by phone, so the contacts passed in
  // need distinct phones.
  ASSERT_EQ(stored.size(), contacts.size());
  for (const ContactRecord& c : contacts) {
    SCOPED_TRACE(c.phone);
    const auto note = notesByPhone.find(c.phone);
    const StoredContact expected{c.fname, c.lname,
                                 note == notesByPhone.end() ? std::string() : note->second};
    EXPECT_EQ(stored.at(c.phone), expected)
        << "stored: " << stored.at(c.phone).fname << " / " << stored.at(c.phone).lname << " / "
        << stored.at(c.phone).note;
  }
}

std::string RunDialingMainWindow(
    const std::string& campaign,
    const std::function<void(CDialerDlg&, ui_test::RealInput&)>& steps) {
  // Stays empty when an assertion below fails, because ASSERT leaves only the lambda;
  // ExpectStoredNotes then stops on the empty path.
  std::string database;
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    ASSERT_TRUE(Registered(dialog)) << "the account did not register at the test proxy";
    database = GetContactStore()->GetDatabasePath();
    steps(dialog, input);
  });
  return database;
}

bool Registered(CDialerDlg& dialog) {
  return ui_test::WaitFor([&] { return dialog.Dialing()->IsEngineReady(); }, 20000);
}

bool PassEnded(CDialerDlg& dialog) {
  // Tests the caption, not the state: while a last call goes on, the state is already
  // DialingStopped but the button reads "Stop Dialing". Before dialing starts this is true at
  // once.
  return ui_test::WaitFor([&] { return dialog.Dialing()->Controls().startText == "Start Dialing"; },
                          60000);
}

int LineCount() {
  controller::CLineTable* lines = controller::GetLineTable();
  return lines ? lines->GetCount() : 0;
}

bool PersonTyping::Type(const std::string& text, size_t keysAtOnce, int pauseMs) {
  ContactGridModel& grid = dialog_.Grid().Model();
  CContactPopupManager* popups = GetPopupManager();
  for (size_t at = 0; at < text.size(); at += keysAtOnce) {
    if (!input_.Type(text.substr(at, keysAtOnce))) return false;
    ui_test::Settle(input_);
    ui::testing::Spin(pauseMs);
    for (int row = firstRow_; row < grid.GetRowCount(); ++row) {
      const CallKey key = grid.GetRowKey(row);
      CDlgContactMsg* window = popups->FindWindow(key);
      // Collected after each pause, so a window that has since closed still counts, but one that
      // came and went between two looks does not.
      if (window && window->IsWindowVisible()) opened_.insert(key);
    }
    // Matches only multiples of keysAtOnce: with 2 keys at once, 20 is reached and 21 never is.
    if (at == screenshotAt_) {
      ui_test::SaveScreenshot(ui_test::WorkArea(), screenshot_ + "_" + ScreenTag());
    }
  }
  return true;
}

}  // namespace dialer::desktop_test
