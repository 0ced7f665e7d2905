// The outer rectangle of a top-level window (the window manager's frame included) as the display
// server reported it, in the order it sent its reports, as far as the toolkit has read them.
//
// The toolkit tells a window's place from the reports on the window itself and asks the server
// for the window's origin as it handles each one: a program that takes its reports late (a busy
// machine) learns of a resize after the window manager has already maximised the window, gets
// the maximised origin with it, and the size of the resize never at all (it lays the window out
// once, at the last size). The window manager's frame is a window of the screen, whose every
// move and resize the server reports to whoever asks: those reports, read in their order among
// the window's own (its state changes included), tell where the window was at each step.
#pragma once

#include <wx/gdicmn.h>

#include <memory>
#include <optional>

class wxWindow;

namespace ui::detail {

class FrameReports {
 public:
  // Follows the reports on the top-level window's frame from now on, once the toolkit has made
  // its window on the display server; for as long as this object lives.
  static std::unique_ptr<FrameReports> Follow(wxWindow* topLevel);
  ~FrameReports();
  FrameReports(const FrameReports&) = delete;
  FrameReports& operator=(const FrameReports&) = delete;

  // The frame's rectangle in the last report the toolkit has read in which the window was in its
  // normal state (neither maximised, full-screen nor minimised), since it was followed or last
  // told to forget; none when no such report came (or without an X server).
  std::optional<wxRect> NormalRect() const { return m_normal; }
  // Forgets the normal rectangle reported so far: the program has given the window another.
  void Forget() { m_normal.reset(); }

 private:
  FrameReports() = default;
  void Start(unsigned long xWindow);
  friend struct FrameReportsAccess;

  unsigned long m_window = 0;  // the top-level window's own, on the server
  unsigned long m_frame = 0;   // the window manager's window that holds it, a child of the root
  bool m_normalState = false;  // the window's state at the last report of it
  std::optional<wxRect> m_normal;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace ui::detail
