#include "dialer/windows/ShowByItself.h"

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "dialer/windows/PersonInputEvents.h"
#include "dialer/windows/shown_by_itself.h"
#include "ui/frame.h"
#include "ui/wnd.h"

namespace dialer {

namespace {

bool ProgramIsActive() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top && top->IsShown() && top->IsActive()) return true;
  }
  return false;
}

// A box run modally, with the toolkit's grab: not the program's main dialog, which the kit runs
// as a modeless window with a loop of its own (and which answers IsModal for its own code).
bool ModalBoxOpen() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsShown() && dialog->wxDialog::IsModal()) return true;
  }
  return false;
}

wxWindow* TopLevelOf(const wxEvent& event) {
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  return window ? wxGetTopLevelParent(window) : nullptr;
}

// The rule's state, the filter that holds back keys and early clicks and sees the person's
// clicks, hides and destroys, and the hook that sees modal boxes end. It lives as long as the
// toolkit, from the first window shown by itself on.
class Watch : public wxEventFilter, public wxModalDialogHook {
 public:
  Watch() {
    wxEvtHandler::AddFilter(this);
    Register();
  }

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    // Any window's: the rule knows only top-level ones, and a window being destroyed no longer
    // answers whether it is one.
    if ((type == wxEVT_SHOW && !static_cast<wxShowEvent&>(event).IsShown()) ||
        type == wxEVT_DESTROY) {
      if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject())) rule.Gone(window);
    } else if (type == wxEVT_ACTIVATE && !static_cast<wxActivateEvent&>(event).GetActive()) {
      // Another of the program's windows may become the active one next.
      ui::RunLater([this] { personLeft = personLeft || !ProgramIsActive(); });
    } else if (IsButton(type)) {
      wxWindow* top = TopLevelOf(event);
      if (top && !rule.Click(top, ShownByItself::Clock::now())) return Event_Processed;
      personActed = true;
    } else if (IsKey(type)) {
      wxWindow* top = TopLevelOf(event);
      if (top && !rule.TakesKeys(top)) return Event_Processed;
      personActed = true;
    }
    return Event_Skip;
  }

  int Enter(wxDialog*) override { return wxID_NONE; }
  void Exit(wxDialog*) override {
    // The box is still on its way out: the waiting windows show once the loop runs again.
    ui::RunLater([this] { ShowWaiting(); });
  }

  void ShowWaiting() {
    if (ModalBoxOpen()) return;
    for (ShownByItself::Window waiting : rule.ModalBoxesAnswered()) {
      // The rule forgets a destroyed window: what it answers is alive.
      auto* window = const_cast<wxWindow*>(static_cast<const wxWindow*>(waiting));
      if (CWnd* wnd = CWnd::FromWx(window)) ShowByItself(*wnd);
    }
  }

  ShownByItself rule;
  bool personActed = false;  // a key or a button reached one of the program's windows
  bool personLeft = false;   // another program became the active one
};

Watch& GetWatch() {
  static Watch* watch = new Watch;  // never destroyed: the toolkit's filter list keeps it
  return *watch;
}

void AskForAttention(wxWindow* window) {
  // Once the window is mapped (the toolkit handles pending events first), and only while it is
  // still there.
  ui::RunLater([ref = wxWeakRef<wxWindow>(window)] {
    auto* top = dynamic_cast<wxTopLevelWindow*>(ref.get());
    if (top && top->IsShown()) top->RequestUserAttention(wxUSER_ATTENTION_INFO);
  });
}

}  // namespace

void WatchThePersonFromStart() {
  GetWatch();
}

void ShowByItself(CWnd& window) {
  wxWindow* wx = window.GetWx();
  if (!wx) return;
  Watch& watch = GetWatch();
  ShownByItself::Desktop desktop;
  desktop.programActive = ProgramIsActive();
  desktop.modalOpen = ModalBoxOpen();
  desktop.alreadyShown = wx->IsShown();
  desktop.programStarting = !watch.personActed && !watch.personLeft;
  const ShownByItself::Show show = watch.rule.Request(wx, desktop, ShownByItself::Clock::now());
  if (!show.now) return;
  if (show.activate) {
    window.ShowWindow(SW_SHOW);
    window.SetForegroundWindow();
    return;
  }
  window.ShowWindow(SW_SHOWNOACTIVATE);
  if (show.askForAttention) AskForAttention(wx);
}

void ShownForPerson(CWnd& window) {
  if (window.GetWx()) GetWatch().rule.UsedByPerson(window.GetWx());
}

void CancelShowByItself(CWnd& window) {
  if (window.GetWx()) GetWatch().rule.Gone(window.GetWx());
}

bool WaitsToShowByItself(const CWnd& window) {
  return window.GetWx() && GetWatch().rule.WaitsToShow(window.GetWx());
}

}  // namespace dialer
