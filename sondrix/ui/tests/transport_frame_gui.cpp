// The main frame's transport under the X display: the transport bar's Play place shows Pause
// while playing and Play again once paused, stopped or run out at the end; Find from the frame
// asks with the Find dialog and the view's Find and Find Next go through the same search.
#include "sondrix/CommandIds.h"
#include "sondrix/FindDlg.h"
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/TransportBarTools.h"
#include "ui/app.h"
#include "ui/profile.h"
#include "ui/testing.h"
#include "running_app_test.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

namespace sondrix {

using namespace engine;
namespace {

namespace fs = std::filesystem;
constexpr int32_t kMarkFrame = 5000;

class TransportFrameTest : public RunningAppTest {
 protected:
  TransportFrameTest() : RunningAppTest("sondrix_transport") {}
  void BeforeStart() override {
    // Playback and recording on the null device, chosen in an earlier run.
    m_app.Profile().WriteString("Settings", "PlayDevice", "none");
    m_app.Profile().WriteString("Settings", "RecordDevice", "none");
  }

  // One second of silence at 8 kHz with one loud sample at kMarkFrame.
  CSondrixView* OpenMarked() {
    CWave wave(1, 8000, 16);
    wave.SetFrameCount(8000);
    for (int f = 0; f < 8000; ++f) wave.SetSample(0, f, f == kMarkFrame ? 20000 : 0);
    const std::string path = (m_dir / "marked.wav").string();
    wave.Write(path);
    Frame().GetWx()->SetSize(900, 480);
    if (!m_app.GetDocManager()->OpenDocumentFile(path)) return nullptr;
    CSondrixView* view = Frame().GetActiveSondrixView();
    if (view) ui::testing::RunUntil([view] { return !view->IsFitPending(); });
    ui::testing::Spin(150);
    return view;
  }

  // The tool at the transport bar's Play place, and its command.
  wxAuiToolBarItem* PlayPlace(UINT& command) {
    auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().GetAuiManager().GetPane("Transport").window);
    if (!bar) return nullptr;
    for (const UINT id : {ID_TRANSPORT_PLAY, ID_TRANSPORT_PAUSE})
      if (wxAuiToolBarItem* tool = bar->FindTool(ui::WxIdFromCommand(id))) {
        command = id;
        return tool;
      }
    return nullptr;
  }
  // Checks that the Play place holds the button of the playing state, alone.
  void ExpectPlayPlace(bool playing) {
    UINT command = 0;
    wxAuiToolBarItem* tool = PlayPlace(command);
    ASSERT_NE(tool, nullptr);
    const TransportPlayTool wanted = PlayPauseTool(playing);
    EXPECT_EQ(command, wanted.command);
    EXPECT_EQ(tool->GetShortHelp().utf8_string(), wanted.tip);
    auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().GetAuiManager().GetPane("Transport").window);
    EXPECT_EQ(bar->FindTool(ui::WxIdFromCommand(PlayPauseTool(!playing).command)), nullptr);
  }

  // Runs `ask` with the Find dialog answered: `start` and `end` typed, then OK (or Cancel).
  bool AnswerFind(const std::function<void()>& ask, const char* start, const char* end, bool ok) {
    bool answered = false;
    ui::testing::RunSoon([&] {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<CFindDlg*>(CWnd::FromWx(window));
        if (!dialog || !window->IsShown()) continue;
        ui::testing::SetText(dialog, CFindDlg::IDC_FIND_START, start);
        ui::testing::SetText(dialog, CFindDlg::IDC_FIND_END, end);
        answered = ui::testing::ClickButton(dialog, ok ? IDOK : IDCANCEL);
        return;
      }
    });
    ask();
    return answered;
  }
};

TEST_F(TransportFrameTest, PlayShowsPauseInItsPlaceUntilPlaybackEnds) {
  CSondrixView* view = OpenMarked();
  ASSERT_NE(view, nullptr);
  ExpectPlayPlace(false);

  // Play, then Pause from the same place.
  ASSERT_TRUE(Frame().RouteCommand(ID_TRANSPORT_PLAY));
  ASSERT_TRUE(Frame().IsPlaying());
  ExpectPlayPlace(true);
  ui::testing::Spin(200);
  ui::testing::Screenshot(&Frame(), "sondrix_transport_pause");
  ASSERT_TRUE(Frame().RouteCommand(ID_TRANSPORT_PAUSE));
  EXPECT_FALSE(Frame().IsPlaying());
  ExpectPlayPlace(false);

  // Stop while playing.
  ASSERT_TRUE(Frame().RouteCommand(ID_TRANSPORT_PLAY));
  ExpectPlayPlace(true);
  ASSERT_TRUE(Frame().RouteCommand(ID_TRANSPORT_STOP));
  ExpectPlayPlace(false);

  // Playback that runs out at the end of the wave (the position timer stops it).
  Frame().SetNow(7600);
  ASSERT_TRUE(Frame().RouteCommand(ID_TRANSPORT_PLAY));
  ExpectPlayPlace(true);
  ASSERT_TRUE(ui::testing::RunUntil([this] { return !Frame().IsPlaying(); }, 5000));
  ui::testing::Spin(100);
  ExpectPlayPlace(false);
}

// The darkest point of a tool's picture as it shows on its bar: each pixel laid over the bar's
// background by its opacity, as grey from 0 (black) to 255.
double DarkestOnBar(const wxBitmap& bitmap, const wxColour& background) {
  const wxImage image = bitmap.ConvertToImage();
  const auto grey = [](double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; };
  const double under = grey(background.Red(), background.Green(), background.Blue());
  double darkest = 255;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const double opacity = image.HasAlpha() ? image.GetAlpha(x, y) / 255.0 : 1.0;
      const double over = grey(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
      darkest = std::min(darkest, under * (1 - opacity) + over * opacity);
    }
  return darkest;
}

// The transport tools that work look it: their pictures are drawn in a dark ink, as the enabled
// tools of the main tool bar are, not in the light grey of a greyed tool.
TEST_F(TransportFrameTest, WorkingTransportToolsAreDrawnDark) {
  ASSERT_NE(OpenMarked(), nullptr);
  auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().GetAuiManager().GetPane("Transport").window);
  ASSERT_NE(bar, nullptr);
  const auto expectDark = [&](UINT command, const char* name) {
    SCOPED_TRACE(name);
    const int id = ui::WxIdFromCommand(command);
    wxAuiToolBarItem* tool = bar->FindTool(id);
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return bar->GetToolEnabled(id); }, 3000));
    EXPECT_LT(DarkestOnBar(tool->GetBitmapFor(bar), bar->GetBackgroundColour()), 80);
  };
  for (const auto& [command, name] :
       {std::pair{ID_TRANSPORT_PLAY, "Play"}, std::pair{ID_TRANSPORT_STOP, "Stop"},
        std::pair{ID_TRANSPORT_REWIND, "Rewind"}, std::pair{ID_TRANSPORT_LOOP, "Loop"}})
    expectDark(command, name);
  ui::testing::Spin(100);
  ui::testing::Screenshot(&Frame(), "sondrix_transport_tools");
  ASSERT_TRUE(Frame().RouteCommand(ID_TRANSPORT_PLAY));
  ExpectPlayPlace(true);
  expectDark(ID_TRANSPORT_PAUSE, "Pause");
  ASSERT_TRUE(Frame().RouteCommand(ID_TRANSPORT_STOP));
}

TEST_F(TransportFrameTest, FindFromTheFrameAsksWithTheDialogAndTheViewUsesTheSameSearch) {
  CSondrixView* view = OpenMarked();
  ASSERT_NE(view, nullptr);

  // Cancel finds nothing and leaves the cursor.
  CTransport::FindRecord result;
  bool found = true;
  EXPECT_TRUE(AnswerFind([&] { found = Frame().Find(result, true); }, "10000", "30000", false));
  EXPECT_FALSE(found);

  // OK searches from the cursor for the typed range.
  EXPECT_TRUE(AnswerFind([&] { found = Frame().Find(result, true); }, "10000", "30000", true));
  ASSERT_TRUE(found);
  EXPECT_EQ(result.MatchFrame, kMarkFrame);
  EXPECT_EQ(result.Lower, 10000);
  EXPECT_EQ(result.Upper, 30000);
  EXPECT_EQ(view->GetModel().GetCursorFrame(), 0);  // the caller moves the cursor

  // The view's Find runs the same dialog and moves the cursor to the match; Find Next searches
  // on from one frame past it and, wrapping around, comes back to the only match.
  EXPECT_TRUE(AnswerFind([&] { view->OnCmdMsg(ID_EDIT_FIND); }, "10000", "30000", true));
  EXPECT_EQ(view->GetModel().GetCursorFrame(), kMarkFrame);
  ASSERT_TRUE(Frame().Find(result, false));
  EXPECT_EQ(result.StartFrame, kMarkFrame + 1);
  EXPECT_EQ(result.MatchFrame, kMarkFrame);
  view->SetNow(100);
  ASSERT_TRUE(view->OnCmdMsg(ID_EDIT_FIND_NEXT));
  EXPECT_EQ(view->GetModel().GetCursorFrame(), kMarkFrame);
}

// The sound devices chosen in an earlier run are still chosen when the frame starts (they are
// checked against the devices present, which the null device always is), and the player opens
// on the stored one.
TEST_F(TransportFrameTest, TheFrameKeepsStoredDevicesThatArePresent) {
  EXPECT_EQ(Frame().GetOptions().PlayDevice, "none");
  EXPECT_EQ(Frame().GetOptions().RecordDevice, "none");
  EXPECT_TRUE(Frame().GetPlayer().IsCreated());
}

}  // namespace
}  // namespace sondrix
