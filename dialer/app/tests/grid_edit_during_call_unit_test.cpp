// A person edits a row of the contact grid while the row's own call shows a state that lasts only
// as long as the call ("In Progress...", "Voice Activity Detecting...", ...): the edit takes the
// cells the person changed, and the contact keeps the result it had. Once the call writes its
// result, or the person types one into the disposition cell, that is the row's result again.
#include <gtest/gtest.h>

#include <string>

#include "dialer/app/call_results.h"
#include "dialer/app/contact_grid_model.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/shared_lists.h"

namespace dialer {

using namespace ::foundation;
namespace {

// The states a call shows in the grid while it lasts, by the status code of each.
constexpr CallStatusCode kPassingStatuses[] = {
    CallConnecting,   CallInProgress,   CallMachineAnswered, CallDetecting,   CallPlayingGreeting,
    CallTransferring, CallDistributing, CallQueued,          CallIvrAnswered, CallScreeningReply,
};

// A grid with one contact, its earlier call's result "Call Succeeded", in the contact list.
struct OneContact {
  explicit OneContact(bool customize) {
    grid.SetupColumns(customize, "11100000000001");
    ContactRecord record;
    record.fname = "Ann";
    record.lname = "Lee";
    record.phone = "2601";
    record.note = "first note";
    record.callresult = "Call Succeeded";
    record.callduration = "00:00:41";
    record.key = grid.AddContactRow(record);
    key = record.key;
    contacts.Append(record);
  }
  // The row's contact as a person's edit of its grid row leaves it.
  ContactRecord Edited() {
    ContactRecord record;
    EXPECT_TRUE(contacts.FindByKey(key, record));
    grid.ReadEditedRow(1, record);
    contacts.UpdateFromRecord(record);
    return record;
  }

  ContactGridModel grid;
  ContactList contacts;
  ContactStore store;  // no campaign: the list holds the result
  CallResultWriter results{grid, contacts, store, nullptr};
  CallKey key = 0;
};

TEST(GridEditDuringACall, APassingStatusIsNeverTakenAsTheContactsResult) {
  for (const bool customize : {false, true}) {
    for (const CallStatusCode code : kPassingStatuses) {
      const std::string status = BuiltInDisposition(code).title;
      SCOPED_TRACE(status + (customize ? ", customized columns" : ""));
      OneContact row(customize);
      row.results.ShowStatus(row.key, status);
      ASSERT_EQ(row.grid.GetCellText(1, row.grid.DispositionColumn()), status);

      // The note edited during the call is taken; the result stays the earlier one.
      ASSERT_TRUE(row.grid.SetCellText(1, row.grid.NotesColumn(), "call after 5"));
      ContactRecord edited = row.Edited();
      EXPECT_EQ(edited.note, "call after 5");
      EXPECT_EQ(edited.callresult, "Call Succeeded");
      EXPECT_EQ(edited.callduration, "00:00:41");
      // The grid still shows the call's state, which a contact window's copy of it is too.
      EXPECT_EQ(row.grid.GetCellText(1, row.grid.DispositionColumn()), status);
      EXPECT_TRUE(row.grid.IsPassingStatusOf(row.key, status));
      EXPECT_FALSE(row.grid.IsPassingStatusOf(row.key, "Call Succeeded"));

      // The call's end writes its result: a later edit keeps that one.
      row.results.WriteResult(row.key, "Call Failed");
      ASSERT_TRUE(row.grid.SetCellText(1, 1, "Anna"));
      edited = row.Edited();
      EXPECT_EQ(edited.fname, "Anna");
      EXPECT_EQ(edited.callresult, "Call Failed");
      EXPECT_FALSE(row.grid.IsPassingStatusOf(row.key, "Call Failed"));

      // A next call shows its state; the person types a result into the cell: that is taken.
      row.results.ShowStatus(row.key, status);
      ASSERT_TRUE(row.grid.SetCellText(1, row.grid.DispositionColumn(), "Call me Monday"));
      EXPECT_EQ(row.Edited().callresult, "Call me Monday");
    }
  }
}

}  // namespace
}  // namespace dialer
