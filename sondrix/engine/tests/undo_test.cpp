#include <gtest/gtest.h>

#include "sondrix/engine/UndoManager.h"

using namespace sondrix::engine;

namespace {

// An owner whose whole situation is one number; each edit adds to it.
class Counter : public CUndoable {
 public:
  int value = 0;
  int saves = 0;
  std::function<void()> onRestore;

  void SaveUndoState(CUndoState& state) override {
    state.m_val[0] = value;
    ++saves;
  }
  void RestoreUndoState(const CUndoState& state) override {
    value = state.m_val[0];
    if (onRestore) onRestore();
  }
  std::string GetUndoTitle(const CUndoState& state) override {
    return GetUndoCodeTitle(state.m_code);
  }
};

class RecordingManager : public CUndoManager {
 public:
  using CUndoManager::CUndoManager;
  std::vector<bool> modified;
  int titleUpdates = 0;

 protected:
  void OnModify(bool m) override { modified.push_back(m); }
  void OnUpdateTitles() override { ++titleUpdates; }
};

// An edit notified before the change, as the view's cut and delete are.
void Edit(Counter& owner, CUndoManager& undo, uint16_t code, int delta, unsigned flags = 0,
          uint16_t ctrl = 0) {
  undo.NotifyEdit(ctrl, code, flags);
  owner.value += delta;
}

TEST(UndoManager, UndoRedoSwapStatesAndNewEditsDropRedo) {
  Counter owner;
  RecordingManager undo(&owner);
  EXPECT_EQ(undo.GetLevels(), 0x7FFFFFFF);
  Edit(owner, undo, UCODE_CUT, 1);
  Edit(owner, undo, UCODE_PASTE, 10);
  Edit(owner, undo, UCODE_DELETE, 100);
  EXPECT_EQ(undo.GetUndoTitle(), "Delete");
  EXPECT_EQ(undo.modified, std::vector<bool>{true});

  undo.Undo();
  EXPECT_EQ(owner.value, 11);
  EXPECT_EQ(undo.GetPos(), 2);
  EXPECT_EQ(undo.GetRedoTitle(), "Delete");
  undo.Redo();
  EXPECT_EQ(owner.value, 111);
  undo.Undo();

  Edit(owner, undo, UCODE_AMPLIFY, 1000);  // the redo state goes
  EXPECT_EQ(undo.GetSize(), 3);
  EXPECT_EQ(undo.GetPos(), 3);
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.GetTitle(2), "Amplify");

  undo.SetPos(0);
  EXPECT_EQ(owner.value, 0);
  EXPECT_FALSE(undo.CanUndo());
  undo.SetPos(2);
  EXPECT_EQ(owner.value, 11);
  EXPECT_EQ(undo.GetUndoTitle(), "Paste");
  EXPECT_EQ(undo.GetRedoTitle(), "Amplify");

  undo.UndoNoRedo();
  EXPECT_EQ(owner.value, 1);
  EXPECT_EQ(undo.GetSize(), 1);
  EXPECT_FALSE(undo.CanRedo());
}

TEST(UndoManager, LevelsLimitTheStack) {
  Counter owner;
  RecordingManager undo(&owner);
  undo.SetLevels(2);
  for (int i = 0; i < 3; ++i) Edit(owner, undo, UCODE_CUT, 1);
  EXPECT_EQ(undo.GetSize(), 2);
  EXPECT_EQ(undo.GetPos(), 2);
  EXPECT_EQ(undo.GetState(0).m_val[0], 1);  // the oldest went

  undo.SetLevels(-1);
  EXPECT_EQ(undo.GetLevels(), 0x7FFFFFFF);

  struct Case {
    int states, pos, limit, sizeAfter, posAfter;
  };
  // Trimming keeps the newest states while the position stays within them; else all go.
  for (const Case& c :
       {Case{5, 5, 0, 0, 0}, Case{5, 3, 4, 0, 0}, Case{5, 5, 3, 3, 3}, Case{5, 4, 3, 3, 2}}) {
    Counter o;
    RecordingManager u(&o);
    for (int i = 0; i < c.states; ++i) Edit(o, u, UCODE_CUT, 1);
    u.SetPos(c.pos);
    u.SetLevels(c.limit);
    EXPECT_EQ(u.GetSize(), c.sizeAfter) << c.states << "/" << c.pos << "/" << c.limit;
    EXPECT_EQ(u.GetPos(), c.posAfter) << c.states << "/" << c.pos << "/" << c.limit;
    EXPECT_EQ(u.GetLevels(), c.limit);
  }

  Counter none;
  RecordingManager zero(&none);
  zero.SetLevels(0);
  Edit(none, zero, UCODE_CUT, 1);
  EXPECT_EQ(zero.GetSize(), 0);
  EXPECT_EQ(zero.GetEditCount(), 1);
}

TEST(UndoManager, MergingAndInsignificantStates) {
  Counter owner;
  RecordingManager undo(&owner);
  Edit(owner, undo, UCODE_AMPLIFY, 1, CUndoManager::UE_COALESCE, 7);
  Edit(owner, undo, UCODE_AMPLIFY, 1, CUndoManager::UE_COALESCE, 7);
  EXPECT_EQ(undo.GetSize(), 1);
  Edit(owner, undo, UCODE_FADE, 1, CUndoManager::UE_COALESCE, 7);
  EXPECT_EQ(undo.GetSize(), 2);
  EXPECT_EQ(undo.GetEditCount(), 3);

  undo.DiscardAllEdits();
  EXPECT_EQ(undo.modified, (std::vector<bool>{true}));  // the owner is still changed
  undo.SetSavedPosition();
  Edit(owner, undo, UCODE_CUT, 1, CUndoManager::UE_INSIGNIFICANT);
  EXPECT_EQ(undo.GetEditCount(), 0);
  EXPECT_EQ(undo.modified, (std::vector<bool>{true, false}));
  EXPECT_EQ(undo.GetState(0).m_ctrlID, 0x8000);
  const int before = owner.value;
  undo.Undo();  // only insignificant states below: nothing happens
  EXPECT_EQ(owner.value, before);
  EXPECT_EQ(undo.GetPos(), 1);
  EXPECT_FALSE(undo.CanUndo());

  Edit(owner, undo, UCODE_DELETE, 10);
  EXPECT_EQ(undo.modified, (std::vector<bool>{true, false, true}));
  Edit(owner, undo, UCODE_DELETE, 100, CUndoManager::UE_INSIGNIFICANT);  // e.g. a selection change
  const int titleUpdates = undo.titleUpdates;
  undo.Undo();  // the insignificant state above the delete goes with it
  EXPECT_EQ(owner.value, before);
  EXPECT_EQ(undo.GetPos(), 1);
  EXPECT_GT(undo.titleUpdates, titleUpdates);
  undo.Redo();  // the redo stops at the significant state
  EXPECT_EQ(owner.value, before + 10);
  EXPECT_EQ(undo.GetPos(), 2);
}

TEST(UndoManager, EditsDuringRestoreAreIgnoredAndADiscardStopsTheUndo) {
  Counter owner;
  RecordingManager undo(&owner);
  owner.onRestore = [&] { undo.NotifyEdit(0, UCODE_PASTE); };
  Edit(owner, undo, UCODE_CUT, 1);
  Edit(owner, undo, UCODE_CUT, 1, CUndoManager::UE_INSIGNIFICANT);
  undo.Undo();
  EXPECT_EQ(undo.GetSize(), 2);
  EXPECT_EQ(owner.value, 0);

  undo.Redo();
  owner.onRestore = [&] { undo.DiscardAllEdits(); };
  undo.Undo();
  EXPECT_EQ(undo.GetSize(), 0);
  EXPECT_EQ(undo.GetPos(), 0);
  EXPECT_EQ(undo.GetAction(), CUndoManager::ACTION_NONE);
}

// Whether the owner differs from its saved situation follows the undo position. Each case is a
// run of steps, and after each step the owner is modified ('1') or not ('0'):
//   e edit, m edit merged into the one below (same control id and code), i insignificant edit,
//   u undo, r redo, s save, d discard all, f failed edit (taken back with UndoNoRedo),
//   n edit that changed nothing (DiscardLastEdit), g forget the saved situation.
TEST(UndoManager, ModifiedFollowsTheSavedPosition) {
  struct Case {
    const char* steps;
    const char* modified;
    int levels;
  };
  const Case cases[] = {
      {"esur", "1010", -1},       // undo past the save and redo back to it
      {"eseu", "1010", -1},       // undo back to the save
      {"esueu", "10111", -1},     // an edit below the save drops the way back to it
      {"esdeu", "10010", -1},     // discarding an unmodified stack keeps it unmodified
      {"esedu", "10111", -1},     // discarding a modified stack leaves it modified
      {"esmu", "1011", -1},       // a merge into the saved state changes the saved situation
      {"semu", "0110", -1},       // a merge into a later state does not
      {"esiur", "10010", -1},     // insignificant steps do not count
      {"esf", "100", -1},         // a failed edit leaves no change
      {"esn", "100", -1},         // nor does one that changed nothing
      {"geu", "111", -1},         // a generated owner is on no file
      {"seeeuuu", "0111111", 2},  // the saved state was trimmed off the stack
      {"ses", "010", 0},          // without levels every edit counts until the next save
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Counter owner;
    RecordingManager undo(&owner);
    undo.SetLevels(c.levels);
    std::string got;
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'e': Edit(owner, undo, UCODE_AMPLIFY, 1); break;
        case 'm': Edit(owner, undo, UCODE_AMPLIFY, 1, CUndoManager::UE_COALESCE); break;
        case 'i': Edit(owner, undo, UCODE_FADE, 1, CUndoManager::UE_INSIGNIFICANT); break;
        case 'u': undo.Undo(); break;
        case 'r': undo.Redo(); break;
        case 's': undo.SetSavedPosition(); break;
        case 'd': undo.DiscardAllEdits(); break;
        case 'f':
          Edit(owner, undo, UCODE_INVERT, 1);
          undo.UndoNoRedo();
          break;
        case 'n':
          Edit(owner, undo, UCODE_INVERT, 0);
          undo.DiscardLastEdit();
          break;
        case 'g': undo.ForgetSavedPosition(); break;
      }
      got += undo.IsModified() ? '1' : '0';
      // Every change reached the owner, and nothing else did.
      EXPECT_EQ(undo.modified.empty() ? false : undo.modified.back(), undo.IsModified())
          << "after " << (step - c.steps + 1) << " steps";
    }
    EXPECT_EQ(got, c.modified);
    for (size_t i = 1; i < undo.modified.size(); ++i)
      EXPECT_NE(undo.modified[i], undo.modified[i - 1]) << "the same state was reported twice";
  }
}

}  // namespace

// A failed edit leaves no trace: neither a state to undo nor a modified document.
TEST(UndoManager, AFailedEditIsWithdrawnWithItsModifiedFlag) {
  struct Case {
    const char* name;
    bool restore;  // UndoNoRedo (a job stopped half-way) or DiscardLastEdit (nothing changed)
  };
  for (const Case& c : {Case{"undo no redo", true}, Case{"discard last", false}}) {
    SCOPED_TRACE(c.name);
    Counter owner;
    RecordingManager undo(&owner);
    Edit(owner, undo, UCODE_AMPLIFY, 5);
    if (c.restore)
      undo.UndoNoRedo();
    else
      undo.DiscardLastEdit();
    EXPECT_EQ(owner.value, c.restore ? 0 : 5);
    EXPECT_EQ(undo.GetSize(), 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(undo.modified, (std::vector<bool>{true, false}));
    // The next edit counts as the first again.
    Edit(owner, undo, UCODE_FADE, 1);
    EXPECT_EQ(undo.modified, (std::vector<bool>{true, false, true}));
    // A failure after an earlier edit keeps that one and the modified flag.
    Edit(owner, undo, UCODE_INVERT, 1);
    c.restore ? undo.UndoNoRedo() : undo.DiscardLastEdit();
    EXPECT_EQ(undo.GetSize(), 1);
    EXPECT_EQ(undo.GetUndoTitle(), "Fade");
    EXPECT_EQ(undo.modified.size(), 3u);
  }
}
