// What the tests of a campaign dialled to real callees share: kamailio and a baresip per number
// on loopback, the settings the main window dials with, and the campaign's contacts as its
// database holds them afterwards.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialer/app/DialerDlg.h"
#include "siptest/peers.h"

namespace dialer::desktop_test {

// kamailio and a baresip for each number, each talking for its number of seconds.
class Callees {
 public:
  void Add(const std::string& user, double seconds);
  const siptest::Kamailio& Proxy() const { return kam_; }

 private:
  siptest::TempDir media_{"dialer-desktop-callees"};
  siptest::Kamailio kam_;
  std::vector<std::unique_ptr<siptest::Baresip>> peers_;
};

// The settings the main window reads when it starts: the account at the test proxy, `lines`
// lines, no pause between calls and no redial, every answered call taken for a person, no
// message played and nothing recorded; a contact window shows when its number is dialled.
void WriteDialerSettings(const siptest::Kamailio& kam, int lines);

struct StoredContact {
  std::string fname, lname, note;
  bool operator==(const StoredContact&) const = default;
};

// The campaign's contacts by phone, as its database holds them.
std::map<std::string, StoredContact> ReadCampaign(const std::string& database);

// The account registered at the test proxy.
bool Registered(CDialerDlg& dialog);
// The lines with a call on them.
int LineCount();

}  // namespace dialer::desktop_test
