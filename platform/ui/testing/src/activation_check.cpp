#include "ui_test/activation_check.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "person_actions.h"
#include "program_windows.h"

namespace ui_test {

namespace {

std::string LastActionText(ActivationRule::Clock::time_point at) {
  const auto since = GetPersonActions().SinceLastAction(at);
  if (!since) return "no click or key on a window of the program before";
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*since).count();
  return "the last click or key on a window of the program " + std::to_string(ms) + " ms before";
}

}  // namespace

// The watch runs on a thread of its own ("ActivationCheck"), so that an activation is judged
// while the test's code waits or works, and fails the test that is running at that moment. It
// reads the server's reports of property changes on the root window: _NET_ACTIVE_WINDOW, and its
// own marker property that Sync changes.
class ActivationCheck::Watch {
 public:
  explicit Watch(const std::string& display) : windows_(display) {
    if (!windows_.Ready() || pipe(stop_) != 0) return;
    activeProperty_ = windows_.Atom("_NET_ACTIVE_WINDOW");
    syncMarker_ = windows_.Atom("_UI_TEST_ACTIVATION_SYNC");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(windows_.Connection(), windows_.Root(), XCB_CW_EVENT_MASK, &mask);
    active_ = windows_.ActiveWindow();
    GetPersonActions().SetWatching(true);
    thread_ = std::thread([this] { Run(); });
  }
  ~Watch() {
    if (thread_.joinable()) {
      const char stop = 1;
      [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);
      thread_.join();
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
  void Run() {
    pthread_setname_np(pthread_self(), "ActivationCheck");
    xcb_connection_t* c = windows_.Connection();
    xcb_flush(c);
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    while (!xcb_connection_has_error(c)) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
          Changed(reinterpret_cast<xcb_property_notify_event_t*>(event)->atom);
        std::free(event);
      }
      if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    }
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
    if (active == active_) return;
    // The window manager clears the property between two windows; the one before is the last
    // real one.
    const xcb_window_t before = active_ ? active_ : lastReal_;
    if (active_) lastReal_ = active_;
    active_ = active;
    if (!active || !windows_.OfThisProgram(active)) return;
    if (GetPersonActions().AtPersonsWord(at)) return;
    if (before && !windows_.OfThisProgram(before) && !windows_.Viewable(before)) return;
    ADD_FAILURE() << "A window of the program became the active one (took the keyboard) without "
                     "a person's click or key on one of its windows just before: \""
                  << windows_.TitleOf(active) << "\" (the keyboard was with \""
                  << (before ? windows_.TitleOf(before) : std::string()) << "\"; "
                  << LastActionText(at) << ")";
  }

  ProgramWindows windows_;
  int stop_[2] = {-1, -1};
  xcb_atom_t activeProperty_ = 0;
  xcb_atom_t syncMarker_ = 0;
  xcb_window_t active_ = 0;
  xcb_window_t lastReal_ = 0;
  std::mutex mutex_;
  std::condition_variable synced_;
  unsigned long syncAsked_ = 0;
  unsigned long syncSeen_ = 0;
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

void ActivationCheck::PersonActs() {
  GetPersonActions().PersonActed();
}

void ActivationCheck::Sync() {
  m_watch->Sync();
}

}  // namespace ui_test
