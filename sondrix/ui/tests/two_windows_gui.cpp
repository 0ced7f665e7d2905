// Two windows of one document, each with a selection of its own: an edit made in the second
// window is undone and redone over the range and channels it was made on, whichever window
// undoes it, and the first window's selection plays no part; an edit there that shortens the
// wave leaves the first window's cursor and selection inside it.
#include "running_app_test.h"

#include "platform/audio/audio_device.h"
#include "sondrix/CommandIds.h"
#include "sondrix/NavBar.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"

#include <functional>
#include <string>
#include <vector>

namespace sondrix {
namespace {

using namespace engine;

constexpr int kRate = 8000;
constexpr int kFrames = 10 * kRate;

// Every frame of both channels differs from its neighbours, so audio put back at the wrong place
// or left out shows.
int32_t SampleAt(uint32_t channel, int32_t frame) {
  return static_cast<int32_t>((frame * 7 + channel * 1000) % 60000) - 30000;
}

std::vector<int32_t> Samples(const CWave& wave) {
  std::vector<int32_t> samples;
  for (int32_t f = 0; f < wave.GetFrameCount(); ++f)
    for (uint32_t c = 0; c < wave.GetChannels(); ++c) samples.push_back(wave.GetSample(c, f));
  return samples;
}

// Empty when `wave` holds `expected`, else where they part.
std::string Difference(const CWave& wave, const std::vector<int32_t>& expected) {
  const std::vector<int32_t> samples = Samples(wave);
  if (samples == expected) return {};
  size_t at = 0;
  while (at < samples.size() && at < expected.size() && samples[at] == expected[at]) ++at;
  return std::to_string(samples.size() / 2) + " frames instead of " +
         std::to_string(expected.size() / 2) + ", the first difference at frame " +
         std::to_string(at / 2);
}

class TwoWindowsTest : public RunningAppTest {
 protected:
  TwoWindowsTest() : RunningAppTest("sondrix_two_windows") {}

  void SetUp() override {
    RunningAppTest::SetUp();
    const COptionsInfo previous = Frame().GetOptions();
    Frame().GetOptions().PlayDevice = platform::audio::kNullDeviceId;
    Frame().ApplyOptions(previous);
  }

  // Opens a 10 s stereo file and a second window of it; answers the document.
  CSondrixDoc* OpenInTwoWindows() {
    CWave wave(2, kRate, 16);
    wave.SetFrameCount(kFrames);
    for (int32_t f = 0; f < kFrames; ++f)
      for (uint32_t c = 0; c < 2; ++c) wave.SetSample(c, f, SampleAt(c, f));
    const std::string path = (m_dir / "ten seconds.wav").string();
    wave.Write(path);
    auto* doc = dynamic_cast<CSondrixDoc*>(m_app.GetDocManager()->OpenDocumentFile(path));
    if (!doc) return nullptr;
    m_first = Frame().GetActiveSondrixView();
    Frame().RouteCommand(ID_WINDOW_NEW);
    m_second = Frame().GetActiveSondrixView();
    if (!m_first || !m_second || m_first == m_second || m_second->GetDocument() != doc)
      return nullptr;
    ui::testing::RunUntil([this] { return !m_first->IsFitPending() && !m_second->IsFitPending(); });
    return doc;
  }

  // Makes `view`'s window the active one, as a click into it does, and runs `id` there.
  void Run(CSondrixView* view, UINT id) {
    Frame().MDIActivate(view->GetParentFrame());
    ui::testing::Spin(20);
    EXPECT_TRUE(view->OnCmdMsg(id)) << id;
  }
  // Selects seconds `from` to `to` in `view` with the cursor at the start.
  static void Select(CSondrixView* view, double from, double to) {
    view->UserSetSelection(from * kRate, to * kRate);
    view->UserSetNow(from * kRate);
  }

  CSondrixView* m_first = nullptr;
  CSondrixView* m_second = nullptr;
};

TEST_F(TwoWindowsTest, EditsInTheSecondWindowUndoOverTheirOwnRange) {
  const struct Case {
    const char* name;
    // The edit in the second window, with the first window holding 1-2 s of both channels.
    std::function<void(CSondrixView* second)> edit;
    int steps;  // undo steps the edit made
    bool undoInFirst;
  } cases[] = {
      {"delete",
       [&](CSondrixView* second) {
         Select(second, 6, 8);
         Run(second, ID_EDIT_DELETE_AUDIO);
       },
       1, false},
      {"delete undone in the first window",
       [&](CSondrixView* second) {
         Select(second, 6, 8);
         Run(second, ID_EDIT_DELETE_AUDIO);
       },
       1, true},
      {"cut and paste elsewhere",
       [&](CSondrixView* second) {
         Select(second, 6, 8);
         Run(second, ID_EDIT_CUT_AUDIO);
         Select(second, 3, 3);
         Run(second, ID_EDIT_PASTE_AUDIO);
       },
       2, false},
      {"paste undone in the first window",
       [&](CSondrixView* second) {
         Select(second, 6, 8);
         Run(second, ID_EDIT_COPY_AUDIO);
         Select(second, 9, 9);
         Run(second, ID_EDIT_PASTE_AUDIO);
       },
       1, true},
      {"reverse of a range",
       [&](CSondrixView* second) {
         Select(second, 6, 8);
         Run(second, ID_AUDIO_REVERSE);
       },
       1, false},
      {"invert of one channel, undone in the first window",
       [&](CSondrixView* second) {
         Select(second, 6, 8);
         const std::vector<uint8_t> right{0, 1};
         second->SetChannelSelection(&right);
         Run(second, ID_AUDIO_INVERT);
       },
       1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSondrixDoc* doc = OpenInTwoWindows();
    ASSERT_NE(doc, nullptr);
    const std::vector<int32_t> original = Samples(doc->m_Wave);
    Select(m_first, 1, 2);
    c.edit(m_second);
    EXPECT_EQ(doc->m_UndoMgr.GetPos(), c.steps);
    const std::vector<int32_t> edited = Samples(doc->m_Wave);
    ASSERT_NE(edited, original);
    // The first window still holds its own selection.
    EXPECT_EQ(m_first->GetModel().GetSelStart(), 1 * kRate);
    EXPECT_EQ(m_first->GetModel().GetSelEnd(), 2 * kRate);

    CSondrixView* undoing = c.undoInFirst ? m_first : m_second;
    for (int i = 0; i < c.steps; ++i) Run(undoing, ID_EDIT_UNDO_STEP);
    EXPECT_EQ(Difference(doc->m_Wave, original), "");
    EXPECT_FALSE(doc->IsModified());
    for (int i = 0; i < c.steps; ++i) Run(undoing, ID_EDIT_REDO_STEP);
    EXPECT_EQ(Difference(doc->m_Wave, edited), "");
    for (int i = 0; i < c.steps; ++i) Run(undoing, ID_EDIT_UNDO_STEP);
    EXPECT_EQ(Difference(doc->m_Wave, original), "");

    m_app.GetDocManager()->CloseAllDocuments(TRUE);
    ui::testing::Spin(50);
  }
}

// The first window holds the whole wave, its cursor at the end; the second window shortens the
// wave. Back in the first window, cursor and selection end at the new end, and so do the
// navigation bar's fields: nothing points at audio that is gone.
TEST_F(TwoWindowsTest, AWaveShortenedInTheSecondWindowEndsTheFirstWindowsSelection) {
  const struct Case {
    const char* name;
    std::function<void(CSondrixView* second)> before;  // before the first window selects
    std::function<void(CSondrixView* second)> edit;
    int32_t frames;  // the wave's length after the edit
  } cases[] = {
      {"delete", [](CSondrixView*) {},
       [&](CSondrixView* second) {
         Select(second, 6, 8);
         Run(second, ID_EDIT_DELETE_AUDIO);
       },
       8 * kRate},
      {"cut", [](CSondrixView*) {},
       [&](CSondrixView* second) {
         Select(second, 1, 4);
         Run(second, ID_EDIT_CUT_AUDIO);
       },
       7 * kRate},
      {"a paste undone",
       [&](CSondrixView* second) {
         Select(second, 6, 8);
         Run(second, ID_EDIT_COPY_AUDIO);
         Select(second, 9, 9);
         Run(second, ID_EDIT_PASTE_AUDIO);
       },
       [&](CSondrixView* second) { Run(second, ID_EDIT_UNDO_STEP); }, kFrames},
      {"resampled to half the rate", [](CSondrixView*) {},
       [&](CSondrixView* second) {
         Frame().MDIActivate(second->GetParentFrame());
         ui::testing::Spin(20);
         EXPECT_TRUE(second->GetEditor()->Resample(kRate / 2, 0));
       },
       kFrames / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSondrixDoc* doc = OpenInTwoWindows();
    ASSERT_NE(doc, nullptr);
    c.before(m_second);
    Run(m_first, ID_EDIT_SELECT_ALL);
    Frame().SetNow(static_cast<double>(doc->m_Wave.GetFrameCount()), false);
    const CWaveViewModel& first = m_first->GetModel();
    ASSERT_EQ(first.GetSelEnd(), doc->m_Wave.GetFrameCount());
    ASSERT_EQ(first.GetCursor(), doc->m_Wave.GetFrameCount());

    c.edit(m_second);
    ASSERT_EQ(doc->m_Wave.GetFrameCount(), c.frames);
    Frame().MDIActivate(m_first->GetParentFrame());
    ui::testing::Spin(20);
    ASSERT_EQ(Frame().GetActiveSondrixView(), m_first);
    EXPECT_EQ(first.GetSelStart(), 0);
    EXPECT_EQ(first.GetSelEnd(), c.frames);
    EXPECT_EQ(first.GetCursor(), c.frames);
    CNavBar& nav = Frame().GetNavBar();
    const std::string end = nav.FormatNavTime(c.frames);
    EXPECT_EQ(nav.GetDlgItem(CNavBar::IDC_NAV_END)->GetWindowText(), end);
    EXPECT_EQ(nav.GetDlgItem(CNavBar::IDC_NAV_POSITION)->GetWindowText(), end);

    m_app.GetDocManager()->CloseAllDocuments(TRUE);
    ui::testing::Spin(50);
  }
}

}  // namespace
}  // namespace sondrix
