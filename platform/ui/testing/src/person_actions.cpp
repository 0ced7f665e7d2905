#include "person_actions.h"

#include <algorithm>

namespace ui_test {

namespace {

using Reach = ActivationRule::Reach;
constexpr Reach kReaches[] = {Reach::Window, Reach::WindowAndOwned, Reach::WindowOwnedAndOwners,
                              Reach::AnyWindow};

std::string MillisecondsBefore(ActivationRule::Clock::duration since) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()) +
         " ms before";
}

// Whether the window came on the screen at or after `since` (and so was not there, nor on its way
// there, before).
bool CameAfter(const ActivationRule::Activation& a, ActivationRule::Clock::time_point since) {
  return a.shownAt && *a.shownAt >= since;
}

}  // namespace

void ActivationRule::PersonActed(Clock::time_point at, Window on, Reach reach) {
  if (reach == Reach::AnyWindow) on = 0;
  if (on == 0 && reach != Reach::AnyWindow) return;
  Input& input = inputs_[on][static_cast<size_t>(reach)];
  input.at = at;
  input.sentAt = at;
  input.seen = true;
  input.handledPending = true;
  input.idlePending = true;
}

void ActivationRule::InputHandled(Clock::time_point at) {
  for (auto& [window, inputs] : inputs_) {
    for (Input& input : inputs) {
      if (!input.handledPending) continue;
      input.at = at;
      input.handledPending = false;
      input.idlePending = false;  // found handled: a later idle time is no part of it
    }
  }
}

void ActivationRule::ProgramIdle(Clock::time_point at) {
  for (auto& [window, inputs] : inputs_) {
    for (Input& input : inputs) {
      if (!input.idlePending) continue;
      input.at = std::max(input.at, at);
      input.idlePending = false;
    }
  }
}

bool ActivationRule::IdlePending() const {
  for (const auto& [window, inputs] : inputs_) {
    for (const Input& input : inputs) {
      if (input.idlePending) return true;
    }
  }
  return false;
}

bool ActivationRule::Commanded(Window window, Clock::time_point at) const {
  const Input* command = LatestOf(window, Reach::WindowAndOwned, at);
  return command && at - command->at <= kMoment;
}

void ActivationRule::WindowGone(Window window, bool dialog, Clock::time_point at) {
  if (!dialog) return;
  const Input* answer = LatestOf(window, Reach::WindowAndOwned, at);
  if (answer && at - answer->at <= kMoment) answer_ = Answer{window, answer->sentAt, at};
}

bool ActivationRule::Recent(Clock::time_point at, Window on, Reach needed) const {
  const auto found = inputs_.find(on);
  if (found == inputs_.end()) return false;
  for (Reach reach : kReaches) {
    if (reach < needed) continue;
    const Input& input = found->second[static_cast<size_t>(reach)];
    // Input sent after the window became active did not bring it up.
    if (input.seen && input.sentAt <= at && at - input.at <= kMoment) return true;
  }
  return false;
}

bool ActivationRule::AtPersonsWord(Clock::time_point at, const Activation& a) {
  if (startAt_ && at - *startAt_ > kProgramStart) startAt_.reset();
  // The program's first window has come: it came on the screen after the start. The start counts
  // for it when the window manager made it active as it came, and for no later window however it
  // became active.
  if (startAt_ && CameAfter(a, *startAt_)) {
    startAt_.reset();
    if (at - *a.shownAt <= kMoment) {
      started_ = {a.window, at};
      return true;
    }
  }
  if (Recent(at, 0, Reach::AnyWindow) || Recent(at, a.window, Reach::Window)) return true;
  for (Window owner : a.owners) {
    if (Recent(at, owner, Reach::WindowAndOwned)) return true;
    // A window the first one owns, which the start brings up with it.
    if (started_ && owner == started_->window && at - started_->at <= kMoment) return true;
  }
  // The window that last had the keyboard gets it back after a moment in which none had it (a
  // menu's grab), without having left the screen: it took it from nobody.
  if (a.before == a.window && !a.beforeGoneAt) return true;
  if (a.beforeGoneAt && at - *a.beforeGoneAt <= kMoment) {
    // The window manager hands the keyboard on because the window that had it went away.
    if (!a.beforeOurs) return true;  // another program's: ours took nothing from it
    // The window became active while the one that went was still on the screen: the program
    // handed the keyboard on as it closed it, not the window manager.
    const bool beforeItWent = *a.beforeGoneAt > at;
    if (const auto closed = LatestOf(a.before, Reach::WindowAndOwned, at);
        closed && at - closed->at <= kMoment && (!beforeItWent || a.window == a.cameFrom)) {
      // The person closed it, and the window manager gave the keyboard to a window of its
      // choosing, or the program gave it back to the window the closed one came over. Their
      // answer goes on in the window it came over, whose code opened it and may open the next
      // window (a file chosen, then the import dialog).
      if (a.window == a.cameFrom) Carry(a.window, *closed);
      return true;
    }
    // Back to the window that had the keyboard before the one that went (a box that closes by
    // itself gives it back to the window it came over).
    if (a.window == a.cameFrom) return true;
  }
  // A chord or a function key in a window, or a click on a menu over it, gives the keyboard to
  // the window that owns it, whose menus and shortcuts answer it: Alt and a menu's letter
  // pressed in a floating bar or a dialog opens that menu of the main window. A click into the
  // window does not (a click into a contact window is no command of the main window's); the
  // answer to a dialog handed back before the dialog has left the screen is judged once it has.
  if (a.beforeIsItsOwn && a.beforeOurs && !a.beforeGoneAt &&
      Recent(at, a.before, Reach::WindowOwnedAndOwners))
    return true;
  // The window the program opens on the person's answer in one of its dialogs (the import
  // dialog after the file chooser's Open), whichever window had the keyboard in between: it came
  // on the screen after the answer and in the moment after the dialog went.
  // The answer counts for that one window.
  if (answer_ && a.window != answer_->in && CameAfter(a, answer_->sentAt) &&
      *a.shownAt - answer_->goneAt <= kMoment && at - *a.shownAt <= kMoment) {
    answer_.reset();
    return true;
  }
  // A window without an owner after a click or command key in the program's window that has the
  // keyboard: a command opens a new top-level window (the editor's record window, a progress box)
  // or shows a hidden one; it came on the screen after that input.
  if (a.owners.empty() && a.before && a.beforeOurs && !a.beforeGoneAt && a.before != a.window) {
    if (const Input* command = LatestOf(a.before, Reach::WindowAndOwned, at);
        command && at - command->at <= kMoment && CameAfter(a, command->sentAt))
      return true;
  }
  // No hand-over: a window took the keyboard from the one that has it, or came up on an idle
  // desktop (none had the keyboard since the check began, or the one that had it went a while
  // ago), where a person's keys go nowhere until they click a window.
  return false;
}

const ActivationRule::Input* ActivationRule::LatestOf(Window on, Reach needed,
                                                      Clock::time_point notAfter) const {
  const auto found = inputs_.find(on);
  if (found == inputs_.end()) return nullptr;
  const Input* latest = nullptr;
  for (Reach reach : kReaches) {
    const Input& input = found->second[static_cast<size_t>(reach)];
    if (reach >= needed && input.seen && input.sentAt <= notAfter &&
        (!latest || input.at > latest->at))
      latest = &input;
  }
  return latest;
}

void ActivationRule::Carry(Window to, const Input& input) {
  Input& carried = inputs_[to][static_cast<size_t>(Reach::WindowAndOwned)];
  if (!carried.seen || carried.at < input.at) carried = input;
}

std::optional<ActivationRule::Clock::time_point> ActivationRule::LastFor(
    const Activation& a) const {
  std::optional<Clock::time_point> last;
  const auto consider = [&](Window on, Reach needed) {
    const auto found = inputs_.find(on);
    if (found == inputs_.end()) return;
    for (Reach reach : kReaches) {
      const Input& input = found->second[static_cast<size_t>(reach)];
      if (reach >= needed && input.seen && (!last || input.at > *last)) last = input.at;
    }
  };
  consider(0, Reach::AnyWindow);
  consider(a.window, Reach::Window);
  for (Window owner : a.owners) consider(owner, Reach::WindowAndOwned);
  return last;
}

std::optional<ActivationRule::Clock::duration> ActivationRule::SinceInputFor(
    Clock::time_point at, const Activation& a) const {
  const std::optional<Clock::time_point> last = LastFor(a);
  if (!last) return std::nullopt;
  return at - *last;
}

void PersonActions::SetWatching(bool on) {
  std::lock_guard lock(mutex_);
  watching_ = on;
  rule_ = ActivationRule();
  lastDescription_.clear();
  lastAt_.reset();
}

bool PersonActions::Watching() const {
  std::lock_guard lock(mutex_);
  return watching_;
}

void PersonActions::PersonActed(ActivationRule::Window on, ActivationRule::Reach reach,
                                const std::string& description) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  rule_.PersonActed(now, on, reach);
  lastDescription_ = description;
  lastAt_ = now;
}

void PersonActions::InputHandled() {
  std::lock_guard lock(mutex_);
  rule_.InputHandled(Clock::now());
}

void PersonActions::ProgramIdle() {
  std::lock_guard lock(mutex_);
  rule_.ProgramIdle(Clock::now());
}

bool PersonActions::Commanded(ActivationRule::Window window) const {
  std::lock_guard lock(mutex_);
  return rule_.Commanded(window, Clock::now());
}

bool PersonActions::IdlePending() const {
  std::lock_guard lock(mutex_);
  return watching_ && rule_.IdlePending();
}

void PersonActions::WindowGone(ActivationRule::Window window, bool dialog) {
  std::lock_guard lock(mutex_);
  rule_.WindowGone(window, dialog, Clock::now());
}

void PersonActions::ProgramStarts() {
  std::lock_guard lock(mutex_);
  rule_.ProgramStarts(Clock::now());
}

bool PersonActions::AtPersonsWord(Clock::time_point at,
                                  const ActivationRule::Activation& activation) {
  std::lock_guard lock(mutex_);
  return rule_.AtPersonsWord(at, activation);
}

std::string PersonActions::Explain(Clock::time_point at,
                                   const ActivationRule::Activation& activation) const {
  std::lock_guard lock(mutex_);
  const auto since = rule_.SinceInputFor(at, activation);
  std::string text = "the person's last click or key on it or a window that owns it: ";
  text += since ? MillisecondsBefore(*since) : "none";
  if (lastAt_)
    text +=
        "; the person's last input: " + lastDescription_ + ", " + MillisecondsBefore(at - *lastAt_);
  return text;
}

PersonActions& GetPersonActions() {
  static PersonActions actions;
  return actions;
}

}  // namespace ui_test
