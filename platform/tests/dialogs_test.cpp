#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace platform;

TEST(MessageBox, ButtonsAndDefaultsFollowTheFlags) {
  struct Case {
    UINT flags;
    std::vector<int> buttons;
    int defaultButton;
  } cases[] = {
      {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, {IDRETRY, IDCANCEL}, IDRETRY},  // no third button
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxButtons(c.flags), c.buttons) << c.flags;
    EXPECT_EQ(MessageBoxDefaultButton(c.flags), c.defaultButton) << c.flags;
  }
  EXPECT_EQ(ShowMessageBox("Error", "no presenter installed", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST(MessageBox, ScriptedSinkRecordsBoxesAndAnswers) {
  ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  EXPECT_EQ(
      ShowMessageBox("Tarvix Auto Dialer", "Delete the contact?", MB_YESNO | MB_ICONQUESTION, 42),
      IDNO);
  EXPECT_EQ(ShowMessageBox("Error", "Cannot open the file.", MB_OKCANCEL | MB_ICONERROR), IDOK);
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(shown[0].request.text, "Delete the contact?");
  EXPECT_EQ(shown[0].request.flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(shown[0].request.owner, 42u);
  EXPECT_EQ(shown[1].request.caption, "Error");
}

TEST(MessageBox, BoxesFromOtherThreadsAreShownOnThePresentersThread) {
  ScriptedMessageBoxes boxes(PresenterThread::Installing);
  boxes.Answer(IDRETRY);
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    answer = ShowMessageBox("Error", "The line is busy.", MB_RETRYCANCEL);
    done = true;
  });
  while (!done) PumpMessagesFor(5);  // this thread plays the user-interface thread
  worker.join();
  EXPECT_EQ(answer, IDRETRY);
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].thread, std::this_thread::get_id());
}

TEST(BrowseForFolder, AsksTheInstalledPickerWithItsTitle) {
  EXPECT_EQ(BrowseForFolder(0), "");
  std::string title;
  SetFolderBrowser([&](HWND, const std::string& t) {
    title = t;
    return std::string("/home/agent/Records/");
  });
  EXPECT_EQ(BrowseForFolder(7), "/home/agent/Records/");
  EXPECT_EQ(title, "Select folder");
  SetFolderBrowser({});
}

}  // namespace
