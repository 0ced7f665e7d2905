// The event handler the kit pushes onto every wx window it attaches a CWnd to: it turns wx events
// into the CWnd's handlers and into WM_COMMAND / WM_NOTIFY messages for the owning window.
#pragma once

#include <wx/event.h>

class CWnd;

class CWndHook : public wxEvtHandler {
 public:
  explicit CWndHook(CWnd* owner) : m_owner(owner) {}
  CWnd* Owner() const { return m_owner; }
  // Set by a base handler to ask for wx's own handling of the event after the CWnd's.
  bool callDefault = false;

 private:
  CWnd* m_owner;
};

// A child window that paints itself and keeps a label, for owner-drawn controls.
class KitCanvas;
KitCanvas* CreateKitCanvas(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, bool focusable);
