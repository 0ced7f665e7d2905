// What the tests of a campaign dialled to real callees share: kamailio and a baresip per number
// on loopback, the settings the main window dials with, the main window run once its account is
// registered, a person typing while the calls open their contact windows, and the campaign's
// contacts as its database holds them afterwards.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "dialer/app/DialerDlg.h"
#include "dialer/foundation/contact_record.h"
#include "siptest/peers.h"
#include "ui_test/real_input.h"

namespace dialer::desktop_test {

// kamailio and a baresip for each number, each talking for its number of seconds.
class Callees {
 public:
  void Add(const std::string& user, double seconds);
  const siptest::Kamailio& Proxy() const { return kam_; }
  siptest::Kamailio& Proxy() { return kam_; }

 private:
  siptest::TempDir media_{"dialer-desktop-callees"};
  siptest::Kamailio kam_;
  std::vector<std::unique_ptr<siptest::Baresip>> peers_;
};

// The settings the main window reads when it starts: the account at the test proxy, `lines`
// lines, no pause between calls and no redial, every answered call taken for a person, no
// message played and nothing recorded; with `contactWindows`, a contact window shows when its
// number is dialled, without, none shows (not even at the answer, where it would cover the grid).
void WriteDialerSettings(const siptest::Kamailio& kam, int lines, bool contactWindows = true);

struct StoredContact {
  std::string fname, lname, note;
  bool operator==(const StoredContact&) const = default;
};
inline void PrintTo(const StoredContact& c, std::ostream* out) {
  *out << '"' << c.fname << "\" / \"" << c.lname << "\" / \"" << c.note << '"';
}

// The campaign's names and notes by phone, as its database holds them.
std::map<std::string, StoredContact> ReadCampaign(const std::string& database);
// Checks that the campaign's database holds `contacts` with their names, the note of
// `notesByPhone` for those it names, and no note for the others.
void ExpectStoredNotes(const std::string& database,
                       const std::vector<foundation::ContactRecord>& contacts,
                       const std::map<std::string, std::string>& notesByPhone);

// Opens the campaign in a new main window (RunMainWindow) and runs the person's steps once the
// person's input is ready and the account is registered at the test proxy; answers the path of
// the campaign's database.
std::string RunDialingMainWindow(
    const std::string& campaign,
    const std::function<void(CDialerDlg&, ui_test::RealInput&)>& steps);

// The account registered at the test proxy.
bool Registered(CDialerDlg& dialog);
// The pass is over: the start button reads "Start Dialing" again.
bool PassEnded(CDialerDlg& dialog);
// The lines with a call on them.
int LineCount();

// A person typing steadily while the pass's calls open and close their contact windows, and the
// contacts, from grid row `firstRow` on, whose window showed meanwhile.
class PersonTyping {
 public:
  PersonTyping(ui_test::RealInput& input, CDialerDlg& dialog, int firstRow)
      : input_(input), dialog_(dialog), firstRow_(firstRow) {}
  // Saves the work area as "<name>_<ScreenTag()>" once the keys from character `at` on are typed.
  void ScreenshotAt(size_t at, const std::string& name) {
    screenshotAt_ = at;
    screenshot_ = name;
  }
  // Types `text` into whatever has the keyboard, `keysAtOnce` characters at a time with a pause
  // of `pauseMs` after each; false when a key could not be typed.
  bool Type(const std::string& text, size_t keysAtOnce, int pauseMs);
  const std::set<foundation::CallKey>& Opened() const { return opened_; }

 private:
  ui_test::RealInput& input_;
  CDialerDlg& dialog_;
  int firstRow_;
  size_t screenshotAt_ = std::string::npos;
  std::string screenshot_;
  std::set<foundation::CallKey> opened_;
};

}  // namespace dialer::desktop_test
