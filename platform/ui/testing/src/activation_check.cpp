#include "ui_test/activation_check.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>
#include <thread>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "person_actions.h"
#include "program_idle.h"
#include "program_windows.h"
#include "ui_test/screen.h"

namespace ui_test {

// The watch runs on a thread of its own ("ActivationCheck"), so that an activation is judged
// while the test's code waits or works, and fails the test that is running at that moment. It
// reads the server's reports of property changes on the root window: _NET_ACTIVE_WINDOW, and its
// own marker property that Sync changes; when the active window leaves the screen, which the
// window manager does not always tell by clearing the property (openbox leaves it naming the last
// active window while no other takes its place); and when a window comes on the screen, which a
// reparenting window manager (openbox) does by taking it from the root window into a frame of its
// own, and one that does not reparent by mapping it on the root window.
class ActivationCheck::Watch {
 public:
  explicit Watch(const std::string& display) : windows_(display) {
    if (!windows_.Ready() || pipe(stop_) != 0) return;
    activeProperty_ = windows_.Atom("_NET_ACTIVE_WINDOW");
    syncMarker_ = windows_.Atom("_UI_TEST_ACTIVATION_SYNC");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(windows_.Connection(), windows_.Root(), XCB_CW_EVENT_MASK, &mask);
    // A window that has left the screen is no active one: the desktop is idle.
    if (const xcb_window_t active = windows_.ActiveWindow(); active && windows_.Viewable(active))
      current_ = Describe(active);
    GetPersonActions().SetWatching(true);
    if (wxTheApp) idle_ = std::make_unique<ProgramIdleWatch>();
    thread_ = std::thread([this] { Run(); });
  }
  ~Watch() {
    if (thread_.joinable()) {
      const char stop = 1;
      [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);
      thread_.join();
      idle_.reset();
      GetPersonActions().SetWatching(false);
    }
    if (stop_[0] >= 0) {
      close(stop_[0]);
      close(stop_[1]);
    }
  }
  bool Ready() const { return thread_.joinable(); }

  void Sync() {
    if (!Ready()) return;
    std::unique_lock lock(mutex_);
    const unsigned long asked = ++syncAsked_;
    lock.unlock();
    // Any change of the property will do: the server reports it after every earlier change of
    // the active window.
    const uint32_t value = static_cast<uint32_t>(asked);
    xcb_change_property(windows_.Connection(), XCB_PROP_MODE_REPLACE, windows_.Root(), syncMarker_,
                        XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_flush(windows_.Connection());
    lock.lock();
    synced_.wait_for(lock, std::chrono::seconds(10), [&] { return syncSeen_ >= asked; });
  }

 private:
  // An active window as it was while it had the keyboard: after it goes, the server no longer
  // tells whose it was.
  struct Active {
    xcb_window_t window = 0;
    bool ours = false;
    std::vector<xcb_window_t> owners;
    std::string title;
    // When it was seen off the screen (unmapped or destroyed) after it had the keyboard.
    std::optional<ActivationRule::Clock::time_point> goneAt;
  };

  // ", owned by \"A\" < \"B\"", nearest first; empty for a window without an owner.
  std::string OwnersText(const std::vector<xcb_window_t>& owners) const {
    std::string text;
    for (xcb_window_t owner : owners)
      text += (text.empty() ? ", owned by \"" : " < \"") + windows_.TitleOf(owner) + "\"";
    return text;
  }

  // Also asks the server to report when the window leaves the screen.
  Active Describe(xcb_window_t window) const {
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(windows_.Connection(), window, XCB_CW_EVENT_MASK, &mask);
    Active active;
    active.window = window;
    active.ours = windows_.OfTheProgram(window);
    active.owners = windows_.OwnersOf(window);
    active.title = windows_.TitleOf(window);
    return active;
  }

  void Run() {
    pthread_setname_np(pthread_self(), "ActivationCheck");
    xcb_connection_t* c = windows_.Connection();
    xcb_flush(c);
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    while (!xcb_connection_has_error(c)) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY)
          Changed(reinterpret_cast<xcb_property_notify_event_t*>(event)->atom);
        else if (type == XCB_UNMAP_NOTIFY)
          Gone(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
        else if (type == XCB_DESTROY_NOTIFY)
          Gone(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        else if (type == XCB_REPARENT_NOTIFY)
          Reparented(*reinterpret_cast<xcb_reparent_notify_event_t*>(event));
        else if (type == XCB_MAP_NOTIFY)
          Mapped(*reinterpret_cast<xcb_map_notify_event_t*>(event));
        std::free(event);
      }
      if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    }
  }

  // The window left the screen: when it is the active one or the one before, the time is kept.
  void Gone(xcb_window_t window) {
    const auto at = ActivationRule::Clock::now();
    for (Active* active : {&current_, &before_}) {
      if (active->window == window && !active->goneAt) MarkGone(*active, at);
    }
  }
  void MarkGone(Active& active, ActivationRule::Clock::time_point at) {
    active.goneAt = at;
    if (active.ours) GetPersonActions().WindowGone(active.window, !active.owners.empty());
  }

  // Whether the window leaves the screen in the moment after now (a round trip every few ms:
  // the events that come meanwhile wait in the connection's queue).
  bool LeavesTheScreen(xcb_window_t window) const {
    const auto until = ActivationRule::Clock::now() + ActivationCheck::kMoment;
    while (windows_.Viewable(window)) {
      if (ActivationRule::Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // The window manager takes a window that is shown into a frame, and gives it back to the root
  // window when it is hidden.
  void Reparented(const xcb_reparent_notify_event_t& event) {
    if (event.event != windows_.Root() || event.window == windows_.Root()) return;
    if (event.parent == windows_.Root())
      shownAt_.erase(event.window);
    else
      shownAt_[event.window] = ActivationRule::Clock::now();
  }
  // A window manager that does not reparent maps a window that is shown on the root window (a
  // reparenting one maps the frame there, and the window inside it). A popup menu is mapped there
  // too; the window manager never makes it the active one.
  void Mapped(const xcb_map_notify_event_t& event) {
    if (event.event != windows_.Root() || event.window == windows_.Root()) return;
    shownAt_[event.window] = ActivationRule::Clock::now();
  }

  void Changed(xcb_atom_t property) {
    if (property == syncMarker_) {
      std::lock_guard lock(mutex_);
      ++syncSeen_;
      synced_.notify_all();
      return;
    }
    if (property != activeProperty_) return;
    const auto at = ActivationRule::Clock::now();
    const xcb_window_t active = windows_.ActiveWindow();
    // The same window keeps the keyboard; one that left the screen and comes back is activated
    // anew.
    if (active == current_.window && !(current_.goneAt && windows_.Viewable(active))) return;
    // The window manager clears the property between two windows; the one before is the last
    // real one.
    if (current_.window) before_ = current_;
    current_ = Active();
    // The one before is off the screen, and the server has not reported its leaving yet: it left
    // after this change (the server reports in order), so the keyboard was handed on while it was
    // still there.
    const bool beforeGone = before_.window && !windows_.Viewable(before_.window);
    if (beforeGone && !before_.goneAt) MarkGone(before_, ActivationRule::Clock::now());
    if (!active) return;
    current_ = Describe(active);
    // The window it came over. A window that gets the keyboard back from one that came over it,
    // or from a dialog of its own, keeps the one it first came over: under load the check may
    // read a closed dialog's owners only after it has gone, and finds none, but it knows what the
    // dialog came over. One that gets it from its dialog for the first time (the window manager
    // did not make it active as it came up, and the program opened the dialog on it) came over
    // the window that dialog came over: that one had the keyboard when both came up.
    const bool fromItsOwn =
        std::find(before_.owners.begin(), before_.owners.end(), active) != before_.owners.end();
    const auto beforeCameOver = cameOver_.find(before_.window);
    const bool cameBack = beforeCameOver != cameOver_.end() && beforeCameOver->second == active;
    if (!cameOver_.count(active) || !(fromItsOwn || cameBack)) {
      cameOver_[active] =
          fromItsOwn && beforeCameOver != cameOver_.end() ? beforeCameOver->second : before_.window;
    }
    if (!current_.ours) return;
    ActivationRule::Activation activation;
    activation.window = active;
    activation.owners = current_.owners;
    activation.before = before_.window;
    activation.beforeOurs = before_.ours;
    activation.beforeIsItsOwn = fromItsOwn;
    const auto cameOver = cameOver_.find(before_.window);
    activation.cameFrom = cameOver == cameOver_.end() ? 0 : cameOver->second;
    activation.beforeGoneAt = before_.goneAt;
    if (const auto shown = shownAt_.find(active); shown != shownAt_.end())
      activation.shownAt = shown->second;
    if (GetPersonActions().AtPersonsWord(at, activation)) return;
    // The person's answer in the window that had the keyboard closes it, and the program may hand
    // the keyboard back to the window that one came up over before it has left the screen: judged
    // again as the hand-over it is once it has. Only that window can pass so; for it alone the
    // check waits (and its thread stops reading the server) until the closed window has gone.
    if (before_.ours && !before_.goneAt && active == activation.cameFrom &&
        GetPersonActions().Commanded(before_.window) && LeavesTheScreen(before_.window)) {
      MarkGone(before_, ActivationRule::Clock::now());
      activation.beforeGoneAt = before_.goneAt;
      if (GetPersonActions().AtPersonsWord(at, activation)) return;
    }
    ADD_FAILURE() << "A window of the program became the active one (took the keyboard) without "
                     "the person's click or key on it or on a window that owns it just before: \""
                  << current_.title << "\"" << OwnersText(current_.owners) << " ("
                  << (before_.window ? "the keyboard was with \"" + before_.title + "\"" +
                                           (before_.goneAt ? ", which has gone" : "")
                                     : "no window had the keyboard")
                  << "; " << GetPersonActions().Explain(at, activation) << ")";
  }

  ProgramWindows windows_;
  int stop_[2] = {-1, -1};
  xcb_atom_t activeProperty_ = 0;
  xcb_atom_t syncMarker_ = 0;
  Active current_;  // the active window, none while the window manager has cleared it
  Active before_;   // the last active window before it
  // The window that had the keyboard when each active window came up over it.
  std::map<xcb_window_t, xcb_window_t> cameOver_;
  // When each window on the screen came there, as far as the check has seen.
  std::map<xcb_window_t, ActivationRule::Clock::time_point> shownAt_;
  std::mutex mutex_;
  std::condition_variable synced_;
  unsigned long syncAsked_ = 0;
  unsigned long syncSeen_ = 0;
  std::unique_ptr<ProgramIdleWatch> idle_;
  std::thread thread_;
};

ActivationCheck::ActivationCheck(const std::string& display)
    : m_watch(std::make_unique<Watch>(display)) {}

ActivationCheck::~ActivationCheck() = default;

bool ActivationCheck::Ready() const {
  return m_watch->Ready();
}

void ActivationCheck::ProgramStarts() {
  GetPersonActions().ProgramStarts();
}

ActivationCheck::ProgramFolder::ProgramFolder(const std::string& folder) : m_folder(folder) {
  AddProgramFolder(m_folder);
}

ActivationCheck::ProgramFolder::~ProgramFolder() {
  RemoveProgramFolder(m_folder);
}

void ActivationCheck::PersonActs(wxWindow* on) {
  wxWindow* top = on ? wxGetTopLevelParent(on) : nullptr;
  // A hidden window the test's code shows again is named too.
  const unsigned long xid = top ? XWindowOfShownOrHidden(top) : 0;
  if (xid == 0) {
    PersonActs();
    return;
  }
  GetPersonActions().PersonActed(static_cast<ActivationRule::Window>(xid),
                                 ActivationRule::Reach::WindowAndOwned,
                                 "the test's code on \"" + top->GetLabel().utf8_string() + "\"");
}

void ActivationCheck::PersonActs(unsigned long xWindow) {
  GetPersonActions().PersonActed(static_cast<ActivationRule::Window>(xWindow),
                                 ActivationRule::Reach::WindowAndOwned,
                                 "the test's code on window " + std::to_string(xWindow));
}

void ActivationCheck::PersonActs() {
  GetPersonActions().PersonActed(0, ActivationRule::Reach::AnyWindow,
                                 "the test's code in the person's place");
}

void ActivationCheck::Sync() {
  m_watch->Sync();
}

}  // namespace ui_test
