// The history list without a window: one row per undo state of the active document after a
// first row "Start", the row of the present state marked, and the jump to another row, undone or
// redone one step at a time with a chance to stop after each step.
#pragma once

#include "sondrix/engine/UndoManager.h"

#include <functional>
#include <string>

namespace sondrix {

// What the history list reads of a document's undo states.
class CHistorySource {
 public:
  virtual ~CHistorySource() = default;
  virtual int GetStateCount() const = 0;
  // The present position: the number of states below it (0 = nothing done).
  virtual int GetPosition() const = 0;
  virtual std::string GetStateTitle(int state) const = 0;
  // One undo (forward false) or redo step.
  virtual void Step(bool forward) = 0;
};

// The history of an undo manager; titles come from `title` when given, else from the manager's
// owner (the view's editor), else from the state's edit code.
class CUndoHistorySource : public CHistorySource {
 public:
  using TitleFn = std::function<std::string(const engine::CUndoState& state)>;
  explicit CUndoHistorySource(engine::CUndoManager& manager, TitleFn title = {});
  int GetStateCount() const override { return m_manager.GetSize(); }
  int GetPosition() const override { return m_manager.GetPos(); }
  std::string GetStateTitle(int state) const override;
  void Step(bool forward) override;

 private:
  engine::CUndoManager& m_manager;
  TitleFn m_title;
};

class CHistoryListModel {
 public:
  static constexpr const char* kStartRow = "Start";
  static constexpr const char* kUndoing = "Undoing...";
  static constexpr const char* kRedoing = "Redoing...";

  // None: the list is empty (no active document).
  void SetSource(CHistorySource* source) { m_source = source; }
  CHistorySource* GetSource() const { return m_source; }

  int GetRowCount() const;
  std::string GetRowText(int row) const;
  // The marked row (the present state), -1 without a source.
  int GetCurrentRow() const;

  struct JumpPlan {
    int steps = 0;  // 0: the target is the present row, nothing happens
    bool forward = false;
    std::string caption;  // of the progress dialog
  };
  JumpPlan PlanJump(int targetRow) const;
  // Steps towards `targetRow`; after each step `afterStep` (steps done so far) answers whether
  // to go on, so a cancel leaves the document at the state reached. Answers the steps made.
  int Jump(int targetRow, const std::function<bool(int done)>& afterStep);

 private:
  CHistorySource* m_source = nullptr;
};

}  // namespace sondrix
