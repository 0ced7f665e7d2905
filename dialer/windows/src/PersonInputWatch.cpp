#include "dialer/windows/PersonInputWatch.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

#include "ui/frame.h"

namespace dialer {

namespace {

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

// The one filter of the person's input: it sees the person's keys and clicks (keeping from a
// window the clicks the gate keeps) and the program's activation. It lives as long as the
// toolkit, from its first use on.
class Watch : public wxEventFilter {
 public:
  Watch() { wxEvtHandler::AddFilter(this); }

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ACTIVATE && !static_cast<wxActivateEvent&>(event).GetActive()) {
      // Another of the program's windows may become the active one next. A main window made
      // meanwhile starts a watch of its own.
      ui::RunLater([this, start = start_] {
        if (start == start_) personLeft_ = personLeft_ || !ProgramIsActive();
      });
    } else if (IsButton(type)) {
      wxWindow* top = TopLevelOf(event);
      if (top && gate_ && !gate_(top)) return Event_Processed;
      personActed_ = true;
      if (top && IsButtonPress(type)) Tell({PersonInput::Kind::Button, top});
    } else if (IsKey(type)) {
      personActed_ = true;
      wxWindow* top = TopLevelOf(event);
      if (top && IsKeyPress(type)) Tell({PersonInput::Kind::Key, top});
    } else if (type == wxEVT_MOTION || type == wxEVT_MOUSEWHEEL) {
      if (wxWindow* top = TopLevelOf(event)) Tell({PersonInput::Kind::Pointer, top});
    }
    return Event_Skip;
  }

  void StartAfresh(bool byPerson) {
    ++start_;
    startedByPerson_ = byPerson;
    personActed_ = false;
    personLeft_ = false;
  }
  bool ProgramStarting() const { return startedByPerson_ && !personActed_ && !personLeft_; }
  void SetGate(std::function<bool(wxWindow*)> gate) { gate_ = std::move(gate); }

  void Add(const Listener* listener) { listeners_.push_back(listener); }
  void Remove(const Listener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  }

 private:
  // A listener may leave while it hears (a window that closes on a key takes its listener with
  // it, and may take others): the walk goes over the listeners there when the input came, and
  // passes by one that has left meanwhile.
  void Tell(const PersonInput& input) const {
    const std::vector<const Listener*> told = listeners_;
    for (const Listener* listener : told) {
      if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        listener->Hear(input);
    }
  }

  std::vector<const Listener*> listeners_;
  std::function<bool(wxWindow*)> gate_;
  unsigned start_ = 0;  // the main windows made so far
  bool startedByPerson_ = true;
  bool personActed_ = false;  // a key or a button reached one of the program's windows
  bool personLeft_ = false;   // another program became the active one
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

}  // namespace

void WatchThePersonFromStart(bool startedByPerson) {
  GetWatch().StartAfresh(startedByPerson);
}

bool ProgramStartingForPerson() {
  return GetWatch().ProgramStarting();
}

bool ProgramIsActive() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top && top->IsShown() && top->IsActive()) return true;
  }
  return false;
}

void SetClickGate(std::function<bool(wxWindow* topLevel)> reaches) {
  GetWatch().SetGate(std::move(reaches));
}

std::unique_ptr<PersonInputListener> ListenToPersonInput(
    std::function<void(const PersonInput&)> heard) {
  return std::make_unique<Listener>(GetWatch(), std::move(heard));
}

}  // namespace dialer
