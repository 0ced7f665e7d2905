/*
 * Keeps the contact windows in a list by call key, passes the call handling's requests on to them,
 * and decides when and where a window that opens by itself comes onto the screen. Such a window
 * first joins a waiting list; the layout then gives it a place and shows it if the person's
 * pointer and hands allow. What is refused leaves the layout pending, and the pointer timer tries
 * again. Windows the person has taken over stay put and the others are laid out around them. The
 * requests at the end reach one global manager and do nothing without it.
 */
#include "dialer/app/ContactPopupManager.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "dialer/windows/ShowByItself.h"
#include "dialer/windows/popup_tile_layout.h"
#include "ui/frame.h"
#include "ui/gdi.h"
#include "ui/shell.h"

namespace dialer {

using namespace ::foundation;

namespace {
// Null until CreatePopupManager and again after DestroyPopupManager, so each use of it checks
// first.
CContactPopupManager* g_popupManager = nullptr;
constexpr platform::UINT_PTR kPointerTimer = 1;
// How often the pointer is looked at (it may be over another program's window, whose input the
// program does not see), and a waiting window tried again.
constexpr unsigned kPointerLookMs = 100;
// The window manager's title bar above a window's place, which the toolkit may not count before
// the window was first on the screen.
constexpr int kTitleBarAllowance = 32;
// A window further than this from where the manager put it has been moved by the person; the
// window manager's own adjustments stay below.
constexpr int kMovedSlack = 24;

// The position of a top-level window's frame, as MoveWindow gives it.
std::pair<int, int> PositionOf(const CDlgContactMsg& window) {
  const wxPoint at = window.GetWx() ? window.GetWx()->GetPosition() : wxPoint();
  return {at.x, at.y};
}

bool IsShown(const CDlgContactMsg& window) {
  return window.GetWx() && window.GetWx()->IsShown();
}

// Extends the place upwards by the title bar and keeps its bottom edge: top 100 and height 400
// become top 68 and height 432, both ending at 500.
InputActivity::Place PlaceOf(const TileRect& r) {
  return {r.left, r.top - kTitleBarAllowance, r.width, r.height + kTitleBarAllowance};
}

TileRect RectOf(const CDlgContactMsg& window) {
  const wxRect r = window.GetWx() ? window.GetWx()->GetRect() : wxRect();
  return {r.x, r.y, r.width, r.height};
}
}  // namespace

// --- the list -----------------------------------------------------------------------------------

void PopupList::Append(PopupEntry entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(entry);
}

// Returns a copy, and an empty entry for an index out of range. Callers read the count and the
// entries under separate locks, so an index may be stale by the time it is used; they check the
// window for null.
PopupEntry PopupList::GetAt(int index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return entries_[index];
}

// Only takes the entry out; the window it points to is left for the caller to delete. Later
// entries move down by one.
void PopupList::RemoveAt(int index) {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  entries_.erase(entries_.begin() + index);
}

void PopupList::RemoveAll() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

int PopupList::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

// --- the manager --------------------------------------------------------------------------------

CContactPopupManager::CContactPopupManager(CWnd* owner)
    : owner_(owner),
      listener_(ListenToPersonInput([this](const PersonInput& input) { HeardPerson(input); })),
      removed_(std::make_shared<std::vector<std::unique_ptr<CDlgContactMsg>>>()) {
  // The timer has a message window of its own, so its ticks do not depend on the owner or on any
  // contact window being there.
  tileTimerWindow_ = platform::CreateMessageWindow(
      [this](platform::HWND, platform::UINT message, platform::WPARAM id, platform::LPARAM) {
        if (message == platform::WM_TIMER && id == kPointerTimer) OnPointerTimer();
        return platform::LRESULT{0};
      });
  platform::SetTimer(tileTimerWindow_, kPointerTimer, kPointerLookMs);
}

CContactPopupManager::~CContactPopupManager() {
  // The timer window goes first, so no tick can start a layout while the contact windows are being
  // deleted.
  platform::DestroyMessageWindow(tileTimerWindow_);
  DestroyAll();
}

CDlgContactMsg* CContactPopupManager::FindWindow(CallKey key) const {
  const int count = list_.GetCount();
  for (int i = 0; i < count; ++i) {
    const PopupEntry entry = list_.GetAt(i);
    if (entry.key == key) return entry.window;
  }
  return nullptr;
}

// Reaches one window, or each of them for key 0 with zeroMeansAll; without that flag 0 is looked
// up like any other key. The count is read once before the loop, so a callback that removed an
// entry would make the loop pass over the one that moved into its index.
void CContactPopupManager::ForEach(CallKey key, bool zeroMeansAll,
                                   const std::function<void(CDlgContactMsg&)>& fn) {
  if (key == 0 && zeroMeansAll) {
    const int count = list_.GetCount();
    for (int i = 0; i < count; ++i) {
      if (CDlgContactMsg* window = list_.GetAt(i).window) fn(*window);
    }
    return;
  }
  if (CDlgContactMsg* window = FindWindow(key)) fn(*window);
}

// Fills the key's window, creating it on first use, and either shows it at once for the person or
// puts it on the waiting list. Tile does the actual showing of a waiting window, so each path that
// may have queued one ends there.
void CContactPopupManager::ShowContact(CallKey key, const ContactRecord& record, bool show,
                                       bool withDisposition, WindowOpening opening) {
  auto fill = [&](CDlgContactMsg& window) {
    if (!show) {
      window.LoadContact(record);
      return;
    }
    const bool wasShown = IsShown(window);
    if (opening == WindowOpening::ForPerson) {
      // The person's own opening comes up at once and takes the keyboard.
      StopWaiting(window);
      window.ShowContact(record, withDisposition, true);
      // Only a window that has just come up gets a new reference position. Taking it again for one
      // already shown would wipe out the distance the person has dragged it, and HeldByPerson
      // would miss the move.
      if (!wasShown && IsShown(window)) Placed(window);
      return;
    }
    // A call's shows by itself, and only where no pointer in use is (see Tile).
    if (!window.FillToShow(record, withDisposition)) {
      // Nothing is to be shown after all, so an earlier request still on the waiting list must not
      // bring the window up later.
      StopWaiting(window);
    } else if (wasShown) {
      // The window is on the screen already and covers nothing new, so it needs no check against
      // the pointer.
      window.ShowByItselfNow();
    } else if (!IsWaitingToShow(window)) {
      waitingToShow_.push_back(&window);
    }
  };
  const int count = list_.GetCount();
  for (int i = 0; i < count; ++i) {
    const PopupEntry entry = list_.GetAt(i);
    if (entry.key != key) continue;
    if (entry.window) {
      fill(*entry.window);
      if (IsWaitingToShow(*entry.window)) Tile(count);
    }
    return;
  }
  ContactWindowServices services = services_;
  // A window asks for its own removal through this service, which is why Remove must not delete it
  // on the spot.
  services.remove = [this](CallKey removed) { Remove(removed); };
  auto* window = new CDlgContactMsg(owner_, std::move(services));
  window->Create(IDD_CONTACT_MSG, owner_);
  window->ShowWindow(SW_HIDE);
  fill(*window);
  // The entry owns the window from here on, until Remove or DestroyAll. It must be in the list
  // before Tile runs, or the layout would not count the new window.
  list_.Append({key, window});
  if (show) Tile(list_.GetCount());
}

void CContactPopupManager::BringToFront(CallKey key) {
  ForEach(key, true, [](CDlgContactMsg& w) { w.BringToFront(); });
}

// Answers true for an entry without a window too, where FindWindow gives null.
bool CContactPopupManager::HasPopup(CallKey key) const {
  const int count = list_.GetCount();
  for (int i = 0; i < count; ++i) {
    if (list_.GetAt(i).key == key) return true;
  }
  return false;
}

void CContactPopupManager::MarkSaved(CallKey key) {
  ForEach(key, false, [](CDlgContactMsg& w) { w.MarkSaved(); });
}

bool CContactPopupManager::TakeEdits(CallKey key, ContactRecord& out) {
  CDlgContactMsg* window = FindWindow(key);
  return window && window->TakeEdits(out);
}

void CContactPopupManager::StartCloseTimer(CallKey key) {
  ForEach(key, false, [](CDlgContactMsg& w) { w.StartCloseTimer(); });
}

void CContactPopupManager::RefreshGreetings() {
  ForEach(0, true, [](CDlgContactMsg& w) { w.RefreshGreetings(); });
}

void CContactPopupManager::RefreshDispositions() {
  ForEach(0, true, [](CDlgContactMsg& w) { w.RefreshDispositions(); });
}

void CContactPopupManager::ShowDisposition(CallKey key, int code, const std::string& suffix) {
  ForEach(key, false, [&](CDlgContactMsg& w) { w.ShowDisposition(code, suffix); });
}

void CContactPopupManager::SetDispositionText(CallKey key, const std::string& text) {
  ForEach(key, false, [&](CDlgContactMsg& w) { w.SetDispositionText(text); });
}

bool CContactPopupManager::GetDisposition(CallKey key, std::string& text) {
  CDlgContactMsg* window = FindWindow(key);
  if (!window) return false;
  text = window->GetDisposition();
  return true;
}

bool CContactPopupManager::GetContact(CallKey key, ContactRecord& out) {
  CDlgContactMsg* window = FindWindow(key);
  return window && window->GetContact(out);
}

// The call handling's way in: the window counts as opening by itself, so it may have to wait for
// the pointer, unlike one the person opens.
void CContactPopupManager::ShowContact(CallKey key, const ContactRecord& record) {
  ShowContact(key, record, true, false, WindowOpening::ByItself);
}

void CContactPopupManager::SetCallState(CallKey key, int state) {
  ForEach(key, false, [&](CDlgContactMsg& w) { w.SetCallState(key, state); });
}

// Key 0 selects the greeting in all windows; SetRecordingFile treats 0 the same way, while
// SetRecording, SetProgress and SetPlaying address a single key.
void CContactPopupManager::SelectGreeting(CallKey key, int greeting) {
  ForEach(key, true, [&](CDlgContactMsg& w) { w.SelectGreeting(true, greeting); });
}

void CContactPopupManager::SetRecording(CallKey key) {
  ForEach(key, false, [](CDlgContactMsg& w) { w.SetRecording(); });
}

void CContactPopupManager::SetRecordingFile(CallKey key, const std::string& path) {
  ForEach(key, true, [&](CDlgContactMsg& w) { w.SetRecordingFile(path); });
}

void CContactPopupManager::SetProgress(CallKey key, int percent) {
  ForEach(key, false, [&](CDlgContactMsg& w) { w.SetProgress(percent); });
}

void CContactPopupManager::SetPlaying(CallKey key, bool playing) {
  ForEach(key, false, [&](CDlgContactMsg& w) { w.SetPlaying(playing); });
}

void CContactPopupManager::DropMessage(CallKey key) {
  ForEach(key, false, [](CDlgContactMsg& w) { w.OnMsgDrop(); });
}

void CContactPopupManager::Remove(CallKey key) {
  const int count = list_.GetCount();
  for (int i = 0; i < count; ++i) {
    const PopupEntry entry = list_.GetAt(i);
    if (entry.key != key) continue;
    if (entry.window && entry.window->IsBusy()) {
      entry.window->StartCloseTimer();  // its call-back dialog is open: try again later
      continue;
    }
    list_.RemoveAt(i);
    // The map is keyed by address. A later window could be allocated at the same one and would
    // otherwise inherit this window's held state and position.
    onScreen_.erase(entry.window);
    if (entry.window) {
      StopWaiting(*entry.window);
      // The request may come from inside the window's own handler: hide it now, destroy and
      // delete it when the event loop runs again.
      entry.window->ShowWindow(SW_HIDE);
      removed_->emplace_back(entry.window);
      // The callback shares ownership of the vector, so it stays valid even if the manager is
      // destroyed before the event loop runs it. Clearing an already empty vector does nothing.
      ui::RunLater([removed = removed_] { removed->clear(); });
    }
    Tile(list_.GetCount());
    return;
  }
}

// Deletes the windows directly, without the delay Remove uses, so it must not be called from
// inside a contact window's own handler.
void CContactPopupManager::DestroyAll() {
  const int count = list_.GetCount();
  for (int i = 0; i < count; ++i) delete list_.GetAt(i).window;
  list_.RemoveAll();
  onScreen_.clear();
  waitingToShow_.clear();
  removed_->clear();
}

// Lays out the first `count` entries and then shows the waiting windows that got no place. With
// four entries, one of them held, three places are worked out around the held window's rectangle.
// The pending mark is cleared first and set again by whatever is refused in this pass.
void CContactPopupManager::Tile(int count) {
  tilePending_ = false;
  // Judges the places by where the pointer is now, not by the last tick, which may be up to 100 ms
  // old.
  LookAtPointer();
  const auto now = InputActivity::Clock::now();
  // The windows given a place by the layout; the others that wait to show come up where they are.
  std::set<const CDlgContactMsg*> laidOut;
  const CRect area = GetDesktopWorkArea(owner_);
  // A single window is not laid out; if it waits, the loop at the end shows it where it stands.
  if (count > 1 && !area.IsRectEmpty()) {
    // The windows keep their size: their dialog units follow the desktop's font, and a fixed
    // pixel size would cut their controls off.
    CRect size(0, 0, kContactWindowWidth, kContactWindowHeight);
    // The first window found sets the size for all places; the constants serve only when no entry
    // has a window.
    for (int i = 0; i < list_.GetCount(); ++i) {
      if (CDlgContactMsg* window = list_.GetAt(i).window) {
        window->GetWindowRect(&size);
        break;
      }
    }
    // The windows the person holds stay; the others are laid out around them.
    std::vector<PopupEntry> others;
    std::vector<TileRect> held;
    for (int i = 0; i < count; ++i) {
      const PopupEntry entry = list_.GetAt(i);
      if (entry.key != 0 && entry.window && HeldByPerson(*entry.window)) {
        held.push_back(RectOf(*entry.window));
      } else {
        others.push_back(entry);
      }
    }
    const std::vector<TileRect> places = TileAroundHeldWindows(
        static_cast<int>(others.size()), held, {area.left, area.top, area.Width(), area.Height()},
        size.Width(), size.Height());
    for (size_t i = 0; i < places.size() && i < others.size(); ++i) {
      const PopupEntry& entry = others[i];
      // Entries without a key or window keep their place but are not moved.
      if (entry.key == 0 || !entry.window) continue;
      laidOut.insert(entry.window);
      PlaceAt(*entry.window, places[i], now);
    }
  }
  // Works on a copy, because ShowNow takes the window out of waitingToShow_ during the loop.
  const std::vector<CDlgContactMsg*> waiting = waitingToShow_;
  for (CDlgContactMsg* window : waiting) {
    // PlaceAt has already shown this window or marked the layout pending. Showing it here would
    // bring it up at its old position instead of its new place.
    if (laidOut.count(window)) continue;
    if (activity_.MayPlace(PlaceOf(RectOf(*window)), false, now)) {
      ShowNow(*window);
    } else {
      tilePending_ = true;
    }
  }
}

// Moves one window to its place and, if it was waiting, shows it there. A refusal changes neither
// the window nor its recorded place, so the next pass tries the same move again.
void CContactPopupManager::PlaceAt(CDlgContactMsg& window, const TileRect& place,
                                   InputActivity::Clock::time_point now) {
  OnScreen& state = onScreen_[&window];
  const bool shown = window.IsWindowVisible();
  const bool waiting = IsWaitingToShow(window);
  // Compares with the last place given, not with the present position, so small shifts by the
  // window manager do not cause another move. A waiting window goes on even when the place is the
  // same, since it still has to be shown.
  if (state.laidOutAt == place && !waiting) return;  // there already, on the screen or off it
  // A window on the screen, or about to come up, goes there only where the person's pointer and
  // hands let it; a hidden one moves unseen.
  if ((shown || waiting) && !activity_.MayPlace(PlaceOf(place), shown, now)) {
    tilePending_ = true;
    return;
  }
  window.MoveWindow(place.left, place.top, place.width, place.height, TRUE);
  state.laidOutAt = place;
  // Reads the position back after the move instead of trusting the requested one, so that
  // HeldByPerson measures from where the window really landed.
  state.placedAt = PositionOf(window);
  if (waiting) ShowNow(window);
}

void CContactPopupManager::ShowNow(CDlgContactMsg& window) {
  StopWaiting(window);
  window.ShowByItselfNow();
  // Showing may shift the frame, so the reference position is taken again, also for a window whose
  // showing is still outstanding.
  if (IsShown(window) || WaitsToShowByItself(window)) Placed(window);
}

bool CContactPopupManager::IsWaitingToShow(const CDlgContactMsg& window) const {
  return std::find(waitingToShow_.begin(), waitingToShow_.end(), &window) != waitingToShow_.end();
}

void CContactPopupManager::StopWaiting(CDlgContactMsg& window) {
  waitingToShow_.erase(std::remove(waitingToShow_.begin(), waitingToShow_.end(), &window),
                       waitingToShow_.end());
}

void CContactPopupManager::LookAtPointer() {
  const wxMouseState pointer = wxGetMouseState();
  activity_.PointerSeen(InputActivity::Clock::now(), pointer.GetX(), pointer.GetY(),
                        pointer.ButtonIsDown(wxMOUSE_BTN_ANY));
}

void CContactPopupManager::Placed(CDlgContactMsg& window) {
  onScreen_[&window].placedAt = PositionOf(window);
}

// Detects a drag by comparing the position with the one recorded at placement. From (100, 100), a
// window at (120, 110) is off by 20 and 10 and is not held; at (130, 100) it is off by 30, above
// the slack of 24, and is held. The mark then stays, even if the window is dragged back. Hidden
// windows and those without a recorded position are not measured.
bool CContactPopupManager::HeldByPerson(CDlgContactMsg& window) {
  OnScreen& state = onScreen_[&window];
  if (!state.held && state.placedAt && IsShown(window)) {
    const auto [x, y] = PositionOf(window);
    state.held = std::abs(x - state.placedAt->first) > kMovedSlack ||
                 std::abs(y - state.placedAt->second) > kMovedSlack;
  }
  return state.held;
}

void CContactPopupManager::HeardPerson(const PersonInput& input) {
  const auto now = InputActivity::Clock::now();
  switch (input.kind) {
    case PersonInput::Kind::Key: activity_.KeyPressed(now); break;
    case PersonInput::Kind::Button:
      // The press is followed by a look at the pointer, so a held button blocks moves at once and
      // not only from the next tick.
      activity_.ButtonPressed(now);
      LookAtPointer();
      break;
    // Returns without a takeover: a pointer merely passing over a window must not pin it.
    case PersonInput::Kind::Pointer: activity_.PointerMoved(now); return;
  }
  TakenOverByPerson(input.topLevel);
}

// A key or a click in a contact window holds it without any drag. Input in the program's other
// windows matches no entry and changes nothing.
void CContactPopupManager::TakenOverByPerson(wxWindow* topLevel) {
  const int count = list_.GetCount();
  for (int i = 0; i < count; ++i) {
    CDlgContactMsg* window = list_.GetAt(i).window;
    if (window && window->GetWx() == topLevel) onScreen_[window].held = true;
  }
}

// The pointer is looked at on each tick, because InputActivity needs to see it move over other
// programs too; the layout runs only while something was refused.
void CContactPopupManager::OnPointerTimer() {
  LookAtPointer();
  if (IsTilePending()) Tile(list_.GetCount());
}

CContactPopupManager* GetPopupManager() {
  return g_popupManager;
}

// A second call keeps the existing manager and its windows and only changes the owner, so there is
// one manager at a time.
CContactPopupManager* CreatePopupManager(CWnd* owner) {
  if (g_popupManager) {
    g_popupManager->SetOwner(owner);
  } else {
    g_popupManager = new CContactPopupManager(owner);
  }
  return g_popupManager;
}

void DestroyPopupManager() {
  delete g_popupManager;
  g_popupManager = nullptr;
}

// --- the call handling's requests ----------------------------------------------------------------

void PopupManagerRequests::ShowDisposition(CallKey key, int code, const std::string& suffix) {
  if (auto* m = GetPopupManager()) m->ShowDisposition(key, code, suffix);
}
void PopupManagerRequests::SetDispositionText(CallKey key, const std::string& text) {
  if (auto* m = GetPopupManager()) m->SetDispositionText(key, text);
}
// Without a manager or a window for the key the answer is false and `text` keeps its value.
bool PopupManagerRequests::GetDisposition(CallKey key, std::string& text) {
  auto* m = GetPopupManager();
  return m && m->GetDisposition(key, text);
}
bool PopupManagerRequests::GetContact(CallKey key, ContactRecord& out) {
  auto* m = GetPopupManager();
  return m && m->GetContact(key, out);
}
void PopupManagerRequests::ShowContact(CallKey key, const ContactRecord& record) {
  if (auto* m = GetPopupManager()) m->ShowContact(key, record);
}
void PopupManagerRequests::SetCallState(CallKey key, int state) {
  if (auto* m = GetPopupManager()) m->SetCallState(key, state);
}
void PopupManagerRequests::SelectGreeting(CallKey key, int greeting) {
  if (auto* m = GetPopupManager()) m->SelectGreeting(key, greeting);
}
void PopupManagerRequests::SetRecording(CallKey key) {
  if (auto* m = GetPopupManager()) m->SetRecording(key);
}
void PopupManagerRequests::SetRecordingFile(CallKey key, const std::string& path) {
  if (auto* m = GetPopupManager()) m->SetRecordingFile(key, path);
}
void PopupManagerRequests::SetProgress(CallKey key, int percent) {
  if (auto* m = GetPopupManager()) m->SetProgress(key, percent);
}
void PopupManagerRequests::SetPlaying(CallKey key, bool playing) {
  if (auto* m = GetPopupManager()) m->SetPlaying(key, playing);
}
void PopupManagerRequests::DropMessage(CallKey key) {
  if (auto* m = GetPopupManager()) m->DropMessage(key);
}
// The window may outlive this call: a busy one stays in the list and only has its close timer
// started.
void PopupManagerRequests::Remove(CallKey key) {
  if (auto* m = GetPopupManager()) m->Remove(key);
}

}  // namespace dialer
