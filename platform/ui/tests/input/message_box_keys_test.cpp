// What Escape and the close box answer in a message box: Cancel where the box has a Cancel
// button; a Yes/No question keeps Escape from answering it at all (no caller may take a key
// meant to get rid of the box for Yes), and its close box answers No. The box's text keeps its
// margin on both sides, with an icon beside it or none, and the box is wide enough for its caption.
#include "input_windows.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/msgbox.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

constexpr const char* kCaption = "Box keys";

// The shown message box, or null.
wxDialog* ShownBox() {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* box = dynamic_cast<wxDialog*>(w);
    if (box && box->IsShown() && box->GetTitle().utf8_string() == kCaption) return box;
  }
  return nullptr;
}

class MessageBoxKeys : public input_test::MainFrameTest {
 protected:
  MessageBoxKeys() : MainFrameTest("Box keys") {}

  // Shows a box of the type and, once it is the active window, lets `act` answer it. A box
  // still open seconds after `act` is ended with no button's answer, so that the test fails
  // instead of hanging.
  int Answer(UINT type, const std::function<void(wxDialog*)>& act, HWND owner = 0) {
    std::chrono::steady_clock::time_point acted;
    ui_test::WhenReady answer(
        [] {
          wxDialog* box = ShownBox();
          return box && box->IsActive();
        },
        [&] {
          act(ShownBox());
          input.Flush();
          acted = std::chrono::steady_clock::now();
        });
    ui_test::WhenReady giveUp(
        [&] {
          return answer.Done() && ShownBox() &&
                 std::chrono::steady_clock::now() - acted > std::chrono::seconds(5);
        },
        [] { ShownBox()->EndModal(wxID_ABORT); });
    const int result = ::MessageBox(owner, "Delete this contact?", kCaption, type);
    EXPECT_TRUE(answer.Done()) << "the box was not shown as the active window";
    EXPECT_FALSE(giveUp.Done()) << "the box stayed open";
    return result;
  }
};

TEST_F(MessageBoxKeys, EscapeAnswersCancelWhereThereIsOneAndNeverYes) {
  const struct {
    const char* name;
    UINT type;
    int answer;
  } cases[] = {
      {"Yes/No", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"Yes/No, No the default", MB_YESNO | MB_DEFBUTTON2, IDNO},
      {"Yes/No/Cancel", MB_YESNOCANCEL, IDCANCEL},
      {"OK/Cancel", MB_OKCANCEL, IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Escape, then a click on No where the box has no Cancel: the click lands on No only if
    // Escape left the box open.
    const int answer = Answer(c.type, [this](wxDialog* box) {
      input.Key("Escape");
      if (wxWindow* no = box->FindWindow(wxID_NO); no && !box->FindWindow(wxID_CANCEL)) {
        const ui_test::ScreenRect r = ui_test::ScreenRectOf(no);
        input.Click(r.CentreX(), r.CentreY());
      }
    });
    EXPECT_EQ(answer, c.answer);
  }
}

// The Escape a Yes/No box leaves alone does not reach the dialog the box was raised from, where
// it would cancel the dialog (the dialer's main window would end).
TEST_F(MessageBoxKeys, EscapeLeftByAYesNoQuestionDoesNotCancelItsDialog) {
  input_test::CCountingDialog dialog("Contacts", &main);
  ASSERT_TRUE(dialog.Open());
  ASSERT_TRUE(input_test::WaitActive(&dialog));
  const int answer = Answer(
      MB_YESNO,
      [this](wxDialog* box) {
        input.Key("Escape");
        const ui_test::ScreenRect r = ui_test::ScreenRectOf(box->FindWindow(wxID_NO));
        input.Click(r.CentreX(), r.CentreY());
      },
      dialog.GetSafeHwnd());
  EXPECT_EQ(answer, IDNO);
  ui_test::Settle(input);
  EXPECT_EQ(dialog.closed, 0) << "the Escape cancelled the dialog behind the box";
  dialog.DestroyWindow();
}

TEST_F(MessageBoxKeys, TheCloseBoxOfAYesNoQuestionAnswersNo) {
  for (const UINT type : {UINT(MB_YESNO), UINT(MB_YESNO | MB_DEFBUTTON2)}) {
    SCOPED_TRACE(type);
    const int answer = Answer(type, [this](wxDialog* box) {
      int x = 0, y = 0;
      ASSERT_TRUE(ui_test::CloseBoxOf(ui_test::XWindowOf(box), x, y));
      input.Click(x, y);
    });
    EXPECT_EQ(answer, IDNO);
  }
}

// The text stands as far from the box's left border (or from the icon beside it) as from its
// right border: a box without an icon put its text against the left border.
TEST_F(MessageBoxKeys, TheTextKeepsItsMarginWithAnIconOrNone) {
  const struct {
    const char* name;
    UINT icon;
  } cases[] = {{"no icon", 0}, {"a warning", MB_ICONWARNING}, {"a question", MB_ICONQUESTION}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int left = -1, right = -1;
    Answer(MB_OK | c.icon, [&](wxDialog* box) {
      int start = 0;  // where the text's row begins: the border, or the icon's right edge
      wxStaticText* text = nullptr;
      for (wxWindow* child : box->GetChildren()) {
        if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child))
          start = bitmap->GetRect().GetRight() + 1;
        if (auto* found = dynamic_cast<wxStaticText*>(child)) text = found;
      }
      ASSERT_NE(text, nullptr);
      left = text->GetRect().GetLeft() - start;
      right = box->GetClientSize().GetWidth() - (text->GetRect().GetRight() + 1);
      input.Key("Return");
    });
    EXPECT_GT(left, 0) << "the text touches the border or the icon";
    EXPECT_EQ(left, right);
  }
}

// A short text under a longer caption: the window manager's title bar shows the whole caption,
// which takes its width in bold (a title bar's font is no larger than the box's) beside the bar's
// icon and buttons, each about as wide as the bar is high. The box was as narrow as its text, and
// the title bar showed "So…ix".
TEST_F(MessageBoxKeys, TheBoxIsWideEnoughForItsCaption) {
  for (const char* caption : {"Sondrix", "Tarvix Auto Dialer"}) {
    SCOPED_TRACE(caption);
    int frameWidth = 0, needed = 0;
    auto shown = [caption]() -> wxDialog* {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxDialog*>(w);
            box && box->IsShown() && box->GetTitle().utf8_string() == caption)
          return box;
      return nullptr;
    };
    ui_test::WhenReady measure(
        [&] {
          wxDialog* box = shown();
          return box && box->IsActive() && !ui_test::FrameRectOf(box).Empty();
        },
        [&] {
          wxDialog* box = shown();
          const ui_test::ScreenRect frame = ui_test::FrameRectOf(box);
          const int titleBarHeight = ui_test::ScreenRectOf(box).y - frame.y;
          wxFont bold = box->GetFont();
          bold.MakeBold();
          int captionWidth = 0;
          box->GetTextExtent(wxString::FromUTF8(caption), &captionWidth, nullptr, nullptr, nullptr,
                             &bold);
          frameWidth = frame.width;
          needed = captionWidth + 3 * titleBarHeight;
          ui_test::SaveScreenshot(frame, std::string("message_box_caption_") + caption);
          input.Key("Return");
          input.Flush();
        });
    ::MessageBox(0, "Can't cut.", caption, MB_OK);
    ASSERT_TRUE(measure.Done()) << "the box did not show";
    EXPECT_GE(frameWidth, needed) << "the box is too narrow for its caption";
  }
}

}  // namespace
