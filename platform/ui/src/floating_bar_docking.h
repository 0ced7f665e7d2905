// A floating tool bar's window, followed while the person drags it: each move of the window
// while the left button is down, and the pointer until the button comes up, go to the docking
// manager, which shows where the bar would dock and docks it when the button is let go. A double
// click on the caption the window draws docks the bar back where it last was docked. Moves made
// without the button (the program placing the window) only keep the place where the bar floats.
#pragma once

#include <wx/timer.h>
#include <wx/weakref.h>

#include <memory>

class wxAuiFloatingFrame;
class wxMoveEvent;
class wxWindow;

namespace ui::detail {

class FrameDockingManager;

class FloatingBarDocking {
 public:
  // Follows `frame`, the window of its own that `manager` made for the pane window `bar`; goes
  // with the frame.
  FloatingBarDocking(wxAuiFloatingFrame* frame, FrameDockingManager* manager, wxWindow* bar);
  ~FloatingBarDocking();
  FloatingBarDocking(const FloatingBarDocking&) = delete;
  FloatingBarDocking& operator=(const FloatingBarDocking&) = delete;

 private:
  class ButtonWatch;
  bool IsBar() const;
  void OnMoved(wxMoveEvent& event);
  void OnCaptionDoubleClick();
  // While the left button is down: the pointer's moves; once it is up: the drop or the dock back.
  void WatchButton();

  wxAuiFloatingFrame* m_frame;
  // Gone before this window when the main window's object goes while the toolkit still holds its
  // windows, which it deletes only when it next idles.
  wxWeakRef<FrameDockingManager> m_manager;
  wxWindow* m_bar;
  std::unique_ptr<ButtonWatch> m_watch;
  bool m_dragged = false;   // moved with the left button down since the button went down
  bool m_dockBack = false;  // double-clicked on the caption: docks back once the button is up
};

}  // namespace ui::detail
