// The box a person gets from Start Dialing on a machine without a sound card, once the dialer has
// registered at its SIP server: it must paint its text and icon (not stay black) and take Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <wx/toplevel.h>

#include "app/DialerDlg.h"
#include "app/dialer_messages.h"
#include "dialer_desktop.h"
#include "foundation/dialer_settings.h"
#include "platform/folders.h"
#include "test_support/loopback_sip_settings.h"
#include "siptest/peers.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

// Pixels darker than text anti-aliasing leaves: a box that was never painted is all of them.
size_t CountBlack(const ui_test::ScreenPixels& pixels) {
  return static_cast<size_t>(std::count_if(pixels.rgb.begin(), pixels.rgb.end(), [](auto p) {
    return (p >> 16 & 0xff) < 16 && (p >> 8 & 0xff) < 16 && (p & 0xff) < 16;
  }));
}

TEST(StartDialingBox, TheNoSoundCardBoxPaintsItsTextAndTakesEnter) {
  siptest::Kamailio kam;
  // The settings file the main window reads when it opens, written with the test server's
  // account.
  std::filesystem::create_directories(platform::GetUserDataFolder());
  foundation::DialerSettings& s = *foundation::GetSettings();
  s.SetFile(platform::GetUserDataFolder() + "confserver.xml");
  foundation::LoadSettings();
  test_support::UseLoopbackSip(s, siptest::FreePortBlock(3));
  test_support::UseLoopbackAccount(s, kam.HostPort());
  s.conntype = 2;
  s.voxtrel = false;
  ASSERT_TRUE(foundation::SaveSettings());
  const std::string campaign = WriteCampaign(
      "nosound.tvc", {Contact("Ann", "Lee", "5550100"), Contact("Ben", "Ray", "5550101")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(ui_test::WaitFor([&] { return dialog.Dialing()->IsEngineReady(); }, 20000))
        << "the dialer did not register at the test server";
    ui_test::ScreenPixels pixels;
    auto box = WhenShown("Tarvix Auto Dialer", [&](wxTopLevelWindow* window) {
      // Time for the box to paint, as a person would see it a moment after it opened.
      ui::testing::Spin(500);
      pixels = ui_test::ReadScreen(ui_test::ScreenRectOf(window));
      Screenshot(window, "start_dialing_no_sound_card_box");
      input.Key("Return");
    });
    ClickItem(input, &dialog, IDC_START_DIALING);
    ASSERT_TRUE(ui_test::WaitFor([&] { return box->Done(); })) << "no box came up";
    ASSERT_FALSE(pixels.rgb.empty());
    EXPECT_GT(pixels.CountColours(), 20u);
    EXPECT_LT(CountBlack(pixels), pixels.rgb.size() / 4) << "the box stayed black";
    EXPECT_TRUE(ui_test::WaitFor([] { return FindShownWindow("Tarvix Auto Dialer") == nullptr; }))
        << "Enter did not close the box";
  });
}

}  // namespace
}  // namespace dialer::desktop_test
