#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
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

// Runs `scenario` on a thread of its own, which plays the user-interface thread. A deadlock cannot
// be undone: when the scenario has not finished within ten seconds the test program ends, failed.
void ExpectFinishes(std::function<void()> scenario) {
  auto finished = std::make_shared<std::promise<void>>();
  std::thread([scenario, finished] {
    scenario();
    finished->set_value();
  }).detach();
  if (finished->get_future().wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fprintf(stderr, "deadlock: the scenario did not finish within ten seconds\n");
    std::_Exit(1);
  }
}

// A box whose answer nobody needs, raised on a thread the user-interface thread is waiting for
// without handling messages (as for a synchronous call into the SIP thread): it is queued, the
// raising thread goes on, and the box appears when the user-interface thread handles messages.
TEST(MessageBox, APostedBoxNeverWaitsForThePresentersThread) {
  ExpectFinishes([] {
    ScriptedMessageBoxes boxes(PresenterThread::Installing);
    std::thread sip([] { PostMessageBox("Error", "Failed to start the tone decoder.", MB_OK); });
    sip.join();
    EXPECT_TRUE(boxes.Boxes().empty());
    PumpPendingMessages();
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.text, "Failed to start the tone decoder.");
    EXPECT_EQ(shown[0].thread, std::this_thread::get_id());
  });
  // With the presenter answering on the calling thread (and without one) it is shown at once.
  ScriptedMessageBoxes boxes;
  PostMessageBox("Error", "now", MB_OK);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// A box that needs its answer, while the user-interface thread waits its own way for the thread
// that raised it: handling sent messages in that wait answers the box.
TEST(MessageBox, AWaitThatHandlesSentMessagesAnswersABoxRaisedMeanwhile) {
  ExpectFinishes([] {
    ScriptedMessageBoxes boxes(PresenterThread::Installing);
    boxes.Answer(IDNO);
    std::atomic<int> answer{0};
    auto asked = std::async(std::launch::async,
                            [&] { answer = ShowMessageBox("Tarvix", "Go on?", MB_YESNO); });
    while (asked.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
      HandleSentMessages();
    EXPECT_EQ(answer, IDNO);
  });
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
