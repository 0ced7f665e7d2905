// A person's SIP account that stops registering, in the built TarvixDialer: the dialer runs
// connected to kamailio with a campaign open, and the person gives the account new settings in
// Options > SIP Account that cannot register: a domain that does not resolve (neither the
// machine's name servers nor its resolver know such a host, or no answer comes before the
// lookup's deadline) or a wrong password (refused by the registrar). The status line at the
// bottom right then turns red, Start Dialing says that the dialer is not connected, and no
// contact of the campaign is dialled or changed.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "dialer/foundation/dialer_settings.h"
#include "dialer_home.h"
#include "dialer_main_window.h"
#include "platform/dialogs.h"
#include "stored_campaign.h"
#include "siptest/peers.h"
#include "test_support/loopback_sip_settings.h"
#include "ui/msgbox.h"
#include "ui_test/activation_check.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace {

using namespace foundation;
using program_test::ReadCampaign;
using program_test::StatusInk;
using program_test::StatusLineInk;
using program_test::StoredRow;

constexpr const char* kOptionsTitle = "Options";
constexpr const char* kBoxTitle = "Tarvix Auto Dialer";
constexpr const char* kBarTitle = "Dialing Control";

// One field of the SIP Account page that the person changes, and what they type there. Tab
// reaches it from the page's tab through OK, Cancel and the fields above it.
struct AccountChange {
  const char* name;
  int tabs;
  const char* typed;
};

void PrintTo(const AccountChange& change, std::ostream* out) {
  *out << change.name;
}

class DialerProgramAccount : public ::testing::TestWithParam<AccountChange> {};

// What the box with the dialer's title shows of its icon and text while it is active, once two
// reads of the screen agree (its painting done): its inside above the row of buttons, some 50
// pixels high, which it leaves out (the button's focus ring shows only once keys were used in a
// window of the box's program).
ui_test::ScreenPixels ActiveBoxPixels() {
  ui_test::ScreenPixels pixels;
  // The event loop runs meanwhile: the box may be this process's own.
  ui_test::WaitFor(
      [&] {
        const unsigned long box = ui_test::FindTopLevel(kBoxTitle);
        if (box == 0 || ui_test::ActiveWindow() != box || !ui_test::ShowsPainted(box)) return false;
        ui_test::ScreenRect message = ui_test::ScreenRectOf(box);
        message.height -= 50;
        const ui_test::ScreenPixels now = ui_test::ReadScreen(message);
        const bool same = now.width == pixels.width && now.rgb == pixels.rgb;
        pixels = now;
        return same;
      },
      10000);
  return pixels;
}

// The dialer's box that says it is not connected, as the window kit shows it: shown by this
// process through the same kit with the same title, text and icon, read while active and closed
// with Return. A box of the dialer that shows the same pixels says the same.
ui_test::ScreenPixels NotConnectedBox(ui_test::RealInput& input) {
  ui_test::ScreenPixels pixels;
  ui::InstallDialogPresenters();
  ui_test::WhenReady read([] { return ui_test::FindTopLevel(kBoxTitle) != 0; },
                          [&] {
                            pixels = ActiveBoxPixels();
                            ui_test::SaveScreenshot(
                                ui_test::FrameRectOf(ui_test::FindTopLevel(kBoxTitle)),
                                "dialer_account_box_expected");
                            input.Key("Return");
                            input.Flush();
                          });
  // The test shows the box, as the person's click shows the dialer's.
  ui_test::ActivationCheck::PersonActs();
  platform::ShowMessageBox(kBoxTitle,
                           "Please make sure your have connected to your SIP VoIP Server!",
                           platform::MB_OK | platform::MB_ICONWARNING);
  ui::UninstallDialogPresenters();
  return pixels;
}

TEST_P(DialerProgramAccount, AnAccountThatCannotRegisterTurnsTheLineRedAndStopsDialing) {
  const AccountChange& change = GetParam();
  program_test::DialerHome home;
  siptest::Kamailio kam;
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());

  // A dialer registered at kamailio as "Tester", with a campaign of three contacts not yet
  // called.
  DialerSettings* settings = GetSettings();
  settings->SetFile(home.SettingsFile());
  LoadSettings();
  DialerSettings& s = *settings;
  s.sipdisplay = "Tester";
  test_support::UseLoopbackAccount(s, kam.HostPort());
  s.sipport = siptest::FreePortBlock(3);
  s.stunserver = "";  // no network beyond this machine
  s.countrycode = "";
  const std::string campaign = home.DocumentsFolder() + "account-campaign.xml";
  std::vector<ContactRecord> contacts;
  for (const char* phone : {"1101", "1102", "1103"}) {
    ContactRecord record;
    record.fname = "Callee";
    record.lname = phone;
    record.phone = phone;
    contacts.push_back(record);
  }
  const std::string database = program_test::WriteCampaignAt(campaign, contacts);
  const std::map<std::string, StoredRow> before = ReadCampaign(database);
  ASSERT_EQ(before.size(), 3u);
  s.lastcamp = campaign;
  ASSERT_TRUE(SaveSettings());
  DestroySettings();

  const std::string log = home.Log();
  ui_test::ActivationCheck::ProgramStarts();
  siptest::Process dialer({home.Program()}, log);
  const unsigned long window = program_test::WaitForMainWindow();
  ASSERT_NE(window, 0u) << siptest::ReadFile(log);
  ASSERT_TRUE(siptest::WaitFor([&] { return StatusLineInk(window) == StatusInk::Black; }, 20000))
      << "the dialer did not show itself connected: " << program_test::Name(StatusLineInk(window))
      << "\n"
      << kam.Log();
  ui_test::SaveScreenshot(ui_test::FrameRectOf(window), "dialer_account_connected");

  // Tools > Options from the keyboard, the SIP Account page, the field, OK.
  ASSERT_TRUE(input.Key("alt+t"));
  input.Flush();
  ASSERT_TRUE(siptest::WaitFor([] { return !ui_test::ShownPopupMenus().empty(); }, 10000))
      << "alt+t opened no menu";
  ASSERT_TRUE(input.Key("Return"));
  input.Flush();
  ASSERT_TRUE(siptest::WaitFor(
      [] {
        const unsigned long options = ui_test::FindTopLevel(kOptionsTitle);
        return options != 0 && ui_test::ActiveWindow() == options;
      },
      10000))
      << "the options did not open";
  // Once the options are painted, Right on the focused first tab turns to the SIP Account page,
  // which then shows its own picture.
  const unsigned long options = ui_test::FindTopLevel(kOptionsTitle);
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(options);
  const ui_test::ScreenRect page{area.x + 20, area.y + 60, area.width / 2, area.height / 3};
  ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::ReadScreen(page).CountColours() > 3; }, 10000))
      << "the options were not painted";
  const ui_test::ScreenPixels general = ui_test::ReadScreen(page);
  input.Key("Right");
  input.Flush();
  ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::ReadScreen(page).rgb != general.rgb; }, 10000))
      << "Right did not turn to the SIP Account page";
  for (int tab = 0; tab < change.tabs; ++tab) input.Key("Tab");
  input.Key("ctrl+a");
  input.Type(change.typed);
  input.Flush();
  ui_test::SaveScreenshot(ui_test::FrameRectOf(ui_test::FindTopLevel(kOptionsTitle)),
                          std::string("dialer_account_options_") + change.name);
  input.Key("Return");
  input.Flush();
  ASSERT_TRUE(siptest::WaitFor([] { return ui_test::FindTopLevel(kOptionsTitle) == 0; }, 10000))
      << "OK did not close the options";

  // The line turns red with the reason, and stays so while the person tries to dial: never black
  // again (a box over it or its repainting may leave it unreadable a moment). A lookup that no
  // name server answers takes the SIP layer's deadline of 10 s.
  EXPECT_TRUE(siptest::WaitFor([&] { return StatusLineInk(window) == StatusInk::Red; }, 30000))
      << "the status line is " << program_test::Name(StatusLineInk(window)) << "\n"
      << kam.Log();
  bool turnedBlack = false;
  auto stillRed = [&] {
    turnedBlack = turnedBlack || StatusLineInk(window) == StatusInk::Black;
    return true;
  };
  ui_test::SaveScreenshot(ui_test::WorkArea(),
                          std::string("dialer_account_refused_") + change.name);

  // Start Dialing, the left button of the group at the window's foot: a box says that the dialer
  // is not connected, and nothing dials.
  ASSERT_TRUE(
      siptest::WaitFor([&] { return stillRed() && ui_test::ActiveWindow() == window; }, 10000));
  const ui_test::ScreenRect main = ui_test::ScreenRectOf(window);
  input.Click(main.x + main.width / 4, main.Bottom() - 58);
  input.Flush();
  EXPECT_TRUE(
      siptest::WaitFor([&] { return stillRed() && ui_test::FindTopLevel(kBoxTitle) != 0; }, 10000))
      << "Start Dialing said nothing";
  ui_test::SaveScreenshot(ui_test::WorkArea(), std::string("dialer_account_start_") + change.name);
  EXPECT_EQ(ui_test::FindTopLevel(kBarTitle), 0u) << "Start Dialing started dialing";
  if (ui_test::FindTopLevel(kBoxTitle) != 0) {
    const ui_test::ScreenPixels said = ActiveBoxPixels();
    ASSERT_FALSE(said.rgb.empty()) << "the box did not become the active window, painted";
    ui_test::SaveScreenshot(ui_test::FrameRectOf(ui_test::FindTopLevel(kBoxTitle)),
                            std::string("dialer_account_box_") + change.name);
    input.Key("Return");
    input.Flush();
    ASSERT_TRUE(siptest::WaitFor(
        [&] { return stillRed() && ui_test::FindTopLevel(kBoxTitle) == 0; }, 10000));
    // The box says that the dialer is not connected: it shows what the kit's box with that text
    // shows, not another box with the dialer's title.
    const ui_test::ScreenPixels notConnected = NotConnectedBox(input);
    ASSERT_TRUE(siptest::WaitFor([] { return ui_test::FindTopLevel(kBoxTitle) == 0; }, 10000));
    EXPECT_TRUE(said.width == notConnected.width && said.height == notConnected.height &&
                said.rgb == notConnected.rgb)
        << "the box does not say that the dialer is not connected (" << said.width << "x"
        << said.height << " against " << notConnected.width << "x" << notConnected.height
        << "): see the screenshots dialer_account_box_" << change.name
        << " and dialer_account_box_expected";
  }
  EXPECT_TRUE(siptest::WaitFor([&] { return StatusLineInk(window) == StatusInk::Red; }, 10000))
      << "the status line is " << program_test::Name(StatusLineInk(window)) << " at the end";
  EXPECT_FALSE(turnedBlack) << "the status line turned black meanwhile";

  // Escape on the main window ends the program.
  ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == window; }, 10000));
  input.Key("Escape");
  input.Flush();
  EXPECT_EQ(dialer.Wait(30000), 0) << siptest::ReadFile(log);
  EXPECT_EQ(ReadCampaign(database), before) << "a contact of the campaign changed";
}

// An account whose domain only the hosts file names ("localhost", as an office PBX named in
// /etc/hosts) connects as one at an address does: the status line turns black.
TEST(DialerProgramAccountByName, ADomainTheHostsFileNamesConnects) {
  program_test::DialerHome home;
  siptest::Kamailio kam;
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  DialerSettings* settings = GetSettings();
  settings->SetFile(home.SettingsFile());
  LoadSettings();
  DialerSettings& s = *settings;
  s.sipdisplay = "Tester";
  test_support::UseLoopbackAccount(s, "localhost:" + std::to_string(kam.port()));
  s.sipport = siptest::FreePortBlock(3);
  s.stunserver = "";
  s.countrycode = "";
  ASSERT_TRUE(SaveSettings());
  DestroySettings();

  const std::string log = home.Log();
  ui_test::ActivationCheck::ProgramStarts();
  siptest::Process dialer({home.Program()}, log);
  const unsigned long window = program_test::WaitForMainWindow();
  ASSERT_NE(window, 0u) << siptest::ReadFile(log);
  EXPECT_TRUE(siptest::WaitFor([&] { return StatusLineInk(window) == StatusInk::Black; }, 20000))
      << "the dialer did not show itself connected: " << program_test::Name(StatusLineInk(window))
      << "\n"
      << siptest::ReadFile(log) << "\n"
      << kam.Log();
  ui_test::SaveScreenshot(ui_test::FrameRectOf(window), "dialer_account_connected_by_name");
  EXPECT_NE(kam.Log().find("REQ REGISTER sip:localhost:"), std::string::npos) << kam.Log();

  // Escape on the main window ends the program.
  ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::ActiveWindow() == window; }, 10000));
  input.Key("Escape");
  input.Flush();
  EXPECT_EQ(dialer.Wait(30000), 0) << siptest::ReadFile(log);
}

INSTANTIATE_TEST_SUITE_P(Changes, DialerProgramAccount,
                         ::testing::Values(AccountChange{"UnresolvableDomain", 6,
                                                         "sip.nosuch.invalid"},
                                           AccountChange{"WrongPassword", 8, "wrong"}),
                         [](const ::testing::TestParamInfo<AccountChange>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
