// The decisions of the editor's controls, without windows: slider and numeric-edit mapping,
// anchoring geometry, list cell moves and sort order, data-tip decisions, number formats.
#include "sondrix/CtrlResize.h"
#include "sondrix/DataTipCtrl.h"
#include "sondrix/FocusEdit.h"
#include "sondrix/Hyperlink.h"
#include "sondrix/ListCtrls.h"
#include "sondrix/NumEdit.h"
#include "sondrix/NumberFormat.h"
#include "sondrix/Persist.h"

#include "ui/shell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sondrix {
namespace {

using R = CCtrlResize;

// Checks the arithmetic and rules behind the controls by calling them directly, so no window has
// to exist. Several tests run a table of cases through one static function that takes a state and
// returns a position, rectangle or action. Others keep one object and change it step by step, so
// there the order of the lines matters. The number format test depends on the locales installed on
// the machine.
TEST(EditSliderTest, PositionAndValueMapBothWays) {
  // A slider with 100 positions per unit and an edit showing two decimals.
  CEditSliderCtrl slider;
  CNumEdit edit;
  slider.Init({0, 400, 0.0f, 100.0f, 100, 5, 1.0f, 2}, &edit);
  // Init links both ways: the slider gets the edit, and the edit can find its slider.
  EXPECT_EQ(edit.GetSlider(), &slider);
  EXPECT_DOUBLE_EQ(slider.PosToValue(150), 1.5);
  edit.SetVal(slider.PosToValue(150), 0);
  std::string text;
  edit.ValToStr(text);
  EXPECT_EQ(text, "1.50");
  // Typing 1.234 puts the thumb at 123 and the text is shown with the edit's precision.
  edit.StrToVal("1.234");
  // At 100 positions per unit 1.234 lies at 123.4, which rounds to 123.
  EXPECT_EQ(RoundHalfEven(slider.ValueToPos(edit.GetVal())), 123);
  edit.ValToStr(text);
  EXPECT_EQ(text, "1.23");
  EXPECT_EQ(slider.GetTicFreq(), 100);
  EXPECT_EQ(slider.GetDefaultPos(), 100);

  // Logarithmic: base 10, 100 positions per decade.
  slider.SetLogBase(10);
  // 1000 is three decades above 1, hence 3 × 100 = 300. Backwards, position 150 is one and a half
  // decades, 10^1.5 or about 31.62.
  EXPECT_NEAR(slider.ValueToPos(1000), 300, 1e-9);
  EXPECT_NEAR(slider.PosToValue(150), std::pow(10, 1.5), 1e-9);
}

TEST(EditSliderTest, HalfPositionsRoundToEven) {
  // Ties go to the even neighbour, so 122.5 goes down and 123.5 goes up; rounding halves up would
  // give 123 for the first.
  EXPECT_EQ(RoundHalfEven(122.5), 122);
  EXPECT_EQ(RoundHalfEven(123.5), 124);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
}

TEST(NumEditTest, TextToValueAndBack) {
  CNumEdit edit;
  struct Case {
    const char* typed;
    double scale;
    double logBase;
    int precision;
    double value;
    const char* shown;
  };
  // The value is the typed number times the scale, 0.5 × 1000 = 500, or its logarithm when a base
  // is set, log10(100) = 2; showing it undoes that step. Text without a leading number reads as 0,
  // and trailing characters are dropped. Precision -1 shows up to six significant digits, so
  // 1234567 becomes 1.23457e+06.
  const Case cases[] = {
      {"1.50000", 1, 0, 2, 1.5, "1.50"},
      {"abc", 1, 0, 2, 0, "0.00"},
      {"  -3.25x", 1, 0, -1, -3.25, "-3.25"},
      {"2e3", 1, 0, -1, 2000, "2000"},
      {"0.5", 1000, 0, 1, 500, "0.5"},
      {"100", 1, 10, 0, 2, "100"},
      {"+7", 1, 0, -1, 7, "7"},
      {"1234567", 1, 0, -1, 1234567, "1.23457e+06"},
  };
  for (const Case& c : cases) {
    // One edit serves all cases, so each sets all three properties; otherwise the scale of 1000
    // would leak into the next case. They come before StrToVal because it applies scale and base.
    edit.SetScale(c.scale);
    edit.SetLogBase(c.logBase);
    edit.SetPrecision(c.precision);
    edit.StrToVal(c.typed);
    EXPECT_NEAR(edit.GetVal(), c.value, 1e-9) << c.typed;
    std::string text;
    edit.ValToStr(text);
    EXPECT_EQ(text, c.shown) << c.typed;
  }
}

TEST(NumEditTest, OnlyNumberCharactersCanBeTyped) {
  CNumEdit edit;
  for (int ch : {int('0'), int('9'), int('-'), int('.'), int('e'), 8, 3})
    EXPECT_TRUE(edit.IsValidChar(ch)) << ch;
  // The typing filter is narrower than the parser: '+' is refused here although StrToVal reads
  // "+7", and only the lower-case 'e' passes.
  for (int ch : {int('a'), int('E'), int('x'), int(','), int(' '), int('+')})
    EXPECT_FALSE(edit.IsValidChar(ch)) << ch;
  edit.SetIntegerOnly(true);
  EXPECT_FALSE(edit.IsValidChar('.'));
  EXPECT_FALSE(edit.IsValidChar('e'));
  EXPECT_TRUE(edit.IsValidChar('-'));
}

TEST(ClickSliderTest, PointToPosAcrossTheChannel) {
  // A 100-pixel channel from x = 10, an 11-pixel thumb, range -200..200.
  const CRect channel(10, 0, 110, 4);
  struct Case {
    int x;
    int pos;
  };
  // Travel is 100 - 11 = 89 pixels; each division truncates toward zero.
  const Case cases[] = {{10, -200}, {0, -200},  {15, -200}, {60, 2},
                        {104, 200}, {200, 200}, {37, -102}};
  // The thumb is centred on the point, so half of it, 11 / 2 = 5, comes off first. For x = 60: 60
  // - 10 - 5 = 45, 45 × 400 / 89 = 202, and -200 + 202 = 2. Points beyond the travel are clamped
  // to the ends of the range.
  for (const Case& c : cases)
    EXPECT_EQ(CClickSliderCtrl::PointToPos(CPoint(c.x, 2), channel, 11, -200, 200), c.pos) << c.x;
}

TEST(ClickSliderTest, TicksSpanTheRange) {
  // Eleven ticks leave ten gaps, 100 / 10 = 10; five ticks over 400 leave four gaps of 100. A
  // count of zero or less gives 0.
  EXPECT_EQ(CClickSliderCtrl::TicFrequency(0, 100, 11), 10);
  EXPECT_EQ(CClickSliderCtrl::TicFrequency(-200, 200, 5), 100);
  EXPECT_EQ(CClickSliderCtrl::TicFrequency(0, 100, 0), 0);
  EXPECT_EQ(CClickSliderCtrl::TicFrequency(0, 100, -3), 0);
}

TEST(CtrlResizeTest, ControlsFollowTheEdgesTheyAreBoundTo) {
  // The parent was 300 × 200 and grows to 350 × 260; the control sat at (20, 30)-(120, 60).
  const CRect parentRef(0, 0, 300, 200);
  const CRect grown(0, 0, 350, 260);
  const CRect ctrl(20, 30, 120, 60);
  struct Case {
    int binding;
    CRect expected;
  };
  // The parent grows by 50 and 60. Bound to both sides of an axis, a control stretches: its right
  // edge goes from 120 to 170. Bound only to the far side it moves whole, 20 to 70 and 120 to 170.
  // An unbound axis acts as if bound to the near side.
  const Case cases[] = {
      {R::BIND_ALL, CRect(20, 30, 170, 120)},
      {R::BIND_TOP | R::BIND_LEFT, CRect(20, 30, 120, 60)},
      {R::BIND_RIGHT | R::BIND_BOTTOM, CRect(70, 90, 170, 120)},
      {R::BIND_TOP | R::BIND_LEFT | R::BIND_RIGHT, CRect(20, 30, 170, 60)},
      {R::BIND_LEFT | R::BIND_BOTTOM, CRect(20, 90, 120, 120)},
      {R::BIND_TOP | R::BIND_BOTTOM, CRect(20, 30, 120, 120)},
      {0, CRect(20, 30, 120, 60)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(R::Reposition(ctrl, c.binding, parentRef, grown, CPoint()), c.expected) << c.binding;
  // The origin offset shifts the edges that do not follow the parent.
  EXPECT_EQ(R::Reposition(ctrl, R::BIND_TOP | R::BIND_LEFT, parentRef, grown, CPoint(5, 7)),
            CRect(25, 37, 125, 67));
  // Left and top take the offset while right and bottom follow the parent alone, so the control
  // ends 145 wide instead of 150.
  EXPECT_EQ(R::Reposition(ctrl, R::BIND_ALL, parentRef, grown, CPoint(5, 7)),
            CRect(25, 37, 170, 120));
  // Shrinking works the same way.
  EXPECT_EQ(R::Reposition(ctrl, R::BIND_ALL, parentRef, CRect(0, 0, 250, 190), CPoint()),
            CRect(20, 30, 70, 50));
}

TEST(EditSubitemListTest, EditMovesWrapAcrossTheList) {
  using Cell = CEditSubitemListCtrl::Cell;
  struct Case {
    Cell from;
    int rowStep;
    int colStep;
    Cell to;
  };
  // Two rows, three columns; column 0 is never edited.
  const Case cases[] = {
      {{1, 2}, 0, 1, {0, 1}},   // Tab from the last cell wraps to the first
      {{0, 1}, 0, -1, {1, 2}},  // Shift+Tab from the first cell wraps to the last
      {{0, 1}, 0, 1, {0, 2}},  {{0, 2}, 0, 1, {1, 1}},
      {{1, 1}, 1, 0, {0, 1}},   // Down from the last row
      {{0, 2}, -1, 0, {1, 2}},  // Up from the first row
  };
  // A column step past the last column carries into column 1 of the next row, while a row step
  // keeps its column and wraps. The final arguments are the row and column counts.
  for (const Case& c : cases)
    EXPECT_EQ(CEditSubitemListCtrl::NextCell(c.from, c.rowStep, c.colStep, 2, 3), c.to)
        << c.from.row << "," << c.from.col << " by " << c.rowStep << "," << c.colStep;
}

TEST(ReportCtrlTest, SortDirectionAndTextOrder) {
  // The arguments are the clicked column, the sorted column (-1 for none), the current direction
  // and the clicked column's own direction.
  EXPECT_EQ(CReportCtrl::NextSortDir(2, -1, 0, -1), -1);  // first click: the column's own
  EXPECT_EQ(CReportCtrl::NextSortDir(2, 2, -1, -1), 1);   // again: reversed
  EXPECT_EQ(CReportCtrl::NextSortDir(0, 2, 1, 1), 1);     // another column: its own again
  EXPECT_GT(CReportCtrl::CompareText("b", "B", 1), 0);
  // Text is compared character by character, not as numbers, so "10" comes before "9"; direction
  // -1 flips the sign.
  EXPECT_LT(CReportCtrl::CompareText("10", "9", 1), 0);
  EXPECT_GT(CReportCtrl::CompareText("10", "9", -1), 0);
  EXPECT_EQ(CReportCtrl::CompareText("x", "x", -1), 0);
  EXPECT_LT(CReportCtrl::CompareText("ab", "abc", 1), 0);
}

TEST(DataTipTest, WhatAMouseMoveDoes) {
  using A = CDataTipCtrl::Action;
  struct Case {
    bool visible, nearLast, hit, same;
    A action;
  };
  const Case cases[] = {
      {true, true, false, false, A::Relay},  // small moves never flicker the tip
      {true, false, true, true, A::Relay},        {true, false, true, false, A::Update},
      {true, false, false, false, A::Deactivate}, {false, false, false, false, A::Relay},
      {false, true, true, true, A::Activate},
  };
  // While the tip is visible, nearness is decided first and outranks a missed hit. A hidden tip
  // ignores nearness: a hit activates it even close to the last point.
  for (const Case& c : cases)
    EXPECT_EQ(CDataTipCtrl::Decide(c.visible, c.nearLast, c.hit, c.same), c.action);
}

TEST(FlatIconButtonTest, IconIsCentredAndShiftedWhenPushed) {
  // (24 - 16) / 2 = 4 and (22 - 16) / 2 = 3; a pushed button adds one pixel each way.
  EXPECT_EQ(CFlatIconButton::IconOrigin(CRect(0, 0, 24, 22), CSize(16, 16), false), CPoint(4, 3));
  EXPECT_EQ(CFlatIconButton::IconOrigin(CRect(0, 0, 24, 22), CSize(16, 16), true), CPoint(5, 4));
  // An icon larger than the button: (15 - 16) / 2 truncates to 0.
  EXPECT_EQ(CFlatIconButton::IconOrigin(CRect(10, 10, 25, 25), CSize(16, 16), false),
            CPoint(10, 10));
}

TEST(HyperlinkTest, OnlyWebAddressesAreOpened) {
  for (const char* url : {"http://example.org/", "HTTPS://example.org/a?b=c"})
    EXPECT_TRUE(CHyperlink::IsWebAddress(url)) << url;
  // The scheme must open the string and something must follow it, so a web address after other
  // text is refused, as is one with a line break inside.
  for (const char* url :
       {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
        "ftp://example.org", "-e http://x.org", "http://a.org/\nrm"})
    EXPECT_FALSE(CHyperlink::IsWebAddress(url)) << url;
  // GotoUrl applies the rule itself and reports the refusal to its caller.
  EXPECT_FALSE(CHyperlink::GotoUrl("file:///etc/passwd"));

  CHyperlink link;
  // COLORREF keeps blue in the high byte: this is blue, and 0x0000FF below is red.
  EXPECT_EQ(link.TextColor(), 0xFF0000u);
  link.m_visited = true;
  EXPECT_EQ(link.TextColor(), 0x800080u);
  // m_visited is still set, so this also shows that hovering wins over visited.
  link.m_hover = true;
  EXPECT_EQ(link.TextColor(), 0x0000FFu);
}

TEST(FocusEditTest, CommandStatesOfTheFocusedTextBox) {
  using C = FocusEditCommand;
  FocusEditState s;
  s.hasSelection = true;
  s.readOnly = true;
  EXPECT_FALSE(IsFocusEditCommandEnabled(C::Cut, s));
  EXPECT_TRUE(IsFocusEditCommandEnabled(C::Copy, s));
  EXPECT_FALSE(IsFocusEditCommandEnabled(C::Delete, s));
  // The reset drops both the selection and the read-only state, leaving caret and clipboard to
  // decide the rest.
  s = {};
  s.caretBeforeLineEnd = false;
  EXPECT_FALSE(IsFocusEditCommandEnabled(C::Delete, s));  // caret at the end, nothing selected
  s.caretBeforeLineEnd = true;
  EXPECT_TRUE(IsFocusEditCommandEnabled(C::Delete, s));
  EXPECT_FALSE(IsFocusEditCommandEnabled(C::Paste, s));
  s.clipboardHasText = true;
  EXPECT_TRUE(IsFocusEditCommandEnabled(C::Paste, s));
}

TEST(PersistTest, StoredPlacementIsAdjustedByTheFlags) {
  WINDOWPLACEMENT stored;
  stored.showCmd = SW_SHOWMINIMIZED;
  stored.rcNormalPosition = CRect(10, 20, 410, 320);
  // AdjustPlacement changes its argument in place, so each case starts from a fresh copy of
  // stored.
  WINDOWPLACEMENT p = stored;
  CPersist::AdjustPlacement(p, 0, CSize(100, 50));
  EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  p = stored;
  CPersist::AdjustPlacement(p, CPersist::LW_RESTORE_MINIMIZED, CSize(100, 50));
  EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  p = stored;
  p.showCmd = SW_SHOWMAXIMIZED;
  CPersist::AdjustPlacement(p, CPersist::LW_RESTORE_MINIMIZED, CSize(100, 50));
  EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // Continues from the still maximized p on purpose: each restore flag affects only its own state.
  // LW_KEEP_SIZE keeps the stored corner (10, 20) but takes the 100 × 50 passed in, giving 110 and
  // 70.
  CPersist::AdjustPlacement(p, CPersist::LW_RESTORE_MAXIMIZED | CPersist::LW_KEEP_SIZE,
                            CSize(100, 50));
  EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(p.rcNormalPosition, CRect(10, 20, 110, 70));
}

TEST(NumberFormatTest, UserLocaleForDisplay) {
  const CNumberFormat english("en_US.UTF-8");
  if (english.ThousandSep() != ",") GTEST_SKIP() << "en_US.UTF-8 is not installed";
  std::string text;
  english.Format(text, 1234567LL);
  EXPECT_EQ(text, "1,234,567");
  english.Format(text, -1234.5, 2);
  EXPECT_EQ(text, "-1,234.50");
  english.Format(text, 999LL);
  EXPECT_EQ(text, "999");

  const CNumberFormat german("de_DE.UTF-8");
  german.Format(text, 1234567.891, 2);
  EXPECT_EQ(text, "1.234.567,89");

  // Sizes are cut, not rounded, to three significant digits: 2047 / 1024 = 1.999 shows as 1.99. A
  // count that would need four digits moves up a unit, so 1023 MB reads 0.99 GB; plain bytes are
  // exempt.
  const std::pair<long long, const char*> sizes[] = {
      {0, "0 bytes"},         {1023, "1023 bytes"},  {1024, "1.00 KB"},
      {1536, "1.50 KB"},      {2047, "1.99 KB"},     {10 * 1024 + 511, "10.4 KB"},
      {1268777, "1.21 MB"},   {126877696, "121 MB"}, {1023LL << 20, "0.99 GB"},
      {5LL << 40, "5.00 TB"},
  };
  for (const auto& [bytes, shown] : sizes) {
    FormatByteSize(text, bytes, english);
    EXPECT_EQ(text, shown) << bytes;
  }
  // The decimal sign comes from the format passed in, while the unit names stay the same.
  FormatByteSize(text, 1536, german);
  EXPECT_EQ(text, "1,50 KB");
}

}  // namespace
}  // namespace sondrix
