// CInputWatch: tells an InputActivity what a person does in the program's windows: every key,
// mouse button and pointer movement the toolkit dispatches to any of them passes through a filter
// while the watch lives. It also asks whether the top-level window a key or a button is meant for
// may take it. User-interface thread only.
#pragma once

#include <wx/eventfilter.h>

#include <functional>

#include "dialer/app/input_activity.h"

class CWnd;
class wxWindow;

namespace dialer {

// Asked for every key and mouse button meant for one of the program's top-level windows: false
// when that window may not take it (the input is then dropped).
using TakesInput = std::function<bool(wxWindow* topLevel)>;

class CInputWatch : public wxEventFilter {
 public:
  CInputWatch(InputActivity& activity, TakesInput takesInput);
  ~CInputWatch() override;
  CInputWatch(const CInputWatch&) = delete;
  CInputWatch& operator=(const CInputWatch&) = delete;

  int FilterEvent(wxEvent& event) override;

  // The keyboard focus is in a text field a person can type into, in one of the program's
  // top-level windows other than `window` (the grid's cell editor counts: it is the main
  // window's). False while the program has no focus at all (a person works elsewhere).
  static bool FocusInTextOutside(const CWnd* window);
  // One of the program's top-level windows is the active window: the person's keys come here,
  // not to another program.
  static bool ProgramIsActive();

 private:
  InputActivity& activity_;
  TakesInput takesInput_;
};

}  // namespace dialer
