// Dialing without a display: the order in which a campaign is dialled, Do-Not-Call numbers, the
// redial phase, pacing on as lines free, and every way dialing stops.
#include <gtest/gtest.h>

#include <thread>

#include "dialer/app/call_key_allocator.h"
#include "dialing_fixture.h"
#include "platform/dialogs.h"
#include "platform/window_thread.h"

namespace dialer {

using namespace ::foundation;
namespace {

using testing::DialingFixture;

class DialingModelTest : public DialingFixture {};

// Six rows: an empty phone, a Do-Not-Call number, a row that already has a result right after it,
// and three callable numbers. Two lines, no pause between calls, one redial.
TEST_F(DialingModelTest, ScriptedCampaignRun) {
  GetSettings()->countrycode = "9";
  AddContact("empty", "");
  CallKey listed = AddContact("listed", "2025550111");
  CallKey done = AddContact("done", "3035550122", "Busy");
  CallKey d = AddContact("dee", "4045550133");
  CallKey e = AddContact("eve", "5055550144");
  CallKey f = AddContact("fay", "6065550155");
  dnc.AddNumber("202-555-0111");

  model->OnStartDialing();
  EXPECT_EQ(model->GetState(), DialingAutoRunning);
  EXPECT_TRUE(model->Controls().barShown);
  EXPECT_EQ(model->Controls().startText, "Stop Dialing");
  ASSERT_EQ(lines.dialled.size(), 1u);
  EXPECT_EQ(lines.dialled[0], std::make_pair(d, std::string("94045550133")));

  // The Do-Not-Call number is marked everywhere and not dialled; the row after it kept its result.
  EXPECT_EQ(grid.GetCellText(2, grid.DispositionColumn()), "DNC Number");
  ContactRecord record;
  ASSERT_TRUE(contacts.FindByKey(listed, record));
  EXPECT_EQ(record.callresult, "DNC Number");
  EXPECT_EQ(StoredResult(listed), "DNC Number");
  EXPECT_EQ(StoredResult(done), "Busy");
  ASSERT_TRUE(contacts.FindByKey(d, record));
  EXPECT_FALSE(record.callstart.empty());

  // The second line is filled by the pacing, then the lines are full.
  ASSERT_TRUE(RunUntil([&] { return lines.dialled.size() == 2; }));
  EXPECT_EQ(Dialled(1), e);
  platform::PumpMessagesFor(150);
  EXPECT_EQ(lines.dialled.size(), 2u) << "dialled beyond the concurrent lines";

  // A line frees: the pacing re-arms and dials the next number.
  EndCall(d, 4);
  ASSERT_TRUE(RunUntil([&] { return lines.dialled.size() == 3; }));
  EXPECT_EQ(Dialled(2), f);
  EndCall(e, 9);
  EndCall(f, 12);

  // The end of the grid starts the redial phase with the failed and the busy number.
  ASSERT_TRUE(RunUntil([&] { return lines.dialled.size() == 5; }));
  EXPECT_TRUE(model->InRedialPhase());
  EXPECT_EQ(model->GetState(), DialingRedial);
  EXPECT_EQ(Dialled(3), d);
  EXPECT_EQ(Dialled(4), f) << "the redial phase dialled a number whose call is still on a line";

  EndCall(d, 4);
  EndCall(f, 9);
  ASSERT_TRUE(RunUntil([&] { return model->GetState() == DialingStopped; }));
  EXPECT_EQ(lines.dialled.size(), 5u);
  EXPECT_FALSE(model->InRedialPhase());
  EXPECT_EQ(model->Controls(), DialingControls());
  EXPECT_EQ(pending.GetCount(), 0);
  EXPECT_EQ(StoredResult(e), BuiltInDisposition(CallSucceeded).title);
}

TEST_F(DialingModelTest, StopDialingEndsEveryDialingState) {
  struct Case {
    const char* name;
    std::function<void()> reach;
    DialingState reached;
  };
  const std::vector<Case> cases = {
      {"automatic", [&] { model->OnStartDialing(); }, DialingAutoRunning},
      {"paused",
       [&] {
         model->OnStartDialing();
         model->OnPauseDialing();
       },
       DialingPaused},
      {"redial",
       [&] {
         pending.AddIfAbsent("7075550166", grid.GetRowKey(1));
         model->OnStartDialing();
         EndCall(Dialled(lines.dialled.size() - 1), 4);
         RunUntil([&] { return model->GetState() == DialingRedial; });
       },
       DialingRedial},
      {"semi-automatic", [&] { model->OnStartSemiAutoDialing(); }, DialingSemiAutoStarted},
  };
  GetSettings()->concurr = 1;
  AddContact("one", "7075550166");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.reach();
    ASSERT_EQ(model->GetState(), c.reached);
    int endAll = lines.endAllCount;
    model->StopDialing();
    EXPECT_EQ(model->GetState(), DialingStopped);
    EXPECT_FALSE(model->IsAutoPacingRunning());
    EXPECT_FALSE(model->IsRedialPacingRunning());
    EXPECT_EQ(model->Controls(), DialingControls());
    EXPECT_GT(lines.endAllCount, endAll);
    // Nothing dials after the stop.
    size_t dialled = lines.dialled.size();
    platform::PumpMessagesFor(150);
    EXPECT_EQ(lines.dialled.size(), dialled);
    // The next pass starts again from the first contact.
    EXPECT_EQ(model->CurrentRowKey(), 0u);
    grid.SetCellText(1, grid.DispositionColumn(), "");
    pending.RemoveAll();
  }
}

// The pass has run out of numbers and waits for its last call; the button still reads "Stop
// Dialing". Pressing it then stops as it does during the pass: no second pass dials the number
// still on the line, that call is hung up, and its result is written when it ends.
TEST_F(DialingModelTest, StopWhileTheLastCallsOfAPassFinishStops) {
  GetSettings()->redial = 0;
  CallKey a = AddContact("a", "8085550177");
  CallKey b = AddContact("b", "9095550188");
  model->OnStartDialing();
  ASSERT_TRUE(RunUntil([&] { return lines.dialled.size() == 2; }));
  EndCall(a, 9);
  ASSERT_TRUE(RunUntil([&] { return model->GetState() == DialingStopped; }));
  EXPECT_EQ(model->Controls().startText, "Stop Dialing");
  model->OnStartDialing();  // the press
  EXPECT_EQ(lines.dialled.size(), 2u) << "a new pass dialled again";
  EXPECT_EQ(model->GetState(), DialingStopped);
  EXPECT_EQ(model->Controls(), DialingControls());
  EXPECT_EQ(lines.endAllCount, 1);
  platform::PumpMessagesFor(1500);
  EXPECT_EQ(lines.endAllCount, 1) << "the wait went on after the press";

  EndCall(b, 9);
  EXPECT_EQ(StoredResult(b), BuiltInDisposition(CallSucceeded).title);
  platform::PumpMessagesFor(150);
  EXPECT_EQ(lines.dialled.size(), 2u);
}

// The pass has run out of numbers while its last call is still up. That wait is a state of the
// window, not a loop inside one of its handlers: the window's own loop goes on meanwhile (a timer
// of the test's, standing in for the callee who hangs up a while later, runs from it), and the
// end of the last call ends the pass.
TEST_F(DialingModelTest, TheEndOfAPassWaitsForItsLastCallInTheWindowsOwnLoop) {
  GetSettings()->redial = 0;
  AddContact("a", "8085550177");
  AddContact("b", "9095550188");
  model->OnStartDialing();
  ASSERT_TRUE(RunUntil([&] { return lines.dialled.size() == 2; }));
  constexpr platform::UINT_PTR kHangUpLater = 900;
  bool hungUp = false;
  otherTimer = [&](platform::UINT_PTR id) {
    if (id != kHangUpLater) return;
    platform::KillTimer(window, kHangUpLater);
    hungUp = true;
    EndCall(Dialled(1), 9);
  };
  platform::SetTimer(window, kHangUpLater, 1500);
  EndCall(Dialled(0), 9);

  ASSERT_TRUE(RunUntil([&] { return model->GetState() == DialingStopped || hungUp; }));
  EXPECT_FALSE(hungUp) << "the wait for the last call held the window's loop until it ended";
  EXPECT_EQ(model->Controls().startText, "Stop Dialing");
  EXPECT_TRUE(model->Controls().barShown);
  EXPECT_EQ(lines.endAllCount, 0);

  ASSERT_TRUE(RunUntil([&] { return hungUp; }));
  EXPECT_EQ(model->Controls(), DialingControls())
      << "the end of the last call did not end the pass";
  EXPECT_EQ(lines.endAllCount, 1);
  EXPECT_EQ(lines.dialled.size(), 2u);
}

// When every contact has a result, Start offers to clear the results; the clearing command asks
// once more, and only a clearing made by that command starts the pass again. A clearing made
// earlier from the Tools menu does not count.
TEST_F(DialingModelTest, AllContactsDialedOffersToClearResults) {
  AddContact("a", "8085550177", "Succeeded");
  AddContact("b", "9095550188", "Busy");
  struct Case {
    const char* name;
    int answer;          // to "All contacts have been dialed!"
    bool commandClears;  // the clearing command's own question answered Yes
  };
  const Case cases[] = {
      {"no", platform::IDNO, true},
      {"yes, then no to the clearing", platform::IDYES, false},
      {"yes to both", platform::IDYES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model->OnDispositionsCleared();  // the Tools menu cleared before the results came back
    int commandRuns = 0;
    view.clearDispositions = [&] {
      ++commandRuns;
      if (!c.commandClears) return;
      for (int r = 1; r < grid.GetRowCount(); ++r)
        grid.SetCellText(r, grid.DispositionColumn(), "");
      model->OnDispositionsCleared();
    };
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(c.answer);
    model->OnStartDialing();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("All contacts have been dialed!"),
              std::string::npos);
    EXPECT_EQ(commandRuns, c.answer == platform::IDYES ? 1 : 0);
    if (c.answer == platform::IDYES && c.commandClears) {
      EXPECT_EQ(model->GetState(), DialingAutoRunning);
      ASSERT_FALSE(lines.dialled.empty());
      EXPECT_EQ(Dialled(0), grid.GetRowKey(1));
    } else {
      EXPECT_EQ(model->GetState(), DialingStopped);
      EXPECT_EQ(model->Controls(), DialingControls());
      EXPECT_TRUE(lines.dialled.empty());
    }
  }
}

TEST_F(DialingModelTest, StartRefusesWithoutEngineOrSoundDevice) {
  AddContact("a", "8085550177");
  platform::ScriptedMessageBoxes boxes;
  model->SetEngineReady(false);
  model->OnStartDialing();
  model->SetEngineReady(true);
  lines.soundDevices = false;
  model->OnStartDialing();
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].request.text,
            "Please make sure your have connected to your SIP VoIP Server!");
  EXPECT_EQ(boxes.Boxes()[1].request.text,
            "Sorry. Not detected audio device. Please RESTART Tarvix Auto Dialer to try again!");
  EXPECT_EQ(boxes.Boxes()[1].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(model->GetState(), DialingStopped);
  EXPECT_TRUE(lines.dialled.empty());
}

TEST_F(DialingModelTest, PauseAndResumeKeepThePhaseAndTellTheBarOnlyFromTheButton) {
  GetSettings()->concurr = 1;
  CallKey a = AddContact("a", "8085550177");
  AddContact("b", "9095550188");
  model->OnStartDialing();
  ASSERT_EQ(Dialled(0), a);

  model->OnPauseResumeDialing(true);  // from a contact window: the bar is not told
  EXPECT_EQ(model->GetState(), DialingPaused);
  EXPECT_EQ(model->Controls().pauseText, "Resume Dialing");
  EXPECT_FALSE(model->Controls().barPaused);
  EndCall(a, 9);
  platform::PumpMessagesFor(200);
  EXPECT_EQ(lines.dialled.size(), 1u) << "dialled while paused";

  model->OnPauseDialing();  // the button resumes and tells the bar
  EXPECT_EQ(model->GetState(), DialingAutoRunning);
  EXPECT_EQ(model->Controls().pauseText, "Pause Dialing");
  ASSERT_TRUE(RunUntil([&] { return lines.dialled.size() == 2; }));

  model->OnPauseDialing();
  EXPECT_TRUE(model->Controls().barPaused);
  model->OnBarResumeDialing();
  EXPECT_EQ(model->GetState(), DialingAutoRunning);
  EXPECT_EQ(model->Controls().pauseText, "Pause Dialing");
}

// The bar turns its own caption when pressed and then asks the main window; the controls the
// main window shows keep the bar as it set itself, so that its next press does the other half.
// The main window's button tells the bar; a contact window's Call Back does not.
TEST_F(DialingModelTest, TheBarKeepsItsOwnPauseAndResume) {
  GetSettings()->concurr = 1;
  AddContact("a", "8085550177");
  model->OnStartDialing();
  struct Step {
    const char* press;
    std::function<void()> act;
    DialingState state;
    bool barPaused;
  };
  const std::vector<Step> steps = {
      {"bar: pause", [&] { model->OnBarPauseDialing(); }, DialingPaused, true},
      {"bar: resume", [&] { model->OnBarResumeDialing(); }, DialingAutoRunning, false},
      {"button: pause", [&] { model->OnPauseDialing(); }, DialingPaused, true},
      {"bar: resume after the button", [&] { model->OnBarResumeDialing(); }, DialingAutoRunning,
       false},
      {"call back: pause", [&] { model->OnPauseResumeDialing(true); }, DialingPaused, false},
      {"call back: resume", [&] { model->OnPauseResumeDialing(false); }, DialingAutoRunning, false},
      {"bar: pause again", [&] { model->OnBarPauseDialing(); }, DialingPaused, true},
      {"call back while paused: resume", [&] { model->OnPauseResumeDialing(false); },
       DialingAutoRunning, true},
      {"bar: its caption read resume", [&] { model->OnBarResumeDialing(); }, DialingAutoRunning,
       false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.press);
    step.act();
    EXPECT_EQ(model->GetState(), step.state);
    EXPECT_EQ(model->Controls().barPaused, step.barPaused);
    ASSERT_FALSE(view.controls.empty());
    EXPECT_EQ(view.controls.back().barPaused, step.barPaused) << "what the window shows";
  }
}

TEST_F(DialingModelTest, PausedRedialPhaseResumesAsRedial) {
  GetSettings()->concurr = 1;
  CallKey a = AddContact("a", "8085550177");
  model->OnStartDialing();
  EndCall(a, 12);
  ASSERT_TRUE(RunUntil([&] { return lines.dialled.size() == 2; }));
  ASSERT_EQ(model->GetState(), DialingRedial);
  model->OnBarPauseDialing();
  EXPECT_EQ(model->GetState(), DialingPaused);
  EXPECT_TRUE(model->InRedialPhase());
  model->OnBarResumeDialing();
  EXPECT_EQ(model->GetState(), DialingRedial);
}

TEST_F(DialingModelTest, CallNowDialsWhenNotDialingAndAppendsTheContact) {
  AddContact("a", "8085550177");
  ContactRecord callback;
  callback.fname = "cb";
  callback.phone = "1115550199";
  GetSettings()->countrycode = "+44";

  model->OnStartDialing();
  EXPECT_EQ(model->OnCallNow(callback), 0);
  model->OnPauseDialing();
  int rows = grid.GetRowCount();
  EXPECT_EQ(model->OnCallNow(callback), 1);
  ASSERT_EQ(grid.GetRowCount(), rows + 1);
  CallKey key = grid.GetRowKey(rows);
  EXPECT_EQ(lines.dialled.back(), std::make_pair(key, std::string("+441115550199")));
  EXPECT_EQ(model->SelectedRow(), rows);
  EXPECT_TRUE(model->IsCallNowActive());
  EXPECT_EQ(StoredResult(key), "");

  model->StopDialing();
  model->ContinuePacing();
  EXPECT_FALSE(model->IsCallNowActive());
  EXPECT_EQ(model->CurrentRowKey(), 0u);
}

TEST_F(DialingModelTest, BusyLinesWaitUnlessTheNextNumberWasAskedFor) {
  GetSettings()->concurr = 1;
  CallKey a = AddContact("a", "8085550177");
  CallKey b = AddContact("b", "9095550188");
  model->OnStartDialing();
  ASSERT_EQ(Dialled(0), a);
  platform::PumpMessagesFor(150);
  EXPECT_EQ(lines.dialled.size(), 1u);
  // "Dial Next" from the contact window hangs up and dials at once.
  EXPECT_EQ(model->OnPopupDialNext(a), 1);
  ASSERT_TRUE(RunUntil([&] { return lines.dialled.size() == 2; }));
  EXPECT_EQ(Dialled(1), b);
  EXPECT_FALSE(lines.HasLiveLine(a));
}

TEST(PacingTest, SemaphoreHoldsOneReleaseAndStopWakesWaiters) {
  PacingSemaphore semaphore;
  EXPECT_TRUE(semaphore.Release());
  EXPECT_FALSE(semaphore.Release());
  std::stop_source never;
  EXPECT_TRUE(semaphore.WaitFor(never.get_token(), std::chrono::milliseconds(0)));
  EXPECT_FALSE(semaphore.WaitFor(never.get_token(), std::chrono::milliseconds(0)));

  // A thread waiting a long call interval ends at once when stopped, without being killed.
  PacingThreadSet threads;
  std::atomic<bool> woke{false};
  threads.Start([&](std::stop_token stop) {
    woke = !semaphore.WaitFor(stop, std::chrono::minutes(5)) && stop.stop_requested();
  });
  EXPECT_TRUE(threads.IsRunning());
  auto before = std::chrono::steady_clock::now();
  threads.StopAll();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_TRUE(woke);
  EXPECT_FALSE(threads.IsRunning());
}

TEST_F(DialingModelTest, KeysStartAboveTheLargestKeyInTheCampaign) {
  ContactRecord record;
  record.phone = "1";
  record.key = 0x7ffff000;
  store.Insert(record);
  CallKey largest = LargestKeyInStore(store);
  EXPECT_EQ(largest, 0x7ffff000u);
  GetCallKeyAllocator().StartAbove(largest);
  EXPECT_GT(grid.AddContactRow(record), 0x7ffff000u);
}

// The end of a call reaches dialing on the user-interface thread only: the same report made on
// another thread (the SIP thread, say) stops the program in a checked build, naming the caller.
TEST_F(DialingModelTest, ACallEndReportedOffTheWindowsThreadStopsACheckedBuild) {
  if (!platform::ThreadChecksOn()) GTEST_SKIP() << "this build has no thread checks";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const CallKey key = AddContact("Ann", "5550100");
  EXPECT_DEATH(
      std::thread([&] { model->OnCallEnded(0, key); }).join(),
      "dialing_model.cpp:[0-9]+: .*OnCallEnded.* runs on a thread other than its window's");
}

}  // namespace
}  // namespace dialer
