// The line table: defaults of a call without a record, first-match rules, unchanged status, and
// keyed changes that stay on their own record while other threads remove records.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>

#include "dialer/controller/line_table.h"

using namespace dialer::controller;

using namespace dialer::sip;

using namespace dialer::audio;

using namespace foundation;

TEST(LineTable, CallWithoutRecordReadsDefaultsAndSettersChangeNothing) {
  CLineTable table;
  table.AddLine(1, 100);
  const CallId stranger = 999;
  // Taken before the lookups, so that the start time given for an unknown key can be shown to be
  // no earlier than this moment.
  const std::time_t before = std::time(nullptr);
  EXPECT_EQ(table.GetStatus(stranger), LineIdle);
  EXPECT_EQ(table.GetPurpose(stranger), PromptNone);
  EXPECT_EQ(table.GetCallKey(stranger), 0u);
  EXPECT_EQ(table.GetCall(77), 0u);
  EXPECT_EQ(table.GetPressedKeys(stranger), "");
  EXPECT_EQ(table.GetTarget(stranger), "");
  EXPECT_GE(table.GetStartTime(77), before);
  EXPECT_EQ(table.FindCallByAnswerTimer(5), 0u);
  // This value must still be there after the failed lookup: GetConsultCall leaves its output alone
  // when there is no record.
  CallId consult = 1234;
  EXPECT_FALSE(table.GetConsultCall(stranger, consult));
  EXPECT_EQ(consult, 1234u);

  // A copy of the one real record before the setters run with a foreign call and key; equality
  // afterwards proves that no setter fell back to this record.
  LineRecord original;
  table.GetAt(original, 0);
  table.SetStatus(stranger, LineConnected);
  table.SetTarget(stranger, "sip:x@y");
  table.SetPressedKeys(stranger, "1");
  table.SetVadStarted(77, 1);
  LineRecord after;
  table.GetAt(after, 0);
  EXPECT_EQ(after, original);
  EXPECT_EQ(table.GetCount(), 1);

  // With call and key filled in, a default LineRecord equals what AddLine stored, so AddLine sets
  // no other field that the comparison looks at.
  LineRecord fresh;
  EXPECT_EQ(original.status, LineIdle);
  EXPECT_EQ(original.purpose, PromptNone);
  EXPECT_EQ(original.call, 100u);
  EXPECT_EQ(original.key, 1u);
  fresh.call = 100;
  fresh.key = 1;
  EXPECT_EQ(original, fresh);
}

// Lookups by key and by call take the first match in insertion order, and a change touches just
// that record. Removing key 5 takes out the first record alone, so key 5 then finds call 60 and
// call 50 finds key 6.
TEST(LineTable, FirstRecordWinsForDuplicateCallsAndKeys) {
  CLineTable table;
  table.AddLine(5, 50);  // first
  table.AddLine(5, 60);  // same key
  table.AddLine(6, 50);  // same call
  EXPECT_EQ(table.GetCall(5), 50u);
  EXPECT_EQ(table.GetCallKey(50), 5u);
  table.SetTarget(50, "agent");
  table.SetMessagePlayed(5, 1);
  LineRecord r0, r1, r2;
  table.GetAt(r0, 0);
  table.GetAt(r1, 1);
  table.GetAt(r2, 2);
  EXPECT_EQ(r0.target, "agent");
  EXPECT_EQ(r0.messagePlayed, 1);
  EXPECT_EQ(r1.messagePlayed, 0);
  EXPECT_EQ(r2.target, "");
  table.RemoveLine(5);
  EXPECT_EQ(table.GetCall(5), 60u);
  EXPECT_EQ(table.GetCallKey(50), 6u);
}

TEST(LineTable, StatusAlreadyHeldIsSkippedForTheNextRecordOfTheCall) {
  CLineTable table;
  table.AddLine(1, 10);
  table.SetStatus(10, LineConnected);
  LineRecord before;
  table.GetAt(before, 0);
  table.SetStatus(10, LineConnected);
  LineRecord after;
  table.GetAt(after, 0);
  EXPECT_EQ(after, before);

  table.AddLine(2, 10);  // a second record of the same call, still idle
  // The first record is already connected, so it is passed over and the change reaches the second
  // one.
  table.SetStatus(10, LineConnected);
  LineRecord second;
  table.GetAt(second, 1);
  EXPECT_EQ(second.status, LineConnected);
}

TEST(LineTable, RemovingTheOnlyRecordLeavesAnEmptyTable) {
  CLineTable table;
  table.AddLine(3, 30);
  // Seven keys go in and the first five are kept.
  table.SetPressedKeys(30, "1234567");
  EXPECT_EQ(table.GetPressedKeys(30), "12345");
  table.RemoveLine(3);
  EXPECT_EQ(table.GetCount(), 0);
  LineRecord out;
  // Set to something other than the default, so that the comparison shows GetAt resetting its
  // output for an index out of range.
  out.status = LineConnected;
  table.GetAt(out, 0);
  EXPECT_EQ(out, LineRecord{});
  EXPECT_FALSE(table.ReplaceAt(0, out));
  table.RemoveAt(0);  // nothing to remove
  EXPECT_EQ(table.GetCount(), 0);
}

// While one thread removes every even line, another keeps changing the odd ones: every change
// lands on the record it was meant for, and no removed line comes back.
TEST(LineTable, ConcurrentRemoveAndSetLeaveOtherRecordsIntact) {
  CLineTable table;
  constexpr int kLines = 400;
  for (int i = 1; i <= kLines; ++i)
    table.AddLine(static_cast<CallKey>(i), static_cast<CallId>(1000 + i));
  // Holds both threads back until they exist, so that removing and setting can overlap.
  std::atomic<bool> go{false};
  std::thread remover([&] {
    while (!go) std::this_thread::yield();
    for (int i = 2; i <= kLines; i += 2) table.RemoveLine(static_cast<CallKey>(i));
  });
  std::thread setter([&] {
    while (!go) std::this_thread::yield();
    for (int round = 0; round < 3; ++round)
      for (int i = 1; i <= kLines; i += 2) {
        const CallId call = static_cast<CallId>(1000 + i);
        // Rounds 0, 1 and 2 write LineTransferring, LineConnected and LineTransferring, so the
        // status checked at the end is that of round 2.
        table.SetStatus(call, round % 2 ? LineConnected : LineTransferring);
        table.SetTarget(call, "t" + std::to_string(i));
        table.SetAnswerTimer(call, static_cast<std::uint64_t>(i));
      }
  });
  go = true;
  remover.join();
  setter.join();
  ASSERT_EQ(table.GetCount(), kLines / 2);
  for (int index = 0; index < table.GetCount(); ++index) {
    LineRecord r;
    table.GetAt(r, index);
    // The key gives back the loop number, from which the expected call, target and timer follow:
    // key 7 belongs to call 1007 with target "t7".
    const int i = static_cast<int>(r.key);
    ASSERT_EQ(i % 2, 1) << "a removed line survived";
    EXPECT_EQ(r.call, static_cast<CallId>(1000 + i));
    EXPECT_EQ(r.target, "t" + std::to_string(i));
    EXPECT_EQ(r.answerTimer, static_cast<std::uint64_t>(i));
    EXPECT_EQ(r.status, LineTransferring);
  }
}
