// The box a person gets from Start Dialing before the dialer has reached its SIP server, opened
// with the pointer from the main window: it paints its text and its warning icon (a box left
// unpainted is one colour, black under openbox) and Enter closes it.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/toplevel.h>

#include "dialer/app/DialerDlg.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/foundation/window_messages.h"
#include "dialer_desktop.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

// Pixels darker than text anti-aliasing leaves: a box that was never painted is all of them.
size_t CountBlack(const ui_test::ScreenPixels& pixels) {
  return static_cast<size_t>(std::count_if(pixels.rgb.begin(), pixels.rgb.end(), [](auto p) {
    return (p >> 16 & 0xff) < 16 && (p >> 8 & 0xff) < 16 && (p & 0xff) < 16;
  }));
}

// Strongly coloured pixels: the warning icon's orange; the box's text and frame are grey.
size_t CountColourful(const ui_test::ScreenPixels& pixels) {
  return static_cast<size_t>(std::count_if(pixels.rgb.begin(), pixels.rgb.end(), [](auto p) {
    const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
    return std::max({r, g, b}) - std::min({r, g, b}) > 80;
  }));
}

TEST(StartDialingBox, TheBoxPaintsItsTextAndIconAndTakesEnter) {
  const std::string campaign = WriteCampaign(
      "unreached.tvc", {Contact("Ann", "Lee", "5550100"), Contact("Ben", "Ray", "5550101")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_FALSE(dialog.Dialing()->IsEngineReady());
    ui_test::ScreenPixels pixels;
    auto box = WhenShown("Tarvix Auto Dialer", [&](wxTopLevelWindow* window) {
      // Time for the box to paint, as a person would see it a moment after it opened.
      ui::testing::Spin(300);
      pixels = ui_test::ReadScreen(ui_test::ScreenRectOf(window));
      Screenshot(window, "start_dialing_box");
      input.Key("Return");
    });
    ClickItem(input, &dialog, IDC_START_DIALING);
    ASSERT_TRUE(ui_test::WaitFor([&] { return box->Done(); }, 20000)) << "no box came up";
    ASSERT_FALSE(pixels.rgb.empty());
    EXPECT_GT(pixels.CountColours(), 20u);
    EXPECT_LT(CountBlack(pixels), pixels.rgb.size() / 4) << "the box stayed black";
    EXPECT_GT(CountColourful(pixels), 100u) << "the box shows no icon";
    EXPECT_TRUE(ui_test::WaitFor([] { return FindShownWindow("Tarvix Auto Dialer") == nullptr; }))
        << "Enter did not close the box";
  });
}

}  // namespace
}  // namespace dialer::desktop_test
