/*
 * Keeps a linear undo history in one array: states below m_pos can be undone, those from m_pos on
 * can be redone. NotifyEdit records the owner's situation before a change, and Undo and Redo
 * exchange stored situations with the current one. Insignificant states travel along with
 * significant ones and never count as a step. m_savedPos marks the position that matches the saved
 * situation, or is -1 when none does, and the modified flag follows from it.
 */
#include "sondrix/engine/UndoManager.h"

#include <algorithm>
#include <cstdlib>

#include "sondrix/engine/EngineStrings.h"

namespace sondrix::engine {

std::string GetUndoCodeTitle(int code) {
  // Indexed by the undo code, so the order of the entries must match the codes: code 2 loads
  // string 366.
  static const unsigned ids[UNDO_CODES] = {362, 372, 366, 368, 363, 360, 365, 371, 375,
                                           377, 376, 367, 364, 361, 369, 374, 373, 370};
  if (code < 0 || code >= UNDO_CODES) return {};
  return LoadEngineString(ids[code]);
}

CUndoManager::CUndoManager(CUndoable* owner) : m_owner(owner) {}

void CUndoManager::RemoveStatesFrom(int32_t index) {
  if (index < m_state.GetSize()) m_state.RemoveAt(index, m_state.GetSize() - index);
  // The saved situation lay among the dropped redo states.
  if (m_savedPos > index) m_savedPos = -1;
}

void CUndoManager::NotifyEdit(uint16_t ctrlID, uint16_t code, unsigned flags) {
  // Edits that the owner reports while a state is being restored must not be recorded as new ones.
  if (m_action != ACTION_NONE) return;
  if (flags & UE_INSIGNIFICANT)
    ctrlID = CUndoState::INSIGNIFICANT;
  else
    ++m_edits;
  if ((flags & UE_COALESCE) && m_pos > 0) {
    const CUndoState& prev = m_state[m_pos - 1];
    if (prev.m_ctrlID == ctrlID && prev.m_code == code) {
      // The merged edit changes the situation after the state below: when that was the saved
      // one, no position leads back to it.
      if (m_savedPos == m_pos) m_savedPos = -1;
      if (m_pos < m_state.GetSize()) {
        RemoveStatesFrom(m_pos);
        UpdateTitles();
      }
      UpdateModified();
      return;
    }
  }
  if (m_levels <= 0) {
    // Nothing is recorded, yet the owner changes.
    m_savedPos = -1;
    UpdateModified();
    return;
  }
  if (m_pos >= m_levels) {
    // The history is full, so the oldest state goes and positions shift down by one. With three
    // levels, m_pos 3 becomes 2 and a saved position of 1 becomes 0; a saved position of 0 can no
    // longer be reached and becomes -1.
    m_state.RemoveAt(0);
    --m_pos;
    m_savedPos = m_savedPos > 0 ? m_savedPos - 1 : -1;
  }
  RemoveStatesFrom(m_pos);
  CUndoState state;
  state.m_ctrlID = ctrlID;
  state.m_code = code;
  m_state.Add(state);
  // The state is filled in after it has been added, directly in its place in the array.
  if (m_owner) m_owner->SaveUndoState(m_state[m_state.GetSize() - 1]);
  ++m_pos;
  UpdateTitles();
  UpdateModified();
}

// After the exchange the slot holds the situation just left, so the same slot serves the next move
// in the opposite direction.
void CUndoManager::SwapState(int32_t index) {
  CUndoState saved = m_state[index];
  m_owner->SaveUndoState(m_state[index]);
  m_owner->RestoreUndoState(saved);
}

void CUndoManager::Undo() {
  const int32_t target = FindPrevSignificant();
  if (target < 0) return;
  m_action = ACTION_UNDO;
  // Goes back through the insignificant states above the target as well. With a significant state
  // 0 and insignificant states 1 and 2, m_pos 3 drops to 0 in one undo.
  for (int32_t i = m_pos - 1; i >= target; --i) {
    SwapState(i);
    if (m_action == ACTION_NONE)  // the owner discarded the edits while restoring
      return;
  }
  m_pos = target;
  UpdateTitles();
  m_action = ACTION_NONE;
  UpdateModified();
}

void CUndoManager::Redo() {
  const int32_t target = FindNextSignificant();
  if (target < 0) return;
  m_action = ACTION_REDO;
  for (int32_t i = m_pos; i <= target; ++i) {
    SwapState(i);
    if (m_action == ACTION_NONE) return;
  }
  m_pos = target + 1;
  UpdateTitles();
  m_action = ACTION_NONE;
  UpdateModified();
}

void CUndoManager::WithdrawEdit(bool significant) {
  if (significant && m_edits > 0) --m_edits;
}

void CUndoManager::UndoNoRedo() {
  const int32_t target = FindPrevSignificant();
  Undo();
  // Only a completed undo takes the edit off the count; with nothing to undo, target is -1.
  if (target >= 0 && m_pos == target) WithdrawEdit(true);
  RemoveStatesFrom(m_pos);
  UpdateTitles();
  UpdateModified();
}

// Forgets the newest state without restoring it: the owner keeps its present situation.
void CUndoManager::DiscardLastEdit() {
  if (m_pos <= 0 || m_action != ACTION_NONE) return;
  const bool significant = m_state[m_pos - 1].IsSignificant();
  --m_pos;
  RemoveStatesFrom(m_pos);
  WithdrawEdit(significant);
  UpdateTitles();
  UpdateModified();
}

void CUndoManager::DiscardAllEdits() {
  // Discarding inside an undo or redo leaves the owner half-way between two states.
  const bool unmodified = m_action == ACTION_NONE && !IsModified();
  m_state.RemoveAll();
  m_canUndo = m_canRedo = false;
  m_pos = 0;
  m_edits = 0;
  m_action = ACTION_NONE;
  m_savedPos = unmodified ? 0 : -1;
  UpdateModified();
  UpdateTitles();
}

void CUndoManager::SetLevels(int32_t levels) {
  const int32_t limit = levels < 0 ? UNLIMITED : levels;
  if (m_state.GetSize() > limit) {
    if (m_pos < limit) {
      DiscardAllEdits();
    } else {
      // The oldest states go first. With five states, m_pos 4 and a limit of 3, two are removed
      // and m_pos becomes 2; a saved position below 2 is lost.
      const int32_t excess = m_state.GetSize() - limit;
      m_state.RemoveAt(0, excess);
      m_pos = m_pos - excess < 0 ? 0 : m_pos - excess;
      m_savedPos = m_savedPos - excess < 0 ? -1 : m_savedPos - excess;
      UpdateTitles();
      UpdateModified();
    }
  }
  m_levels = limit;
}

void CUndoManager::SetPos(int32_t pos) {
  const int32_t present = m_pos;
  const int32_t steps = std::abs(pos - present);
  for (int32_t i = 0; i < steps; ++i) {
    if (pos < present)
      Undo();
    else
      Redo();
  }
}

void CUndoManager::SetSavedPosition() {
  m_savedPos = m_pos;
  UpdateModified();
}

void CUndoManager::ForgetSavedPosition() {
  m_savedPos = -1;
  UpdateModified();
}

// Insignificant states between the saved and the present position do not count as a modification,
// in either direction.
bool CUndoManager::IsModified() const {
  if (m_savedPos < 0) return true;
  const int32_t low = std::min(m_savedPos, m_pos);
  const int32_t high = std::max(m_savedPos, m_pos);
  for (int32_t i = low; i < high; ++i)
    if (m_state[i].IsSignificant()) return true;
  return false;
}

void CUndoManager::UpdateModified() {
  const bool modified = IsModified();
  if (modified == m_reportedModified) return;
  // Stored before the call, so OnModify hears only of changes, even if it leads back here.
  m_reportedModified = modified;
  OnModify(modified);
}

std::string CUndoManager::GetTitle(int32_t index) const {
  return m_owner ? m_owner->GetUndoTitle(m_state[index]) : GetUndoCodeTitle(m_state[index].m_code);
}

int32_t CUndoManager::FindPrevSignificant() const {
  for (int32_t i = m_pos - 1; i >= 0; --i)
    if (m_state[i].IsSignificant()) return i;
  return -1;
}

int32_t CUndoManager::FindNextSignificant() const {
  for (int32_t i = m_pos; i < m_state.GetSize(); ++i)
    if (m_state[i].IsSignificant()) return i;
  return -1;
}

void CUndoManager::UpdateTitles() {
  const int32_t prev = FindPrevSignificant();
  const int32_t next = FindNextSignificant();
  m_canUndo = prev >= 0;
  m_canRedo = next >= 0;
  m_undoTitle = m_canUndo ? GetTitle(prev) : std::string();
  m_redoTitle = m_canRedo ? GetTitle(next) : std::string();
  OnUpdateTitles();
}

}  // namespace sondrix::engine
