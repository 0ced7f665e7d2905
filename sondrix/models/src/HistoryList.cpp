/*
 * Presents the undo history as a list of rows and moves through it by repeated undo or redo.
 * CHistoryListModel reads titles and position from its source, and CUndoHistorySource answers from
 * the undo manager. Row 0 is the state before the first edit and row n the state after n edits, so
 * the source's position is also the current row.
 */
#include "sondrix/HistoryList.h"

#include <cstdlib>

namespace sondrix {

using namespace engine;

CUndoHistorySource::CUndoHistorySource(CUndoManager& manager, TitleFn title)
    : m_manager(manager), m_title(std::move(title)) {}

// The title function given to the constructor goes first, then the manager's owner, then the
// general name for the edit code. An index out of range gives an empty title.
std::string CUndoHistorySource::GetStateTitle(int state) const {
  if (state < 0 || state >= m_manager.GetSize()) return {};
  const CUndoState& undo = m_manager.GetState(state);
  if (m_title) return m_title(undo);
  // The undo owner (the view's editor) names its own steps; without one, the edit code does.
  return m_manager.GetOwner() ? m_manager.GetTitle(state) : GetUndoCodeTitle(undo.m_code);
}

void CUndoHistorySource::Step(bool forward) {
  if (forward)
    m_manager.Redo();
  else
    m_manager.Undo();
}

// One row more than there are states, for the start row; no rows without a source.
int CHistoryListModel::GetRowCount() const {
  return m_source ? m_source->GetStateCount() + 1 : 0;
}

std::string CHistoryListModel::GetRowText(int row) const {
  if (!m_source || row < 0 || row > m_source->GetStateCount()) return {};
  return row == 0 ? kStartRow : m_source->GetStateTitle(row - 1);
}

int CHistoryListModel::GetCurrentRow() const {
  return m_source ? m_source->GetPosition() : -1;
}

// Works out direction and number of steps without moving. From row 5 to row 2 it plans three steps
// back; for the present row, a row out of range or no source it returns the default plan.
CHistoryListModel::JumpPlan CHistoryListModel::PlanJump(int targetRow) const {
  JumpPlan plan;
  if (!m_source || targetRow < 0 || targetRow >= GetRowCount()) return plan;
  const int present = m_source->GetPosition();
  if (targetRow == present) return plan;
  plan.forward = targetRow > present;
  plan.steps = std::abs(targetRow - present);
  plan.caption = plan.forward ? kRedoing : kUndoing;
  return plan;
}

// Runs the plan one step at a time and returns the number of steps tried. A false from afterStep
// ends the jump at once, without the closing call below.
int CHistoryListModel::Jump(int targetRow, const std::function<bool(int done)>& afterStep) {
  const JumpPlan plan = PlanJump(targetRow);
  int done = 0;
  while (done < plan.steps) {
    // Taken before the step so that a step without effect can be told from one that moved.
    const int before = m_source->GetPosition();
    m_source->Step(plan.forward);
    ++done;
    // A step that moved nothing (an edit that cannot be redone) ends the jump.
    if (m_source->GetPosition() == before || m_source->GetPosition() == targetRow) break;
    if (afterStep && !afterStep(done)) return done;
  }
  if (afterStep && done) afterStep(done);
  return done;
}

}  // namespace sondrix
