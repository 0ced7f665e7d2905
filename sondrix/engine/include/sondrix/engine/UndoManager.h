// The undo manager: a stack of undo states driven through an owner that saves and restores its
// own situation. The manager stores no audio; the owner puts a counted information object into
// each state. Undo and redo swap states: restoring a state first saves the present situation into
// the same slot, so the slot can later go the other way.
#pragma once

#include <cstdint>
#include <string>

#include "sondrix/engine/ArrayEx.h"
#include "sondrix/engine/Object.h"

namespace sondrix::engine {

// The kinds of edit, with their titles (engine strings 360..377).
enum UNDO_CODE : uint16_t {
  UCODE_CUT,
  UCODE_PASTE,
  UCODE_INSERT,
  UCODE_INSERT_SILENCE,
  UCODE_DELETE,
  UCODE_AMPLIFY,
  UCODE_FADE,
  UCODE_NORMALIZE,
  UCODE_REVERSE,
  UCODE_SWAP_CHANNELS,
  UCODE_SPEAKERS,
  UCODE_INSERT_CHANNEL,
  UCODE_DELETE_CHANNEL,
  UCODE_CHANGE_FORMAT,
  UCODE_INVERT,
  UCODE_RESAMPLE,
  UCODE_PLUGIN,
  UCODE_METADATA,
  UNDO_CODES
};

// The title of an undo code ("Cut", "Paste"...); empty for an unknown code.
std::string GetUndoCodeTitle(int code);

class CUndoState {
 public:
  // Control id of a state that is undone and redone together with its significant neighbour.
  static constexpr uint16_t INSIGNIFICANT = 0x8000;

  CRefPtr<CRefObj> m_info;    // the owner's information object, may be empty
  int32_t m_val[2] = {0, 0};  // two values for the owner
  uint16_t m_ctrlID = 0;
  uint16_t m_code = 0;

  bool IsSignificant() const { return m_ctrlID != INSIGNIFICANT; }
};

// The object whose edits are undone: it saves and restores its own situation.
class CUndoable : public WObject {
 public:
  virtual void SaveUndoState(CUndoState& state) = 0;
  virtual void RestoreUndoState(const CUndoState& state) = 0;
  virtual std::string GetUndoTitle(const CUndoState& state) = 0;

 protected:
  ~CUndoable() = default;
};

class CUndoManager : public WObject {
 public:
  enum { UE_COALESCE = 1, UE_INSIGNIFICANT = 2 };
  enum { ACTION_NONE, ACTION_UNDO, ACTION_REDO };
  static constexpr int32_t UNLIMITED = 0x7FFFFFFF;

  explicit CUndoManager(CUndoable* owner);
  virtual ~CUndoManager() = default;

  // The owner can be bound after construction (a document's view is made after the document).
  void SetOwner(CUndoable* owner) { m_owner = owner; }
  CUndoable* GetOwner() const { return m_owner; }

  // Records one edit: the owner saves its state now. Flag UE_COALESCE merges it into the state
  // just below when control id and code match; UE_INSIGNIFICANT marks it insignificant.
  // Ignored while an undo or redo runs.
  void NotifyEdit(uint16_t ctrlID, uint16_t code, unsigned flags = 0);
  // Undoes back to and including the previous significant state (with the insignificant
  // states above it); Redo goes forward to and including the next significant one.
  void Undo();
  void Redo();
  // Undoes and drops the undone states, so they cannot be redone (for failed edits).
  void UndoNoRedo();
  // Drops the state just below the position without restoring it, for an edit recorded before
  // it ran that then changed nothing (restoring its copy would add audio that was never
  // removed).
  void DiscardLastEdit();
  // Drops every state. The owner's situation stays what it is, so a modified owner stays
  // modified: only a save can make it unmodified again.
  void DiscardAllEdits();
  // Limits the states kept; negative = unlimited.
  void SetLevels(int32_t levels);
  // Undoes or redoes until the position equals `pos`.
  void SetPos(int32_t pos);

  bool CanUndo() const { return m_canUndo; }
  bool CanRedo() const { return m_canRedo; }
  const std::string& GetUndoTitle() const { return m_undoTitle; }
  const std::string& GetRedoTitle() const { return m_redoTitle; }
  int32_t GetPos() const { return m_pos; }
  int32_t GetSize() const { return m_state.GetSize(); }
  int32_t GetLevels() const { return m_levels; }
  int32_t GetEditCount() const { return m_edits; }

  // --- the saved situation -------------------------------------------------------------------
  // The owner is unmodified while it is in the situation it was last saved in: at the position of
  // the last save, or apart from it only by insignificant states. Undoing back to that position
  // makes it unmodified again; a new edit below it (which drops the redo states), a merge into
  // the saved state, an edit that is not recorded or a trimmed stack make it unreachable, and
  // the owner stays modified until the next save. OnModify reports every change of IsModified.
  //
  // The owner's situation was saved (or loaded) at the present position.
  void SetSavedPosition();
  // The owner's situation is on no file (a generated document): modified until saved.
  void ForgetSavedPosition();
  // The position of the last save, -1 when it can no longer be reached.
  int32_t GetSavedPosition() const { return m_savedPos; }
  bool IsModified() const;
  int32_t GetAction() const { return m_action; }
  bool IsUndoing() const { return m_action == ACTION_UNDO; }
  bool IsRedoing() const { return m_action == ACTION_REDO; }
  const CUndoState& GetState(int32_t index) const { return m_state[index]; }
  // The owner's title of state `index`.
  std::string GetTitle(int32_t index) const;
  // Highest significant state below the position, or -1; lowest at or above it, or -1.
  int32_t FindPrevSignificant() const;
  int32_t FindNextSignificant() const;

 protected:
  // Called whenever IsModified changes.
  virtual void OnModify(bool modified) { (void)modified; }
  // Called at the end of every update of the titles.
  virtual void OnUpdateTitles() {}

 private:
  void SwapState(int32_t index);
  void UpdateTitles();
  void RemoveStatesFrom(int32_t index);
  void WithdrawEdit(bool significant);
  // Reports IsModified through OnModify when it differs from what was reported last.
  void UpdateModified();

  CUndoable* m_owner;
  CArrayEx<CUndoState, CUndoState&> m_state;
  bool m_canUndo = false;
  bool m_canRedo = false;
  int32_t m_pos = 0;
  int32_t m_levels = UNLIMITED;
  int32_t m_edits = 0;
  int32_t m_savedPos = 0;
  bool m_reportedModified = false;
  int32_t m_action = ACTION_NONE;
  std::string m_undoTitle;
  std::string m_redoTitle;
};

}  // namespace sondrix::engine
