/*
 * Exercises the lists the dialer keeps in memory: dispositions, transfer rules, greeting files,
 * pending calls, call reason texts and contacts. Entries are added, then looked up by index or key
 * into a variable of the caller, with a bool telling whether something was found; where several
 * entries share a key, the first one counts. The contact tests also check that lookups by key and
 * by phone number stay right while rows are edited, re-keyed or removed. Two tests use the lists
 * from several threads at once. Except for the test of the shared getters, each test builds its
 * own list and needs no clean-up.
 */
#include "dialer/foundation/shared_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "dialer/foundation/contact_list.h"

using namespace foundation;

namespace {

TEST(DispositionListTest, BuiltInsAreVerbatimAndWinOverStoredOnes) {
  DispositionList list;
  list.AddBuiltIns();
  ASSERT_EQ(list.GetCount(), 25);
  DispositionEntry entry;
  ASSERT_TRUE(list.GetAt(11, entry));
  EXPECT_EQ(entry, (DispositionEntry{11, "Call be refused", "Call be refused."}));
  ASSERT_TRUE(list.GetAt(23, entry));
  EXPECT_EQ(entry, (DispositionEntry{23, "Playback Timeout", "screening reply did not finish."}));
  std::string title;
  ASSERT_TRUE(list.FindTitle(CallTransferSucceeded, title));
  EXPECT_EQ(title, "Call Transfer Successed");

  // Stored dispositions are added only for codes not present yet.
  EXPECT_FALSE(list.AddIfCodeAbsent(4, "Done", "stored text"));
  // Codes 0 to 24 are taken by the built-ins, so 25 is the first free one and is accepted.
  EXPECT_TRUE(list.AddIfCodeAbsent(25, "Left message", "user's own"));
  ASSERT_TRUE(list.FindTitle(4, title));
  EXPECT_EQ(title, "Call Succeeded");
  ASSERT_TRUE(list.GetAt(25, entry));
  EXPECT_EQ(entry.title, "Left message");
  // The list now holds 26 entries, at indexes 0 to 25; 26 is just past the end.
  EXPECT_FALSE(list.GetAt(26, entry));
  EXPECT_FALSE(list.GetAt(-1, entry));
}

// Add does not look for an existing code, so both entries with code 30 are stored. Finding,
// updating and removing each act on the first match, and the second entry becomes visible only
// once the first is removed.
TEST(DispositionListTest, DuplicateCodesFirstWins) {
  DispositionList list;
  list.Add(30, "first", "1");
  list.Add(30, "second", "2");
  EXPECT_EQ(list.GetCount(), 2);
  std::string title;
  ASSERT_TRUE(list.FindTitle(30, title));
  EXPECT_EQ(title, "first");
  ASSERT_TRUE(list.UpdateCode("changed", "c", 30));
  DispositionEntry entry;
  list.GetAt(0, entry);
  EXPECT_EQ(entry.title, "changed");
  list.GetAt(1, entry);
  EXPECT_EQ(entry.title, "second");
  ASSERT_TRUE(list.RemoveCode(30));
  ASSERT_TRUE(list.FindTitle(30, title));
  EXPECT_EQ(title, "second");
  EXPECT_TRUE(list.RemoveCode(30));
  EXPECT_FALSE(list.RemoveCode(30));
  EXPECT_FALSE(list.UpdateCode("x", "y", 30));
}

TEST(TransferRuleListTest, KeysCompareWithoutRegardToCase) {
  TransferRuleList rules;
  rules.Add("a", "agent1");
  rules.Add("A", "agent2");
  // The two UTF-8 bytes of the small letter; the capital looked up below differs in its second
  // byte, 89 instead of A9. Comparing without case must therefore work on characters beyond ASCII.
  rules.Add("\xC3\xA9", "agent3");  // é
  std::string agents;
  ASSERT_TRUE(rules.FindAgents("A", agents));
  EXPECT_EQ(agents, "agent1");
  ASSERT_TRUE(rules.FindAgents("\xC3\x89", agents));  // É
  EXPECT_EQ(agents, "agent3");
  EXPECT_FALSE(rules.FindAgents("b", agents));
  // Removes the first match without regard to case, which is "a" with agent1, not the entry
  // spelled "A". agent2 and agent3 are left, hence the count of 2.
  EXPECT_TRUE(rules.RemoveKey("A"));
  ASSERT_TRUE(rules.FindAgents("a", agents));
  EXPECT_EQ(agents, "agent2");
  EXPECT_EQ(rules.Count(), 2);
}

TEST(GreetingFileListTest, CurrentPathAndIndexBounds) {
  GreetingFileList list;
  std::string path;
  EXPECT_FALSE(list.GetCurrentPath(path));
  list.Add("Hello", "/g/hello.wav");
  list.Add("Bye", "/g/bye.wav");
  list.SetCurrentIndex(1);
  ASSERT_TRUE(list.GetCurrentPath(path));
  EXPECT_EQ(path, "/g/bye.wav");
  list.ReplaceAt("Later", "/g/later.wav", 1);
  list.ReplaceAt("Nowhere", "/g/x.wav", 2);  // out of range: nothing
  ASSERT_TRUE(list.GetCurrentPath(path));
  EXPECT_EQ(path, "/g/later.wav");
  // An index past the end can be set; it is the lookup of the current path that then fails.
  list.SetCurrentIndex(2);
  EXPECT_FALSE(list.GetCurrentPath(path));
  EXPECT_FALSE(list.RemoveAt(2));
  EXPECT_TRUE(list.RemoveAt(0));
  // Filled beforehand to show that a failed GetAt clears the entry, so a caller does not go on
  // with old data. After the removal only index 0 exists.
  GreetingFileEntry entry{"x", "y"};
  EXPECT_FALSE(list.GetAt(1, entry));
  EXPECT_EQ(entry, GreetingFileEntry{});
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);
}

// The key decides, not the number: "666" with key 7 is ignored because 7 is present, and the same
// number with key 8 is added.
TEST(PendingCallListTest, AddsOncePerKey) {
  PendingCallList list;
  list.AddIfAbsent("555", 7);
  list.AddIfAbsent("666", 7);
  list.AddIfAbsent("666", 8);
  ASSERT_EQ(list.Count(), 2);
  PendingCallEntry entry;
  ASSERT_TRUE(list.GetAt(0, entry));
  EXPECT_EQ(entry, (PendingCallEntry{"555", 7}));
  EXPECT_TRUE(list.RemoveByKey(7));
  EXPECT_FALSE(list.RemoveByKey(7));
  ASSERT_TRUE(list.GetAt(0, entry));
  EXPECT_EQ(entry.key, 8u);
}

// All four threads add the same keys 0 to 199, which makes 800 attempts for 200 entries. Looking
// for the key and adding it must happen as one step, or two threads could both find it missing.
TEST(PendingCallListTest, ConcurrentAddsOfOneKeyLeaveOneEntry) {
  PendingCallList list;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (CallKey k = 0; k < 200; ++k) list.AddIfAbsent("n", k);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(list.Count(), 200);
}

TEST(CallReasonTextsTest, DefaultPerCallAndForgetting) {
  CallReasonTexts texts;
  // Only the addresses matter; they stand for two calls. The text set for a null pointer is the
  // default for calls without a text of their own.
  int callA = 0, callB = 0;
  EXPECT_EQ(texts.Get(&callA), "");
  texts.Set(nullptr, "Unknown");
  EXPECT_EQ(texts.Get(&callA), "Unknown");
  EXPECT_EQ(texts.Get(nullptr), "Unknown");
  texts.Set(&callA, "Busy Here");
  texts.Set(&callA, "Decline");
  texts.Set(&callB, "OK");
  EXPECT_EQ(texts.Get(&callA), "Decline");
  EXPECT_EQ(texts.Get(&callB), "OK");
  // When a call ends its text goes, so a new call object at the same address starts clean.
  texts.Remove(&callA);
  EXPECT_EQ(texts.Get(&callA), "Unknown");
  // Only the text of callB is counted; the default is not.
  EXPECT_EQ(texts.GetCount(), 1);
}

TEST(SharedValuesTest, GettersCreateOnFirstUseAndDestroyResets) {
  std::atomic<std::int32_t>* state = GetSoftphoneAttachState();
  EXPECT_EQ(state->load(), 3);
  state->store(0);
  // The getter returns the object whose value was just stored, not a new one.
  EXPECT_EQ(GetSoftphoneAttachState()->load(), 0);
  DestroySoftphoneAttachState();
  // The pointer held in state is no longer valid after the destroy, so the value is read through
  // the getter, which creates a new object starting at 3 again.
  EXPECT_EQ(GetSoftphoneAttachState()->load(), 3);
  DestroySoftphoneAttachState();

  *GetSessionSharedText() = "text";
  EXPECT_EQ(*GetSessionSharedText(), "text");
  DestroySessionSharedText();
  EXPECT_EQ(*GetSessionSharedText(), "");
  DestroySessionSharedText();

  GetDispositionList()->AddBuiltIns();
  EXPECT_EQ(GetDispositionList()->GetCount(), 25);
  DestroyDispositionList();
  // A newly created shared list is empty; the built-ins come only from AddBuiltIns.
  EXPECT_EQ(GetDispositionList()->GetCount(), 0);
  DestroyDispositionList();
}

ContactRecord Contact(CallKey key, const std::string& phone) {
  ContactRecord r;
  r.key = key;
  r.phone = phone;
  r.fname = "name" + std::to_string(key);
  return r;
}

// Records 0 and 2 share key 1. The call result goes to record 0 only, and once that record is
// removed the list is "222", "333", so a lookup of key 1 has to arrive at "333" in its new place.
TEST(ContactListTest, KeyedChangesFindTheFirstRecordWithTheKey) {
  ContactList list;
  list.Append(Contact(1, "111"));
  list.Append(Contact(2, "222"));
  list.Append(Contact(1, "333"));
  ContactRecord r;
  ASSERT_TRUE(list.FindByKey(1, r));
  EXPECT_EQ(r.phone, "111");
  EXPECT_TRUE(list.SetCallResult(1, "Call Succeeded"));
  list.GetAt(2, r);
  EXPECT_EQ(r.callresult, "");
  EXPECT_TRUE(list.RemoveByKey(1));
  ASSERT_TRUE(list.FindByKey(1, r));
  EXPECT_EQ(r.phone, "333");  // the index follows the shift
  ASSERT_TRUE(list.SetKeyAt(0, 9));
  EXPECT_FALSE(list.FindByKey(2, r));
  ASSERT_TRUE(list.FindByKey(9, r));
  EXPECT_EQ(r.phone, "222");
  // Reading in place finds the same record as the copy does, and nothing for a missing key.
  std::string phone;
  EXPECT_TRUE(list.ReadByKey(9, [&](const ContactRecord& found) { phone = found.phone; }));
  EXPECT_EQ(phone, "222");
  // For a missing key the callback must not run at all; it would report a failure.
  EXPECT_FALSE(list.ReadByKey(2, [&](const ContactRecord&) { ADD_FAILURE(); }));
  EXPECT_FALSE(list.SetKeyAt(2, 5));
  EXPECT_FALSE(list.SetCallStart(42, "x"));
  EXPECT_FALSE(list.GetAt(-1, r));
  list.RemoveAll();
  EXPECT_FALSE(list.FindByKey(9, r));
  EXPECT_EQ(list.GetCount(), 0);
}

// Rows are appended before their keys are handed out, so many records share a key for a while;
// re-keying one of them must keep "the first record with the key" right.
TEST(ContactListTest, ReKeyingFollowsTheFirstOfSeveralRecordsWithAKey) {
  ContactList list;
  for (const char* phone : {"100", "101", "102", "103"}) list.Append(Contact(0, phone));
  ContactRecord r;
  ASSERT_TRUE(list.SetKeyAt(0, 5));
  ASSERT_TRUE(list.FindByKey(0, r));
  EXPECT_EQ(r.phone, "101");
  ASSERT_TRUE(list.SetKeyAt(2, 6));
  ASSERT_TRUE(list.SetKeyAt(1, 7));
  ASSERT_TRUE(list.FindByKey(0, r));
  EXPECT_EQ(r.phone, "103");  // the next holder is found past a re-keyed row
  ASSERT_TRUE(list.SetKeyAt(3, 5));
  EXPECT_FALSE(list.FindByKey(0, r));
  ASSERT_TRUE(list.FindByKey(5, r));
  EXPECT_EQ(r.phone, "100");  // an earlier holder stays first
  ASSERT_TRUE(list.SetKeyAt(0, 8));
  ASSERT_TRUE(list.FindByKey(5, r));
  EXPECT_EQ(r.phone, "103");
  ASSERT_TRUE(list.SetKeyAt(1, 7));  // the same key again changes nothing
  ASSERT_TRUE(list.FindByKey(7, r));
  EXPECT_EQ(r.phone, "101");
}

// A load names its rows by where it appended them and by their keys; the rows may have moved
// (a row removed before them) or gone by the time they are read.
TEST(ContactListTest, ReadingRowsFindsThemWhereTheyAreNowInTheirOrder) {
  ContactList list;
  list.Append(Contact(1, "before"));
  std::vector<CallKey> keys;
  // Keys 100 to 699 give 600 rows, starting at index 1 behind the row "before". That start index
  // and these keys are what ReadRows gets below, even after rows have moved.
  for (CallKey key = 100; key < 700; ++key) {  // more than one group of the lock
    list.Append(Contact(key, std::to_string(key)));
    keys.push_back(key);
  }
  struct Case {
    const char* name;
    std::vector<CallKey> removed;
    size_t expected;
  };
  // Removing key 1 shifts the wanted rows without touching them. The last case also removes the
  // first, a middle and the last wanted row, so 600 - 3 = 597 are left.
  for (const Case& c : std::vector<Case>{{"in place", {}, 600},
                                         {"moved up by one", {1}, 600},
                                         {"moved, some gone", {1, 100, 400, 699}, 597}}) {
    SCOPED_TRACE(c.name);
    // Each case removes rows, so it works on a list rebuilt from the original.
    ContactList copy;
    for (int i = 0; i < list.GetCount(); ++i) {
      ContactRecord r;
      list.GetAt(i, r);
      copy.Append(r);
    }
    for (CallKey key : c.removed) copy.RemoveByKey(key);
    std::vector<std::string> phones;
    EXPECT_EQ(copy.ReadRows(1, keys, [&](const ContactRecord& r) { phones.push_back(r.phone); }),
              c.expected);
    ASSERT_EQ(phones.size(), c.expected);
    std::vector<std::string> expected;
    for (CallKey key : keys)
      if (std::find(c.removed.begin(), c.removed.end(), key) == c.removed.end())
        expected.push_back(std::to_string(key));
    EXPECT_EQ(phones, expected);
  }
}

// The three update calls replace different sets of members. Every member starts with a value of
// its own, so one that is wrongly overwritten or wrongly left alone shows up.
TEST(ContactListTest, UpdatesChangeExactlyTheirMembers) {
  ContactList list;
  ContactRecord stored = Contact(5, "555");
  stored.mobilephone = "m";
  stored.otherphone = "o";
  stored.callstart = "start";
  stored.callduration = "10";
  stored.agent = "bob";
  stored.unID = "c5";
  list.Append(stored);

  ContactRecord edited;
  edited.fname = "F";
  edited.lname = "L";
  edited.phone = "P";
  edited.email = "E";
  edited.company = "Co";
  edited.jobtitle = "J";
  edited.street = "S";
  edited.city = "Ci";
  edited.state = "St";
  edited.country = "Cy";
  edited.zip = "Z";
  edited.website = "W";
  edited.fax = "Fx";
  edited.others = "O";
  edited.note = "N";
  edited.callresult = "R";
  edited.callduration = "D";
  // These two are filled in the source but must not arrive: the stored record keeps "m" and
  // "start".
  edited.mobilephone = "not edited";
  edited.callstart = "not edited";
  ASSERT_TRUE(list.UpdateEditedFields(5, edited));
  ContactRecord r;
  list.FindByKey(5, r);
  EXPECT_EQ(std::vector<std::string>({r.fname, r.lname, r.phone, r.email, r.company, r.jobtitle,
                                      r.street, r.city, r.state, r.country, r.zip, r.website, r.fax,
                                      r.others, r.note, r.callresult, r.callduration}),
            std::vector<std::string>({"F", "L", "P", "E", "Co", "J", "S", "Ci", "St", "Cy", "Z",
                                      "W", "Fx", "O", "N", "R", "D"}));
  EXPECT_EQ(r.mobilephone, "m");
  EXPECT_EQ(r.callstart, "start");

  ContactRecord from;
  // Sets every member named by ContactTextFields through its member pointer. What does not read
  // "new" after the update was left out on purpose, such as the other phone numbers, the call
  // times, the agent and unID.
  for (const auto& field : ContactTextFields()) from.*field.member = "new";
  from.key = 5;
  from.agent = "alice";
  ASSERT_TRUE(list.UpdateFromRecord(from));
  list.FindByKey(5, r);
  EXPECT_EQ(r.fname, "new");
  EXPECT_EQ(r.recfilepath, "new");
  EXPECT_EQ(r.callresult, "new");
  EXPECT_EQ(r.mobilephone, "m");
  EXPECT_EQ(r.otherphone, "o");
  EXPECT_EQ(r.callstart, "start");
  // Still the value from UpdateEditedFields, since UpdateFromRecord does not take the duration.
  EXPECT_EQ(r.callduration, "D");
  EXPECT_EQ(r.agent, "bob");
  EXPECT_EQ(r.unID, "c5");

  ASSERT_TRUE(list.UpdateBasicFields(5, "f", "l", "p", "n", "res", "dur"));
  list.FindByKey(5, r);
  EXPECT_EQ(r.email, "new");
  EXPECT_EQ(r.callduration, "dur");
  list.ClearAllCallResults();
  list.GetAt(0, r);
  EXPECT_EQ(r.callresult, "");
}

TEST(ContactListTest, ContainsPhoneLooksAtAllThreeNumbersIgnoringCase) {
  ContactList list;
  ContactRecord r = Contact(1, "555");
  r.mobilephone = "666";
  r.otherphone = "ext-A";
  list.Append(r);
  EXPECT_TRUE(list.ContainsPhone("555"));
  EXPECT_TRUE(list.ContainsPhone("666"));
  EXPECT_TRUE(list.ContainsPhone("EXT-a"));
  // Numbers match as a whole; a part of one is not enough.
  EXPECT_FALSE(list.ContainsPhone("55"));

  // The numbers follow every change of the records.
  list.Append(Contact(2, "555"));
  ASSERT_TRUE(list.UpdateBasicFields(1, "f", "l", "777", "n", "r", "d"));
  EXPECT_TRUE(list.ContainsPhone("555"));  // still the second record's
  EXPECT_TRUE(list.ContainsPhone("777"));
  ASSERT_TRUE(list.RemoveByKey(2));
  EXPECT_FALSE(list.ContainsPhone("555"));
  ContactRecord from = Contact(1, "888");
  ASSERT_TRUE(list.UpdateFromRecord(from));
  EXPECT_FALSE(list.ContainsPhone("777"));
  EXPECT_TRUE(list.ContainsPhone("888"));
  EXPECT_TRUE(list.ContainsPhone("666"));  // the second number is not taken from the record
  list.RemoveAll();
  EXPECT_FALSE(list.ContainsPhone("888"));

  // Changes made before the numbers are first asked for count as well.
  ContactList fresh;
  for (CallKey key : {3, 4, 5}) fresh.Append(Contact(key, std::to_string(key) + "00"));
  ASSERT_TRUE(fresh.UpdateBasicFields(3, "f", "l", "123", "n", "r", "d"));
  ASSERT_TRUE(fresh.RemoveByKey(4));
  // After the edit and the removal the rows are "123" and "500"; RemoveFrom(1) drops everything
  // from index 1 on, which leaves "123".
  fresh.RemoveFrom(1);
  EXPECT_TRUE(fresh.ContainsPhone("123"));
  for (const char* gone : {"300", "400", "500"}) EXPECT_FALSE(fresh.ContainsPhone(gone)) << gone;
}

TEST(ContactListTest, LoaderAndUserInterfaceThreadsShareTheList) {
  // The campaign load thread appends and re-keys while the user-interface thread writes results.
  ContactList list;
  std::thread loader([&] {
    for (int i = 0; i < 2000; ++i) {
      list.Append(Contact(0, std::to_string(i)));
      // Only this thread appends and nobody removes, so index i is the row appended just before.
      list.SetKeyAt(i, static_cast<CallKey>(1000 + i));
    }
  });
  // A key that is not in the list yet is simply not found, so the return value is ignored; what
  // counts is that both threads can work on the list together.
  for (int i = 0; i < 2000; ++i) list.SetCallResult(static_cast<CallKey>(1000 + i), "done");
  // The grid reads the load's rows while more are appended.
  std::vector<CallKey> batch;
  for (int i = 0; i < 500; ++i) batch.push_back(static_cast<CallKey>(1000 + i));
  size_t read = 0;
  // Repeats until one pass finds all 500 rows. The count starts at zero each time, because an
  // early pass sees only the rows that already have their keys.
  while (read < batch.size()) {
    read = 0;
    list.ReadRows(0, batch, [&](const ContactRecord& r) {
      // Row i gets phone i and key 1000 + i, so a row whose key and phone do not belong together
      // is noticed here.
      EXPECT_EQ(r.phone, std::to_string(r.key - 1000));
      ++read;
    });
  }
  loader.join();
  ContactRecord r;
  // Checks every 199th row from 0 to 1990, after join, when all rows have their final keys.
  for (int i = 0; i < 2000; i += 199) {
    ASSERT_TRUE(list.FindByKey(static_cast<CallKey>(1000 + i), r));
    EXPECT_EQ(r.phone, std::to_string(i));
  }
}

}  // namespace
