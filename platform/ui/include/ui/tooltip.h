// CToolTipCtrl: a tip window that follows the mouse over its owner. The owner relays its mouse
// moves, switches the tip on and off, and supplies the text through a callback that is asked
// each time the tip is shown or updated.
#pragma once

#include "ui/types.h"

#include <functional>
#include <memory>
#include <string>

class CWnd;

// Delay kinds of SetDelayTime.
constexpr DWORD TTDT_AUTOMATIC = 0;
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;

class CToolTipCtrl {
 public:
  CToolTipCtrl();
  virtual ~CToolTipCtrl();
  CToolTipCtrl(const CToolTipCtrl&) = delete;
  CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

  BOOL Create(CWnd* owner);
  void SetTextCallback(std::function<std::string()> callback) { m_text = std::move(callback); }
  // Shows the tip (with fresh text) at the last relayed point, or hides it.
  void Activate(BOOL bActivate);
  bool IsActive() const { return m_active; }
  // Asks the text again and redraws the tip.
  void Update();
  // A mouse position in the owner's client coordinates: the tip follows it.
  void RelayEvent(CPoint clientPoint);
  // TTDT_AUTOPOP: how long the tip stays before it hides by itself; 32767 or more: it stays.
  void SetDelayTime(DWORD type, int ms);
  int GetDelayTime(DWORD type) const;
  // The text shown (empty while hidden).
  std::string GetShownText() const;
  bool IsShown() const;

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
  std::function<std::string()> m_text;
  bool m_active = false;
  int m_autoPop = 5000;
  int m_initial = 500;
};
