#include "dialer/windows/ShowByItself.h"

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "dialer/windows/PersonInputWatch.h"
#include "dialer/windows/show_by_itself_rule.h"
#include "ui/frame.h"
#include "ui/wnd.h"

namespace dialer {

namespace {

// A box run modally, with the toolkit's grab: not the program's main dialog, which the kit runs
// as a modeless window with a loop of its own (and which answers IsModal for its own code).
bool ModalBoxOpen() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsShown() && dialog->wxDialog::IsModal()) return true;
  }
  return false;
}

// The rule's state, the filter that sees windows hidden and destroyed, and the hook that sees
// modal boxes end. It keeps early clicks from a window through the person-input watch's gate. No
// key is ever kept from a window: the window manager hands the keyboard only to a window the
// person activated. It lives as long as the toolkit, from the first window shown by itself on.
class Shows : public wxEventFilter, public wxModalDialogHook {
 public:
  Shows() {
    wxEvtHandler::AddFilter(this);
    Register();
    SetClickGate([this](wxWindow* top) { return rule.Click(top, ShowByItselfRule::Clock::now()); });
  }

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    // Any window's: the rule knows only top-level ones, and a window being destroyed no longer
    // answers whether it is one.
    if ((type == wxEVT_SHOW && !static_cast<wxShowEvent&>(event).IsShown()) ||
        type == wxEVT_DESTROY) {
      if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject())) rule.Gone(window);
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
    for (ShowByItselfRule::Window waiting : rule.ModalBoxesAnswered()) {
      // The rule forgets a destroyed window: what it answers is alive.
      auto* window = const_cast<wxWindow*>(static_cast<const wxWindow*>(waiting));
      if (CWnd* wnd = CWnd::FromWx(window)) ShowByItself(*wnd);
    }
  }

  ShowByItselfRule rule;
};

Shows& GetShows() {
  static Shows* shows = new Shows;  // never destroyed: the toolkit's filter list keeps it
  return *shows;
}

void AskForAttention(wxWindow* window) {
  // Once the window is mapped (the toolkit handles pending events first), and only while it is
  // still there.
  ui::RunLater([ref = wxWeakRef<wxWindow>(window)] {
    if (CWnd* wnd = CWnd::FromWx(ref.get())) wnd->AskForAttention();
  });
}

}  // namespace

void ShowByItself(CWnd& window) {
  wxWindow* wx = window.GetWx();
  if (!wx) return;
  Shows& shows = GetShows();
  ShowByItselfRule::Desktop desktop;
  desktop.programActive = ProgramIsActive();
  desktop.modalOpen = ModalBoxOpen();
  desktop.alreadyShown = wx->IsShown();
  desktop.programStarting = ProgramStartingForPerson();
  const ShowByItselfRule::Show show =
      shows.rule.Request(wx, desktop, ShowByItselfRule::Clock::now());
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
  if (window.GetWx()) GetShows().rule.UsedByPerson(window.GetWx());
}

void CancelShowByItself(CWnd& window) {
  if (window.GetWx()) GetShows().rule.Gone(window.GetWx());
}

bool WaitsToShowByItself(const CWnd& window) {
  return window.GetWx() && GetShows().rule.WaitsToShow(window.GetWx());
}

}  // namespace dialer
