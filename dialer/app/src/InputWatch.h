// CInputWatch: tells an InputActivity what a person does in the program's windows: every key,
// mouse button and pointer movement the toolkit dispatches to any of them passes through a filter
// while the watch lives. User-interface thread only.
#pragma once

#include <wx/eventfilter.h>

#include "dialer/app/input_activity.h"

class CWnd;

namespace dialer {

class CInputWatch : public wxEventFilter {
 public:
  explicit CInputWatch(InputActivity& activity);
  ~CInputWatch() override;
  CInputWatch(const CInputWatch&) = delete;
  CInputWatch& operator=(const CInputWatch&) = delete;

  int FilterEvent(wxEvent& event) override;

  // The keyboard focus is in a text field a person can type into, in one of the program's
  // top-level windows other than `window` (the grid's cell editor counts: it is the main
  // window's). False while the program has no focus at all (a person works elsewhere).
  static bool FocusInTextOutside(const CWnd* window);

 private:
  InputActivity& activity_;
};

}  // namespace dialer
