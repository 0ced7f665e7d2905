#include "dialer/windows/ShowByItself.h"

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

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

bool IsKey(wxEventType type) {
  return type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR ||
         type == wxEVT_CHAR_HOOK;
}

// The events of one key press: the top-level window's hook, then the focused control's own.
bool IsKeyPress(wxEventType type) {
  return type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK;
}

bool IsButtonPress(wxEventType type) {
  return type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN ||
         type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK;
}

bool IsButton(wxEventType type) {
  return IsButtonPress(type) || type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP ||
         type == wxEVT_MIDDLE_UP;
}

class Watch;

class Listener : public PersonInputListener {
 public:
  Listener(Watch& watch, std::function<void(const PersonInput&)> heard);
  ~Listener() override;
  void Hear(const PersonInput& input) const { heard_(input); }

 private:
  Watch& watch_;
  std::function<void(const PersonInput&)> heard_;
};

// The rule's state, the one filter of the person's input (it keeps early clicks from a window
// and sees the person's keys and clicks, hides and destroys) and the hook that sees modal boxes
// end. No key is ever kept from a window: the window manager hands the keyboard only to a window
// the person activated. It lives as long as the toolkit, from the first window shown by itself
// or the first listener on.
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
      // Another of the program's windows may become the active one next. A main window made
      // meanwhile starts a watch of its own.
      ui::RunLater([this, start = start_] {
        if (start == start_) personLeft = personLeft || !ProgramIsActive();
      });
    } else if (IsButton(type)) {
      wxWindow* top = TopLevelOf(event);
      if (top && !rule.Click(top, ShownByItself::Clock::now())) return Event_Processed;
      personActed = true;
      if (top && IsButtonPress(type)) Tell({PersonInput::Kind::Button, top});
    } else if (IsKey(type)) {
      personActed = true;
      wxWindow* top = TopLevelOf(event);
      if (top && IsKeyPress(type)) Tell({PersonInput::Kind::Key, top});
    } else if (type == wxEVT_MOTION || type == wxEVT_MOUSEWHEEL) {
      if (wxWindow* top = TopLevelOf(event)) Tell({PersonInput::Kind::Pointer, top});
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

  bool ProgramStarting() const { return startedByPerson && !personActed && !personLeft; }

  // A main window is made: what the person did in the windows of an earlier one (a process may
  // make more than one) is no part of this start.
  void StartAfresh(bool byPerson) {
    ++start_;
    startedByPerson = byPerson;
    personActed = false;
    personLeft = false;
  }

  void Add(const Listener* listener) { listeners_.push_back(listener); }
  void Remove(const Listener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  }

  ShownByItself rule;
  bool startedByPerson = true;
  bool personActed = false;  // a key or a button reached one of the program's windows
  bool personLeft = false;   // another program became the active one

 private:
  void Tell(const PersonInput& input) const {
    for (const Listener* listener : listeners_) listener->Hear(input);
  }

  std::vector<const Listener*> listeners_;
  unsigned start_ = 0;  // the main windows made so far
};

Watch& GetWatch() {
  static Watch* watch = new Watch;  // never destroyed: the toolkit's filter list keeps it
  return *watch;
}

Listener::Listener(Watch& watch, std::function<void(const PersonInput&)> heard)
    : watch_(watch), heard_(std::move(heard)) {
  watch_.Add(this);
}

Listener::~Listener() {
  watch_.Remove(this);
}

void AskForAttention(wxWindow* window) {
  // Once the window is mapped (the toolkit handles pending events first), and only while it is
  // still there.
  ui::RunLater([ref = wxWeakRef<wxWindow>(window)] {
    if (CWnd* wnd = CWnd::FromWx(ref.get())) wnd->AskForAttention();
  });
}

}  // namespace

void WatchThePersonFromStart(bool startedByPerson) {
  GetWatch().StartAfresh(startedByPerson);
}

void ShowByItself(CWnd& window) {
  wxWindow* wx = window.GetWx();
  if (!wx) return;
  Watch& watch = GetWatch();
  ShownByItself::Desktop desktop;
  desktop.programActive = ProgramIsActive();
  desktop.modalOpen = ModalBoxOpen();
  desktop.alreadyShown = wx->IsShown();
  desktop.programStarting = watch.ProgramStarting();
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

std::unique_ptr<PersonInputListener> ListenToPersonInput(
    std::function<void(const PersonInput&)> heard) {
  return std::make_unique<Listener>(GetWatch(), std::move(heard));
}

}  // namespace dialer
