// The SIP account's reports, the SIP layer's errors and the agents' hand-overs as the main window
// handles them, without a display.
#include <thread>

#include "call_handling_fixture.h"
#include "dialer/controller/call_messages.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/locked_queues.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using testing::CallHandlingFixture;
namespace {

// The agent list is reached through a global accessor rather than owned by the fixture, so it is
// destroyed after each test. An agent left over from an earlier test could be picked where the
// hand-over test expects the call to be queued.
class EngineEventsTest : public CallHandlingFixture {
 protected:
  void TearDown() override {
    DestroyAgentList();
    CallHandlingFixture::TearDown();
  }
};

TEST_F(EngineEventsTest, RegistrationReportsAreHandledOnTheWindowsThread) {
  GetSettings()->sipdisplay = "";
  GetSettings()->sipdomain = "pbx.example";
  model->SetEngineReady(false);
  // The join guarantees that the report has been posted before the status lines are checked, so an
  // empty list means that it is waiting for this thread, not that it is late. Settle() then lets
  // it be handled here.
  std::thread sipThread([this] { events->PostRegistration(true, "OK", 200); });
  sipThread.join();
  EXPECT_TRUE(view.statusLines.empty()) << "nothing is shown from the reporting thread";
  Settle();
  ASSERT_EQ(view.statusLines.size(), 1u);
  EXPECT_EQ(view.statusLines[0], std::make_pair(std::string("Connected to pbx.example"), true));
  EXPECT_TRUE(model->IsEngineReady());

  // Called directly on the test's own thread, so the effect is checked at once without Settle().
  events->OnRegistration(false, "Forbidden", 403);
  EXPECT_EQ(view.statusLines.back(), std::make_pair(std::string("Forbidden"), false));
  EXPECT_FALSE(model->IsEngineReady());
  // OnTimer runs first and the counters are read after it. The timer may be accepted or not; the
  // check fails only if it is accepted and a registration attempt has been counted.
  EXPECT_FALSE(events->OnTimer(EngineEvents::kRegisterRetryTimer) &&
               (reRegisterCount || registerAgainCount))
      << "403 is not retried";
}

TEST_F(EngineEventsTest, RefusedRegistrationIsRetriedAFewTimesWithGrowingPauses) {
  // A registrar that answers every attempt with 407: each failure arms one retry, up to a bound.
  for (int attempt = 0; attempt < 3 * EngineEvents::kMaxRegisterRetries; ++attempt) {
    // The loop makes three times as many failures as the bound allows, so the later ones must add
    // nothing to the count. The timer is fired by hand, so no pause is waited out.
    events->OnRegistration(false, "Proxy Authentication Required", 407);
    events->OnTimer(EngineEvents::kRegisterRetryTimer);
  }
  EXPECT_EQ(reRegisterCount, EngineEvents::kMaxRegisterRetries);
  EXPECT_EQ(registerAgainCount, 0);
  // Success starts the count afresh; 408 registers again with the same values.
  events->OnRegistration(true, "", 200);
  // The retries were used up by the loop above, so this one can be counted only because the
  // success in between reset them. A 408 moves registerAgainCount, where a 407 moved
  // reRegisterCount.
  events->OnRegistration(false, "Request Timeout", 408);
  events->OnTimer(EngineEvents::kRegisterRetryTimer);
  EXPECT_EQ(registerAgainCount, 1);
}

TEST_F(EngineEventsTest, LibraryErrorsOnACallEndItUnlessTheLibraryIsOnlyBusy) {
  // The text decides the outcome: this one is only shown and call 7 gets no failure report, while
  // the next one fails call 8 with 488 and adds no status line.
  events->OnSipError("171042 too many calls", 7);
  EXPECT_TRUE(calls.failedReports.empty());
  ASSERT_EQ(view.statusCheckErrors.size(), 1u);
  EXPECT_EQ(view.statusCheckErrors[0], "171042 too many calls");

  events->OnSipError("Unsupported media", 8);
  EXPECT_EQ(calls.failedReports, (std::vector<std::pair<CallId, int>>{{8, 488}}));
  EXPECT_EQ(view.statusCheckErrors.size(), 1u);

  // The 400 characters must arrive cut to exactly kMaxReportText.
  events->OnSipError(std::string(400, 'x'), 0);
  EXPECT_EQ(view.statusCheckErrors.back().size(), EngineEvents::kMaxReportText);
}

TEST_F(EngineEventsTest, HandOverPicksAFreeAgentOrQueuesTheCall) {
  const CallKey key = PlaceCall("Eve", "5552000", 91);
  // No agent exists yet, so call 91 has to wait in the queue. The same message is delivered again
  // once agent 1003 has been added, and then distributes the call.
  Deliver(WM_DISTRIBUTE_QUEUED_CALL, 0, 91);
  EXPECT_EQ(calls.queuedForDistribution, std::vector<CallId>{91});
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "") << "queued: the cell is emptied";
  EXPECT_EQ(popups.states[key], ContactQueued);

  GetAgentList()->AddAgent("Agent One", "1003", "pw", 1);
  Deliver(WM_DISTRIBUTE_QUEUED_CALL, 0, 91);
  ASSERT_EQ(calls.distributed.size(), 1u);
  EXPECT_EQ(calls.distributed[0], std::make_pair(CallId{91}, std::string("1003")));
  ASSERT_EQ(calls.messages.size(), 1u);
  EXPECT_EQ(calls.messages[0].first, "1003");
  // rfind with position 0 tests for a prefix, so the rest of the message is left unchecked.
  EXPECT_EQ(calls.messages[0].second.rfind("TARVIXACDCALL=", 0), 0u);
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "Call Distributing...");

  EXPECT_EQ(GetAgentList()->GetStatus("1003"), 2) << "the agent is busy with the call";
  // Distribution left the agent at status 2; it is set back to 1 so that the transfer can pick it
  // again.
  GetAgentList()->SetStatus("1003", 1);  // as its "AGENTSTS=" record does
  Deliver(WM_TRANSFER_CALL_TO_AGENT, 0, 91);
  ASSERT_EQ(calls.transferred.size(), 1u);
  EXPECT_EQ(calls.messages.back().second.rfind("TARVIXTFCALL=", 0), 0u);
  EXPECT_EQ(popups.states[key], ContactTransferring);

  Deliver(WM_TRANSFER_QUEUED_CALL, 0, 4242);  // a call without a contact
  EXPECT_EQ(calls.transferred.size(), 1u);
}

TEST_F(EngineEventsTest, RecordsFromAgentsUpdateTheRowListAndStore) {
  const CallKey key = AddContact("Fay", "5553000");
  ContactRecord record;
  ASSERT_TRUE(contacts.FindByKey(key, record));
  record.note = "wants a call on Monday";
  record.callresult = "Sale";
  // The record is a local copy, so the list and the store can show "Sale" only through the handler
  // that takes it from the queue.
  GetContactQueue()->Push(record);
  // A record whose row was deleted meanwhile still reaches the list.
  const CallKey orphan = AddContact("Gus", "5553001");
  ContactRecord gone;
  ASSERT_TRUE(contacts.FindByKey(orphan, gone));
  int row = 0;
  ASSERT_TRUE(grid.FindRowByKey(orphan, row));
  grid.DeleteRow(row);
  gone.callresult = "Not interested";
  GetContactQueue()->Push(gone);

  // One message for two queued records: the handler has to empty the queue, not take a single
  // record.
  Deliver(WM_AGENT_CONTACT_QUEUED, 0, 0);
  EXPECT_EQ(Cell(key, grid.NotesColumn()), "wants a call on Monday");
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "Sale");
  EXPECT_EQ(ListResult(key), "Sale");
  EXPECT_EQ(StoredResult(key), "Sale");
  EXPECT_EQ(ListResult(orphan), "Not interested");
  ContactRecord left;
  EXPECT_FALSE(GetContactQueue()->Pop(left)) << "the queue is drained";

  // The number travels in the string queue; the message itself carries only zeros.
  GetStringQueue()->Push("2025550199");
  Deliver(WM_AGENT_DNC_QUEUED, 0, 0);
  EXPECT_EQ(view.dncNumbers, std::vector<std::string>{"2025550199"});
}

}  // namespace
}  // namespace dialer
