// Window > Tile Horizontally, Tile Vertically and Cascade, chosen by a person with the keys on a
// desktop of its own with openbox, with 3 and with 20 one-second documents open in the maximised
// main window, and with 3 in the main window at the size it has on a first start: arranging the
// windows changes the size of each and no more. A view that showed its whole wave fits it to its
// new width, or, left without width, keeps a zoom that shows the whole wave and fits it once it
// has a width again. With 20 windows the views used to end at 100000 frames a pixel, their waves
// too small to be seen and their rulers reading 0:20:00, also once cascaded again.
// Tiled, every window has an equal share of the document area, one above another or side by side
// (20 in a grid of such rows or columns), none laid over another: tiling used to halve what was
// left for each next window, so that with 20 most had no width or height at all, and in the
// smaller main window one lay over another.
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
#include <wx/aui/auibook.h>
#include <wx/toplevel.h>

#include <algorithm>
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

struct Arrangement {
  int documents;
  bool maximised;  // else the size of a first start
};
void PrintTo(const Arrangement& a, std::ostream* out) {
  *out << a.documents << " documents" << (a.maximised ? ", maximised" : ", first-start size");
}

class TileWindows : public ::testing::TestWithParam<Arrangement> {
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
    if (!GetParam().maximised) return;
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

// The document window (the tab page) that holds `view`.
wxWindow* DocumentWindowOf(CSondrixView* view, wxAuiNotebook* client) {
  wxWindow* window = view->GetWx();
  while (window && window->GetParent() != client) window = window->GetParent();
  return window;
}

// What is wrong with the tiled windows' places, empty when nothing: each, with its row of tabs, is
// to lie inside the document area, over none of the others, all of the same size, filling the area
// but for the sashes and borders between them, in page order row by row from the top (tiled
// horizontally) or column by column from the left (vertically); each view is to have a width and a
// height.
std::string TiledPlacesFault(const std::vector<CSondrixView*>& views, wxAuiNotebook* client,
                             bool horizontally) {
  std::ostringstream fault;
  const wxRect area = client->GetScreenRect();
  std::vector<wxRect> places;
  int64_t covered = 0;
  for (size_t i = 0; i < views.size(); ++i) {
    const wxWindow* window = DocumentWindowOf(views[i], client);
    wxRect place = window ? window->GetScreenRect() : wxRect();
    place.y -= client->GetTabCtrlHeight();
    place.height += client->GetTabCtrlHeight();
    const wxSize viewSize = views[i]->GetWx()->GetClientSize();
    if (!area.Contains(place)) fault << "window " << i << " lies outside the document area; ";
    if (viewSize.x <= 0 || viewSize.y <= 0)
      fault << "view " << i << " is " << viewSize.x << "x" << viewSize.y << "; ";
    for (size_t j = 0; j < places.size(); ++j)
      if (places[j].Intersects(place)) fault << "window " << i << " lies over window " << j << "; ";
    if (!places.empty() && (horizontally ? place.y < places.back().y : place.x < places.back().x))
      fault << "window " << i << " comes before window " << i - 1 << "; ";
    places.push_back(place);
    covered += static_cast<int64_t>(place.width) * place.height;
  }
  const auto fromTo = [&](const char* what, int wxRect::*side) {
    const auto [least, most] =
        std::minmax_element(places.begin(), places.end(),
                            [side](const wxRect& a, const wxRect& b) { return a.*side < b.*side; });
    // The pixels left over from an equal division go to some of the windows.
    if ((*most).*side - (*least).*side > static_cast<int>(places.size()))
      fault << what << " from " << (*least).*side << " to " << (*most).*side << " pixels; ";
  };
  fromTo("widths", &wxRect::width);
  fromTo("heights", &wxRect::height);
  if (covered < static_cast<int64_t>(area.width) * area.height * 9 / 10)
    fault << "the windows cover " << covered << " of " << area.width * area.height << " pixels; ";
  return fault.str();
}

TEST_P(TileWindows, EachViewFitsItsWaveToItsNewWidth) {
  ASSERT_TRUE(input.Ready());
  const int count = GetParam().documents;
  std::vector<CSondrixView*> views;
  for (int i = 0; i < count; ++i) {
    CSondrixView* view = OpenSecond(i);
    ASSERT_NE(view, nullptr) << "document " << i << " did not open fitted";
    views.push_back(view);
  }
  auto* frame = static_cast<wxTopLevelWindow*>(Frame().GetWx());
  // Tiled both ways, then cascaded: each window is a tab of the whole document area again.
  wxAuiNotebook* client = Frame().GetClient();
  const struct {
    const char* name;
    const char* key;  // its letter in the Window menu
    bool tiles;
    bool horizontally;
  } arrangements[] = {{"Tile Horizontally", "h", true, true},
                      {"Tile Vertically", "v", true, false},
                      {"Cascade", "c", false, false}};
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
    if (arrangement.tiles) {
      std::string fault;
      EXPECT_TRUE(ui_test::WaitFor([&] {
        fault = TiledPlacesFault(views, client, arrangement.horizontally);
        return fault.empty();
      })) << fault;
    }
    EXPECT_TRUE(ui_test::WaitFor([&] {
      for (CSondrixView* view : views)
        if (!FitsOrWaitsToFit(view, nullptr)) return false;
      return true;
    })) << "a view does not fit its wave";
    ui_test::SaveScreenshot(ui_test::FrameRectOf(Frame().GetWx()),
                            "sondrix_arranged_" + std::to_string(count) +
                                (GetParam().maximised ? "_" : "_first_start_") + arrangement.key);
    for (size_t i = 0; i < views.size(); ++i) {
      std::string shows;
      EXPECT_TRUE(FitsOrWaitsToFit(views[i], &shows)) << "window " << i << " shows " << shows;
      // Every tiled view has a width, so every wave is fitted to one and seen.
      if (arrangement.tiles) {
        EXPECT_GT(views[i]->GetModel().GetClientWidth(), 0) << "window " << i << " shows " << shows;
      }
    }
  }
  // Cascaded, the view in front has its width again: its wave fitted to it.
  CSondrixView* front = Frame().GetActiveSondrixView();
  ASSERT_NE(front, nullptr);
  EXPECT_GT(front->GetModel().GetClientWidth(), 600);
}

INSTANTIATE_TEST_SUITE_P(Documents, TileWindows,
                         ::testing::Values(Arrangement{3, true}, Arrangement{20, true},
                                           Arrangement{3, false}),
                         [](const ::testing::TestParamInfo<Arrangement>& info) {
                           return std::to_string(info.param.documents) +
                                  (info.param.maximised ? "" : "_FirstStartSize");
                         });

}  // namespace
}  // namespace sondrix
