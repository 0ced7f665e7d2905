// The main frame's helpers without a display: what applying options does, where a bar docks
// beside another, the frame's size at a first start, and the walk over templates and documents.
#include "sondrix/BarDocking.h"
#include "sondrix/DocIterators.h"
#include "sondrix/FirstFrameSize.h"
#include "sondrix/OptionsApply.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sondrix {
namespace {

// Runs the frame's decisions as plain calls on data built in the tests, so no window or docking
// manager is made. Options go in as a before and after pair, and a struct of steps comes back. The
// docking and size tests share the helper Bar for their panes: docking changes the pane array in
// place, while the size is worked out from the docked ones. The iterator test fills a document
// manager by hand and checks where each walk ends.
TEST(ApplyOptions, OnlyWhatChangedTakesEffect) {
  const COptionsInfo& defaults = COptionsInfo::Defaults();
  struct Case {
    const char* what;
    std::function<void(COptionsInfo&)> change;
    bool playerCreated;
    ApplyOptionsSteps expected;
  };
  // Starts from a default plan and sets only the steps a case expects, so a step that should not
  // happen is checked as well.
  auto steps = [](std::function<void(ApplyOptionsSteps&)> set) {
    ApplyOptionsSteps s;
    set(s);
    return s;
  };
  // Changes made with += 50, ! or ^= 1 differ from the defaults whatever those are; the fixed
  // ones, such as UndoLevels = 3, need a default of another value. The first start changes no
  // option: the missing player alone asks for its creation.
  const Case cases[] = {
      {"nothing", [](COptionsInfo&) {}, true, {}},
      {"first start", [](COptionsInfo&) {}, false, steps([](auto& s) { s.createPlayer = true; })},
      {"play device", [](COptionsInfo& o) { o.PlayDevice = "hw:1"; }, true,
       steps([](auto& s) { s.createPlayer = true; })},
      {"play buffer", [](COptionsInfo& o) { o.PlayBufferSize += 50; }, true,
       steps([](auto& s) { s.createPlayer = true; })},
      {"record device", [](COptionsInfo& o) { o.RecordDevice = "hw:2"; }, true,
       steps([](auto& s) { s.resetRecordDevice = true; })},
      {"record buffer", [](COptionsInfo& o) { o.RecordBufferSize += 50; }, true,
       steps([](auto& s) { s.resetRecordDevice = true; })},
      {"undo levels", [](COptionsInfo& o) { o.UndoLevels = 3; }, true,
       steps([](auto& s) { s.setUndoLevels = true; })},
      {"time unit", [](COptionsInfo& o) { o.TimeInFrames = !o.TimeInFrames; }, true,
       steps([](auto& s) {
         s.timeUnitChanged = true;
         s.viewHint = HINT_TIME_FORMAT;
       })},
      {"density and names",
       [](COptionsInfo& o) {
         // Two view options changed together give one hint with both bits, and the comparison is
         // exact, so a stray third bit would fail.
         o.MaxDensity += 1;
         o.ShowChannelNames = !o.ShowChannelNames;
       },
       true, steps([](auto& s) { s.viewHint = HINT_MAX_DENSITY | HINT_CHANNEL_NAMES; })},
      {"spectrum colour", [](COptionsInfo& o) { o.RTSA.PlotGridColor ^= 1; }, true,
       steps([](auto& s) { s.spectrumOptions = true; })},
  };
  for (const Case& c : cases) {
    COptionsInfo now = defaults;
    c.change(now);
    const ApplyOptionsSteps got = PlanApplyOptions(defaults, now, c.playerCreated);
    // The steps are compared field by field, so a step added to ApplyOptionsSteps goes unchecked
    // until it gets its own line here.
    EXPECT_EQ(got.createPlayer, c.expected.createPlayer) << c.what;
    EXPECT_EQ(got.resetRecordDevice, c.expected.resetRecordDevice) << c.what;
    EXPECT_EQ(got.setUndoLevels, c.expected.setUndoLevels) << c.what;
    EXPECT_EQ(got.timeUnitChanged, c.expected.timeUnitChanged) << c.what;
    EXPECT_EQ(got.viewHint, c.expected.viewHint) << c.what;
    EXPECT_EQ(got.checkForUpdates, c.expected.checkForUpdates) << c.what;
    EXPECT_EQ(got.spectrumOptions, c.expected.spectrumOptions) << c.what;
  }
}

TEST(ApplyOptions, UpdateCheckOnlyWhenSwitchedOn) {
  COptionsInfo off = COptionsInfo::Defaults();
  off.CheckForUpdates = false;
  COptionsInfo on = off;
  on.CheckForUpdates = true;
  EXPECT_FALSE(PlanApplyOptions(on, off, true).checkForUpdates);  // switched off
  EXPECT_TRUE(PlanApplyOptions(off, on, true).checkForUpdates);   // and on again
  EXPECT_FALSE(PlanApplyOptions(on, on, true).checkForUpdates);   // OK without a change
}

wxAuiPaneInfo Bar(const char* name, int direction, int row, int position) {
  wxAuiPaneInfo pane;
  // ToolbarPane() turns docking on for all four sides, so the calls that limit the sides have to
  // come after it.
  pane.Name(name).ToolbarPane().TopDockable().BottomDockable().LeftDockable(false).RightDockable(
      false);
  pane.Direction(direction).Row(row).Position(position);
  return pane;
}

struct Place {
  int direction;
  int row;
  int position;
};

// Copies the first pane of that name into a Place. A missing name gives -1 throughout, which is no
// dock direction, so the caller's check fails instead of reading a wrong pane.
Place PlaceOf(wxAuiPaneInfoArray& panes, const char* name) {
  for (size_t i = 0; i < panes.GetCount(); ++i)
    if (panes[i].name == name)
      return {panes[i].dock_direction, panes[i].dock_row, panes[i].dock_pos};
  return {-1, -1, -1};
}

TEST(BarDocking, ABarGoesRightBesideItsLeftNeighbourAndTheRestMoveOn) {
  wxAuiPaneInfoArray panes;
  panes.Add(Bar("Toolbar", wxAUI_DOCK_TOP, 0, 0));
  panes.Add(Bar("Transport", wxAUI_DOCK_TOP, 0, 1));
  panes.Add(Bar("Volume", wxAUI_DOCK_TOP, 0, 2));
  panes.Add(Bar("Results", wxAUI_DOCK_BOTTOM, 0, 0));
  // Starts on another side, row and position than its goal, so the test sees all three being
  // rewritten.
  panes.Add(Bar("Navigation", wxAUI_DOCK_BOTTOM, 2, 5));
  // The second name is the bar that ends up on the left. Transport is at position 1 of row 0, so
  // Navigation takes 2 and Volume, which was there, moves on to 3.
  ASSERT_TRUE(DockPaneLeftOf(panes, "Navigation", "Transport"));
  const struct {
    const char* name;
    int row;
    int position;
  } expected[] = {{"Toolbar", 0, 0}, {"Transport", 0, 1}, {"Navigation", 0, 2}, {"Volume", 0, 3}};
  for (const auto& e : expected) {
    const Place place = PlaceOf(panes, e.name);
    EXPECT_EQ(place.direction, wxAUI_DOCK_TOP) << e.name;
    EXPECT_EQ(place.row, e.row) << e.name;
    EXPECT_EQ(place.position, e.position) << e.name;
  }
  EXPECT_EQ(PlaceOf(panes, "Results").position, 0);  // another side is left alone

  // Beside a bar on the bottom it docks at the bottom.
  ASSERT_TRUE(DockPaneLeftOf(panes, "Volume", "Results"));
  EXPECT_EQ(PlaceOf(panes, "Volume").direction, wxAUI_DOCK_BOTTOM);
  EXPECT_EQ(PlaceOf(panes, "Volume").position, 1);
}

TEST(BarDocking, WithoutANeighbourABarTakesANewRowOnItsFirstSide) {
  wxAuiPaneInfoArray panes;
  panes.Add(Bar("Toolbar", wxAUI_DOCK_TOP, 0, 0));
  panes.Add(Bar("Navigation", wxAUI_DOCK_TOP, 0, 1));
  wxAuiPaneInfo pitch = Bar("Pitch", wxAUI_DOCK_BOTTOM, 4, 3);
  pitch.TopDockable(false);  // top not allowed: the bottom is its first side
  panes.Add(pitch);
  panes.Add(Bar("Volume", wxAUI_DOCK_LEFT, 0, 0));
  // The array holds copies, so the pane is floated inside it; index 3 is Volume, the fourth one
  // added.
  panes[3].Float();
  ASSERT_TRUE(DockPaneLeftOf(panes, "Pitch", ""));
  EXPECT_EQ(PlaceOf(panes, "Pitch").direction, wxAUI_DOCK_BOTTOM);
  // No other bar is docked at the bottom, so the new row is 0 even though Pitch itself stood in
  // row 4 there.
  EXPECT_EQ(PlaceOf(panes, "Pitch").row, 0);
  // A floating neighbour gives the default place too: a new row under the top bars.
  ASSERT_TRUE(DockPaneLeftOf(panes, "Navigation", "Volume"));
  EXPECT_EQ(PlaceOf(panes, "Navigation").direction, wxAUI_DOCK_TOP);
  EXPECT_EQ(PlaceOf(panes, "Navigation").row, 1);
  // A missing neighbour still leaves a default place, but a bar that is not in the array cannot be
  // docked at all.
  EXPECT_FALSE(DockPaneLeftOf(panes, "Ghost", "Toolbar"));
}

// The frame is as wide as its widest row of docked bars and tall enough for the rows and a
// document, within the work area; with no bar docked at the top or the bottom (all of them left
// floating) it keeps the documents' width, where it was only as wide as its borders, which the
// toolkit refused with a critical message.
TEST(FirstFrameSize, FitsTheDockedBarsAndADocumentWithinTheWorkArea) {
  const wxSize chrome(10, 80);
  const wxSize document(600, 320);
  // Each bar gets position 0 and a height of 30, so a row's width has to come from adding up the
  // best widths, not from the positions.
  const auto bar = [](const char* name, int direction, int row, int width, bool floating) {
    wxAuiPaneInfo pane = Bar(name, direction, row, 0);
    pane.BestSize(width, 30);
    if (floating) pane.Float();
    return pane;
  };
  // In the first case the top row decides the width: each bar adds its best width and 16, so 416 +
  // 316 + 10 for the chrome is 742. Two top rows and one bottom row of 30, the document's 320 and
  // the chrome's 80 make a height of 490. In the last case 900 + 16 + 10 by 30 + 320 + 80 is too
  // big both ways and is cut to 800 by 300.
  const struct {
    const char* what;
    std::vector<wxAuiPaneInfo> bars;
    wxSize workArea;
    wxSize expected;
  } cases[] = {
      {"two rows at the top, one at the bottom",
       {bar("Toolbar", wxAUI_DOCK_TOP, 0, 400, false), bar("Volume", wxAUI_DOCK_TOP, 0, 300, false),
        bar("Pitch", wxAUI_DOCK_TOP, 1, 200, false),
        bar("Results", wxAUI_DOCK_BOTTOM, 0, 100, false)},
       {1280, 1024},
       {400 + 16 + 300 + 16 + 10, 3 * 30 + 320 + 80}},
      {"every bar floating",
       {bar("Toolbar", wxAUI_DOCK_TOP, 0, 400, true), bar("Pitch", wxAUI_DOCK_TOP, 1, 200, true)},
       {1280, 1024},
       {600 + 10, 320 + 80}},
      {"a work area smaller than the bars",
       {bar("Toolbar", wxAUI_DOCK_TOP, 0, 900, false)},
       {800, 300},
       {800, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wxAuiPaneInfoArray panes;
    for (const wxAuiPaneInfo& pane : c.bars) panes.Add(pane);
    EXPECT_EQ(FirstFrameSize(panes, chrome, document, c.workArea), c.expected);
  }
}

TEST(DocIterators, EveryDocumentOfEveryTemplateInOrder) {
  CDocManager manager;
  auto makeTemplate = [](UINT id) {
    return new CDocTemplate(
        id, "\nDoc", [] { return new CDocument; },
        [] { return static_cast<CMDIChildWnd*>(nullptr); },
        [] { return static_cast<CView*>(nullptr); });
  };
  CDocTemplate* first = makeTemplate(1);
  // Stays without documents, so the walk below has to pass over an empty template between two
  // filled ones.
  CDocTemplate* empty = makeTemplate(2);
  CDocTemplate* third = makeTemplate(3);
  manager.AddDocTemplate(first);
  manager.AddDocTemplate(empty);
  manager.AddDocTemplate(third);

  // Has to run before the documents are added: three templates without a document give null at
  // once.
  CDocIterator none(&manager);
  EXPECT_EQ(none.GetNextDoc(), nullptr);
  CTemplateIterator templates(&manager);
  EXPECT_EQ(templates.GetNext(), first);
  EXPECT_EQ(templates.GetNext(), empty);
  EXPECT_EQ(templates.GetNext(), third);
  EXPECT_EQ(templates.GetNext(), nullptr);

  auto* a = new CDocument;
  auto* b = new CDocument;
  auto* c = new CDocument;
  first->AddDocument(a);
  first->AddDocument(b);
  third->AddDocument(c);
  CDocIterator docs(&manager);
  EXPECT_EQ(docs.GetNextDoc(), a);
  EXPECT_EQ(docs.GetNextDoc(), b);
  EXPECT_EQ(docs.GetNextDoc(), c);
  EXPECT_EQ(docs.GetNextDoc(), nullptr);
  // Asking again after the end keeps returning null and does not start the walk over.
  EXPECT_EQ(docs.GetNextDoc(), nullptr);
  // Documents without a view have no window.
  CDocIterator frames(&manager);
  EXPECT_EQ(frames.GetNextChildFrame(), nullptr);
}

}  // namespace
}  // namespace sondrix
