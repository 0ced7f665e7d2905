// Window > Tile Horizontally, Tile Vertically and Cascade, chosen by a person with the keys on a
// desktop of its own with openbox, with 3 and with 20 one-second documents open in the maximised
// main window: arranging the windows changes the size of each and no more. A view that showed its
// whole wave fits it to its new width, or, left without width (a pane of many tiled ones), keeps
// a zoom that shows the whole wave and fits it once it has a width again. With 20 windows the
// views used to end at 100000 frames a pixel, their waves too small to be seen and their rulers
// reading 0:20:00, also once cascaded again.
#include "platform/audio/audio_device.h"
#include "sondrix/MainFrame.h"
#include "sondrix/OptionsInfo.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixView.h"
#include "sondrix/engine/Wave.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/docview.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/toplevel.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace sondrix {
namespace {

// A window of the editor that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

constexpr int kRate = 8000;

class TileWindows : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    ui::SetRunningApp(&app);
    ui_test::ActivationCheck::ProgramStarts();
    ASSERT_TRUE(app.InitInstance());
    const COptionsInfo previous = Frame().GetOptions();
    Frame().GetOptions().PlayDevice = platform::audio::kNullDeviceId;
    Frame().ApplyOptions(previous);
    auto* window = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    ASSERT_TRUE(ui_test::WaitFor([window] { return window->IsActive(); }));
    window->Maximize();
    ASSERT_TRUE(ui_test::WaitFor([window] { return window->GetSize().x > 1200; }));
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

  // A second of a sawtooth at 8 kHz, opened; its view once it is fitted, null when none showed.
  CSondrixView* OpenSecond(int index) {
    engine::CWave tone(1, kRate, 16);
    tone.SetFrameCount(kRate);
    for (int32_t f = 0; f < kRate; ++f) tone.SetSample(0, f, (f % 80) * 300 - 12000);
    const std::string path = folder.File("second" + std::to_string(index) + ".wav");
    tone.Write(path);
    CDocument* doc = app.GetDocManager()->OpenDocumentFile(path);
    if (!doc || doc->GetViews().empty()) return nullptr;
    auto* view = dynamic_cast<CSondrixView*>(doc->GetViews().front());
    if (!view || !ui_test::WaitFor(
                     [&] { return !view->IsFitPending() && view->GetModel().ShowsWholeWave(); }))
      return nullptr;
    return view;
  }

  test_support::TempFolder folder{"sondrix-tile-windows"};
  CSondrixApp app;
  ui_test::RealInput input;
};

// What tiling is to leave a view that showed its whole wave: the wave fitted to its new width, or,
// without width, a zoom that still shows the whole wave in a pixel at least, which the view fits
// to its width once it has one; `shows` says what it shows.
bool FitsOrWaitsToFit(CSondrixView* view, std::string* shows) {
  const CWaveViewModel& model = view->GetModel();
  if (shows) {
    std::ostringstream out;
    out << model.GetZoom() << " frames a pixel at a width of " << model.GetClientWidth();
    *shows = out.str();
  }
  if (!model.ShowsWholeWave()) return false;
  if (model.GetClientWidth() == 0) return model.GetZoom() <= model.GetFrameCount();
  return std::abs(model.GetZoom() - model.FitZoom()) <= model.FitZoom() * 1e-9;
}

TEST_P(TileWindows, EachViewFitsItsWaveToItsNewWidth) {
  ASSERT_TRUE(input.Ready());
  const int count = GetParam();
  std::vector<CSondrixView*> views;
  for (int i = 0; i < count; ++i) {
    CSondrixView* view = OpenSecond(i);
    ASSERT_NE(view, nullptr) << "document " << i << " did not open fitted";
    views.push_back(view);
  }
  auto* frame = static_cast<wxTopLevelWindow*>(Frame().GetWx());
  // Tiled both ways, then cascaded: each window is a tab of the whole document area again.
  const struct {
    const char* name;
    const char* key;  // its letter in the Window menu
    bool tiles;
  } arrangements[] = {
      {"Tile Horizontally", "h", true}, {"Tile Vertically", "v", true}, {"Cascade", "c", false}};
  for (const auto& arrangement : arrangements) {
    SCOPED_TRACE(arrangement.name);
    for (CSondrixView* view : views) ASSERT_TRUE(view->GetModel().ShowsWholeWave());
    ASSERT_TRUE(ui_test::WaitFor([frame] { return frame->IsActive(); }));
    input.Key("alt+w");
    ui_test::Settle(input);
    input.Key(arrangement.key);
    ui_test::Settle(input);
    // Tiled, every document window is shown; cascaded, only the one whose tab is chosen.
    ASSERT_TRUE(ui_test::WaitFor([&] {
      int shown = 0;
      for (CSondrixView* view : views) shown += view->GetWx()->IsShownOnScreen() ? 1 : 0;
      return shown == (arrangement.tiles ? count : 1);
    })) << "the windows were not arranged";
    EXPECT_TRUE(ui_test::WaitFor([&] {
      for (CSondrixView* view : views)
        if (!FitsOrWaitsToFit(view, nullptr)) return false;
      return true;
    })) << "a view does not fit its wave";
    ui_test::SaveScreenshot(ui_test::FrameRectOf(Frame().GetWx()),
                            "sondrix_arranged_" + std::to_string(count) + "_" + arrangement.key);
    for (size_t i = 0; i < views.size(); ++i) {
      std::string shows;
      EXPECT_TRUE(FitsOrWaitsToFit(views[i], &shows)) << "window " << i << " shows " << shows;
    }
  }
  // Cascaded, the view in front has its width again: its wave fitted to it.
  CSondrixView* front = Frame().GetActiveSondrixView();
  ASSERT_NE(front, nullptr);
  EXPECT_GT(front->GetModel().GetClientWidth(), 600);
}

INSTANTIATE_TEST_SUITE_P(Documents, TileWindows, ::testing::Values(3, 20),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param);
                         });

}  // namespace
}  // namespace sondrix
