// What the editor puts on the screen of a desktop of its own with openbox: where its window opens
// on a first start, and the cursor line and the selection after a person's clicks, drags, keys
// and playback, counted from the screen's pixels.
#include "platform/audio/audio_device.h"
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace sondrix {
namespace {

using namespace engine;

// A window of the editor that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

// The screen's 0xRRGGBB of a colour the options hold as 0x00BBGGRR.
std::uint32_t ScreenColour(COLORREF c) {
  return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

// Runs of neighbouring columns of one row that show one of the colours, from left to right.
struct ColourRun {
  int x;
  int width;
};
std::vector<ColourRun> RunsOf(const ui_test::ScreenPixels& pixels, int row,
                              const std::vector<std::uint32_t>& colours) {
  std::vector<ColourRun> runs;
  for (int x = 0; x < pixels.width; ++x) {
    if (std::find(colours.begin(), colours.end(), pixels.At(x, row)) == colours.end()) continue;
    if (!runs.empty() && runs.back().x + runs.back().width == x)
      ++runs.back().width;
    else
      runs.push_back({x, 1});
  }
  return runs;
}

std::string ToString(const std::vector<ColourRun>& runs) {
  std::string text;
  for (const ColourRun& r : runs) text += std::to_string(r.x) + "+" + std::to_string(r.width) + " ";
  return text.empty() ? "none" : text;
}

class ScreenTour : public ::testing::Test {
 protected:
  void SetUp() override {
    // A first start: no settings yet.
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    ui::SetRunningApp(&app);
    ui_test::ActivationCheck::ProgramStarts();
    ASSERT_TRUE(app.InitInstance());
    // No sound device on the test machine: the player plays to the null device.
    const COptionsInfo previous = Frame().GetOptions();
    Frame().GetOptions().PlayDevice = platform::audio::kNullDeviceId;
    Frame().ApplyOptions(previous);
    auto* frame = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    ASSERT_TRUE(ui_test::WaitFor([frame] { return frame->IsActive(); }));
  }
  void TearDown() override {
    if (app.GetDocManager()) app.GetDocManager()->CloseAllDocuments(TRUE);
    ui::testing::Spin(50);
    app.ExitInstance();
    ui::SetRunningApp(nullptr);
    ui::testing::Spin(50);
    unsetenv("XDG_CONFIG_HOME");
  }
  CMainFrame& Frame() { return *app.GetMainFrame(); }

  // Opens a quiet mono tone of `frames` frames and waits until its view shows the whole wave.
  CSondrixView* OpenQuietTone(int frames) {
    CWave tone(1, 8000, 16);
    tone.SetFrameCount(frames);
    for (int f = 0; f < frames; ++f) tone.SetSample(0, f, (f % 40) * 50 - 1000);
    const std::string path = folder.File("quiet.wav");
    tone.Write(path);
    if (!app.GetDocManager()->OpenDocumentFile(path)) return nullptr;
    if (!ui_test::WaitFor([this] {
          CSondrixView* view = Frame().GetActiveSondrixView();
          return view && !view->IsFitPending();
        }))
      return nullptr;
    return Frame().GetActiveSondrixView();
  }

  // The runs of the colours along a row near the top of the first channel, where the quiet wave
  // leaves only the background, as the screen shows them now.
  std::vector<ColourRun> RunsOnScreen(CSondrixView* view, const std::vector<COLORREF>& colours) {
    const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
    const ui_test::ScreenPixels pixels = ui_test::ReadScreen(area);
    const int row = view->GetModel().GetBand(0).y + 2;
    if (pixels.width == 0 || row >= pixels.height) return {};
    std::vector<std::uint32_t> screen;
    for (COLORREF c : colours) screen.push_back(ScreenColour(c));
    return RunsOf(pixels, row, screen);
  }
  // Waits until the screen shows the cursor line alone, one column wide at the model's
  // cursor; the runs shown last are kept for the failure message.
  bool ShowsOneCursorLine(CSondrixView* view, std::vector<ColourRun>& shown) {
    const COLORREF back = Frame().GetOptions().ViewPalette[0];
    return ui_test::WaitFor([&] {
      shown = RunsOnScreen(view, {back ^ 0xFFFFFF});
      const int x = view->GetModel().GetCursorDrawX();
      return shown.size() == 1 && shown[0].x == x && shown[0].width == 1;
    });
  }
  int ScreenX(CSondrixView* view, double frame) {
    return ui_test::ScreenRectOf(view).x + static_cast<int>(view->GetModel().FrameToX(frame));
  }

  test_support::TempFolder folder{"sondrix-screen"};
  CSondrixApp app;
  ui_test::RealInput input;
};

// On a first start (no settings) the window opens in the middle of the work area.
TEST_F(ScreenTour, AFirstStartOpensTheWindowCentred) {
  const ui_test::ScreenRect area = ui_test::WorkArea();
  ui_test::ScreenRect frame;
  // The window manager's frame is a few pixels larger than the window it holds.
  const bool centred = ui_test::WaitFor([&] {
    frame = ui_test::FrameRectOf(Frame().GetWx());
    return !frame.Empty() && std::abs(frame.CentreX() - area.CentreX()) <= 8 &&
           std::abs(frame.CentreY() - area.CentreY()) <= 16;
  });
  ui_test::SaveScreenshot(area, "sondrix_screen_first_start");
  EXPECT_TRUE(centred) << "the window is at " << ui_test::ToString(frame) << " on "
                       << ui_test::ToString(area);
  EXPECT_TRUE(area.Contains(frame)) << ui_test::ToString(frame);
}

// Clicks, keys, playback and drags move the cursor and the selection: the screen shows one
// cursor line where the cursor is and the selection where it is, with nothing left of earlier
// places.
TEST_F(ScreenTour, TheCursorAndTheSelectionLeaveNoTrail) {
  ASSERT_TRUE(input.Ready());
  CSondrixView* view = OpenQuietTone(16000);
  ASSERT_NE(view, nullptr) << "the file did not open";
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
  const int y = area.y + view->GetModel().GetBand(0).y + view->GetModel().GetBand(0).height / 4;
  std::vector<ColourRun> shown;

  // Four clicks, each somewhere else.
  for (double frame : {2000.0, 9000.0, 5000.0, 13000.0}) {
    ASSERT_TRUE(input.Click(ScreenX(view, frame), y));
    ui_test::Settle(input);
    EXPECT_NEAR(view->GetModel().GetCursor(), frame, 2 * view->GetModel().GetZoom());
    EXPECT_TRUE(ShowsOneCursorLine(view, shown))
        << "after a click at frame " << frame << " the cursor lines are at " << ToString(shown);
  }
  ui_test::SaveScreenshot(area, "sondrix_screen_after_clicks");

  // The keys to the first and the last frame.
  for (const char* chord : {"ctrl+End", "ctrl+Home"}) {
    ASSERT_TRUE(input.Key(chord));
    ui_test::Settle(input);
    EXPECT_TRUE(ShowsOneCursorLine(view, shown))
        << "after " << chord << " the cursor lines are at " << ToString(shown);
  }

  // Playback moves the cursor along the wave; stopped, one line is left.
  ASSERT_TRUE(input.Key("space"));
  ui_test::Settle(input);
  EXPECT_TRUE(ui_test::WaitFor([&] { return view->GetModel().GetCursor() > 4000; }, 30000))
      << "playback did not move the cursor";
  ASSERT_TRUE(input.Key("s"));
  ui_test::Settle(input);
  EXPECT_TRUE(ShowsOneCursorLine(view, shown))
      << "after playback the cursor lines are at " << ToString(shown);

  // Two selections, the second over part of the first: the screen shows the second alone (the
  // cursor line, where it lies inside, counts as selected).
  const COLORREF selected = Frame().GetOptions().ViewPalette[2];
  for (auto [from, to] : {std::pair{3000.0, 9000.0}, std::pair{6000.0, 12000.0}}) {
    // Pressed, moved in steps that the program sees one by one, released.
    ASSERT_TRUE(input.MoveTo(ScreenX(view, from), y));
    ui_test::Settle(input);
    input.Button(1, true);
    ui_test::Settle(input);
    for (int step = 1; step <= 8; ++step) {
      input.MoveTo(ScreenX(view, from + (to - from) * step / 8), y);
      ui_test::Settle(input);
    }
    input.Button(1, false);
    ui_test::Settle(input);
    int start = 0;
    int end = 0;
    view->GetModel().GetSelectionX(start, end);
    ASSERT_GT(end, start);
    EXPECT_TRUE(ui_test::WaitFor([&] {
      shown = RunsOnScreen(view, {selected, selected ^ 0xFFFFFF});
      return shown.size() == 1 && shown[0].x == start && shown[0].x + shown[0].width == end;
    })) << "selected "
        << start << " to " << end << ", shown " << ToString(shown);
  }
  ui_test::SaveScreenshot(area, "sondrix_screen_after_selections");
}

}  // namespace
}  // namespace sondrix
