// CInputWatch: tells an InputActivity what a person does in the program's windows: every key,
// mouse button and pointer movement the toolkit dispatches to any of them passes through a filter
// while the watch lives. It also tells which top-level window each key and button reaches.
// User-interface thread only.
#pragma once

#include <wx/eventfilter.h>

#include <functional>

#include "dialer/app/input_activity.h"

class wxWindow;

namespace dialer {

// Told of every key and mouse button that reaches one of the program's top-level windows.
using InputReached = std::function<void(wxWindow* topLevel)>;

class CInputWatch : public wxEventFilter {
 public:
  CInputWatch(InputActivity& activity, InputReached reached);
  ~CInputWatch() override;
  CInputWatch(const CInputWatch&) = delete;
  CInputWatch& operator=(const CInputWatch&) = delete;

  int FilterEvent(wxEvent& event) override;

 private:
  InputActivity& activity_;
  InputReached reached_;
};

}  // namespace dialer
