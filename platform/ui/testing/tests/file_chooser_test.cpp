// Return in a file chooser as a person presses it: pressed again when the first press went
// unnoticed, and never again once a press was taken, also not into the dialog a question leaves.
#include "toolkit_calls.h"
#include "ui/testing.h"
#include "ui_test/file_chooser.h"
#include "ui_test/real_input.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <chrono>
#include <optional>

namespace {

TEST(ReturnInFileChooser, PressesAgainOnlyWhileTheFirstPressGoesUnnoticed) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  // A dialog with a name field: the first Return is lost, as the toolkit's chooser now and then
  // loses one; the second is taken and asks a question, which is answered; a third would be one
  // too many.
  wxDialog chooser(nullptr, wxID_ANY, "Chooser", wxDefaultPosition, wxSize(320, 120));
  auto* field = new wxTextCtrl(&chooser, wxID_ANY, "take.wav", wxPoint(10, 10), wxSize(280, -1),
                               wxTE_PROCESS_ENTER);
  // Shown first as the program's windows are: without the window manager's report of the
  // placeholder size wx realizes it at, at which its field has no room and GTK says so.
  ui::toolkit::IgnoreSizeReportsBeforeFirstShow(&chooser);
  int returns = 0;
  std::optional<std::chrono::steady_clock::time_point> answered;
  field->Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent&) {
    if (++returns != 2) return;
    wxDialog question(&chooser, wxID_ANY, "Replace?", wxDefaultPosition, wxSize(200, 80));
    ui::toolkit::IgnoreSizeReportsBeforeFirstShow(&question);
    ui_test::WhenReady answer([&] { return question.IsActive(); },
                              [&] { question.EndModal(wxID_NO); });
    question.ShowModal();
    answered = std::chrono::steady_clock::now();
  });
  ui_test::ReturnInFileChooser press(input, [&] { return chooser.IsActive(); });
  // The chooser stays a while after the question, as after No, then it is left.
  ui_test::WhenReady leave(
      [&] {
        return answered && std::chrono::steady_clock::now() - *answered > std::chrono::seconds(7);
      },
      [&] { chooser.EndModal(wxID_CANCEL); });
  // A safety net that turns a hang into a failure.
  const auto opened = std::chrono::steady_clock::now();
  ui_test::WhenReady giveUp(
      [&] { return std::chrono::steady_clock::now() - opened > std::chrono::seconds(40); },
      [&] { chooser.EndModal(wxID_ABORT); });
  EXPECT_EQ(chooser.ShowModal(), wxID_CANCEL) << "the chooser was not answered";
  EXPECT_TRUE(press.Done());
  EXPECT_EQ(returns, 2) << "a lost Return is pressed again, a taken one never";
}

}  // namespace
