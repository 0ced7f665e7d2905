// CContactPopupManager: owns the contact windows, at most one per CallKey. The main window and its
// call handling never hold a contact window: they address it through the manager by key, and the
// manager forwards each request to the window of that key (key 0, where allowed, means every
// window). It creates a window the first time a key is shown, lays the shown windows out on the
// desktop, and destroys them one by one when their call is over or all together at the end.
// User-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dialer/app/contact_windows.h"
#include "dialer/app/input_activity.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer/windows/PersonInputWatch.h"
#include "dialer/windows/popup_tile_layout.h"
#include "platform/messages.h"

class CWnd;
class wxWindow;

namespace dialer {

// Who opens a contact window: the calls (a number dialled, a call answered or judged), or the
// person (View/Edit from the grid). A window that opens by itself shows by the rule of
// show_by_itself_rule.h: it comes up without the keyboard, and takes the person's keys once the
// person brings it forward (a click into it, its title bar, Alt+Tab, a task list); the person's
// opening brings the window to the front with the keyboard.
enum class WindowOpening { ByItself, ForPerson };

// One entry of the popup list.
struct PopupEntry {
  foundation::CallKey key = 0;
  CDlgContactMsg* window = nullptr;
};

// The manager's list: each operation takes the lock for its own duration only.
class PopupList {
 public:
  void Append(PopupEntry entry);
  // The entry at the index; an empty entry (key 0, no window) outside the list.
  PopupEntry GetAt(int index) const;
  // An index outside the list is ignored.
  void RemoveAt(int index);
  void RemoveAll();
  int GetCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<PopupEntry> entries_;
};

class CContactPopupManager : public ContactWindows {
 public:
  explicit CContactPopupManager(CWnd* owner);
  ~CContactPopupManager() override;

  void SetOwner(CWnd* owner) { owner_ = owner; }
  // What each new contact window gets (the dial pad's outputs, the sound player...). `remove` is
  // always the manager's own Remove.
  void SetServices(ContactWindowServices services) { services_ = std::move(services); }

  // Shows (or, without `show`, only loads) the key's contact; a new window is created the first
  // time, and shown windows are tiled again (see Tile). A window that shows by itself comes up
  // once no pointer in use is where it goes; the person's own opening comes up at once.
  void ShowContact(foundation::CallKey key, const foundation::ContactRecord& record, bool show,
                   bool withDisposition, WindowOpening opening);
  void BringToFront(foundation::CallKey key);
  bool HasPopup(foundation::CallKey key) const;
  void MarkSaved(foundation::CallKey key);
  bool TakeEdits(foundation::CallKey key, foundation::ContactRecord& out);
  void StartCloseTimer(foundation::CallKey key);
  void RefreshGreetings();
  void RefreshDispositions();
  // Destroys every window at once (the main window is going).
  void DestroyAll();
  // Lays the first `count` windows out on the desktop and shows those that wait to show by
  // themselves. A window the person has moved, clicked or typed into keeps its place, and the
  // others are laid out around it. By the rules of InputActivity: no window comes up or moves
  // under the pointer while it is in use, none while a button is held down, and while a
  // person's hands are at work in the program's windows, the windows on the screen stay. What
  // waits is tried again ten times a second.
  void Tile(int count);
  // Some window waits to move or to come up.
  bool IsTilePending() const { return tilePending_ || !waitingToShow_.empty(); }
  // What the person does in the program's windows (fed by the program's watch of their input).
  InputActivity& Activity() { return activity_; }
  int GetCount() const { return list_.GetCount(); }
  CDlgContactMsg* FindWindow(foundation::CallKey key) const;

  // ContactWindows: the call handling's requests.
  void ShowDisposition(foundation::CallKey key, int code, const std::string& suffix) override;
  void SetDispositionText(foundation::CallKey key, const std::string& text) override;
  bool GetDisposition(foundation::CallKey key, std::string& text) override;
  bool GetContact(foundation::CallKey key, foundation::ContactRecord& out) override;
  // A call was answered: the contact's window, shown unless the settings hide it.
  void ShowContact(foundation::CallKey key, const foundation::ContactRecord& record) override;
  void SetCallState(foundation::CallKey key, int state) override;
  void SelectGreeting(foundation::CallKey key, int greeting) override;
  void SetRecording(foundation::CallKey key) override;
  void SetRecordingFile(foundation::CallKey key, const std::string& path) override;
  void SetProgress(foundation::CallKey key, int percent) override;
  void SetPlaying(foundation::CallKey key, bool playing) override;
  void DropMessage(foundation::CallKey key) override;
  // Removes the key's window. A window whose call-back dialog is open stays and is tried again
  // three seconds later. The window is deleted once the current message handler has returned,
  // so a window may ask for its own removal from its timer.
  void Remove(foundation::CallKey key) override;

 private:
  // Calls fn on the window of every entry with the key (every window for key 0 when allowed).
  void ForEach(foundation::CallKey key, bool zeroMeansAll,
               const std::function<void(CDlgContactMsg&)>& fn);
  void OnPointerTimer();
  void LookAtPointer();

  // What the manager knows of a window on the screen: the position it last gave the window (a
  // different one means the person moved it), and whether the person has taken the window over.
  struct OnScreen {
    std::optional<std::pair<int, int>> placedAt;
    std::optional<TileRect> laidOutAt;  // the layout's place it was last given
    bool held = false;
  };
  // Moves the window to its place in the layout, and shows it there when it waits to show; or
  // leaves both for later, when the person's pointer or hands are in the way.
  void PlaceAt(CDlgContactMsg& window, const TileRect& place, InputActivity::Clock::time_point now);
  // A window that waits to show by itself comes up now, where it is.
  void ShowNow(CDlgContactMsg& window);
  bool IsWaitingToShow(const CDlgContactMsg& window) const;
  void StopWaiting(CDlgContactMsg& window);
  // The window is now shown (or waits to show) or moved at the position it has.
  void Placed(CDlgContactMsg& window);
  // The person has moved the window, clicked or typed into it.
  bool HeldByPerson(CDlgContactMsg& window);
  // The person's input in the program's windows: it tells when the person's hands rest, and a
  // contact window that takes a key or a click is the person's from then on.
  void HeardPerson(const PersonInput& input);
  void TakenOverByPerson(wxWindow* topLevel);

  CWnd* owner_;
  ContactWindowServices services_;
  PopupList list_;
  InputActivity activity_;
  std::unique_ptr<PersonInputListener> listener_;
  std::map<const CDlgContactMsg*, OnScreen> onScreen_;
  // The windows whose show by themselves waits for the pointer, in the order they asked.
  std::vector<CDlgContactMsg*> waitingToShow_;
  // The tiling that waits for the person's pointer or hands, and the timer that looks.
  bool tilePending_ = false;
  platform::HWND tileTimerWindow_ = 0;
  // Removed windows wait here until the event loop runs again.
  std::shared_ptr<std::vector<std::unique_ptr<CDlgContactMsg>>> removed_;
};

CContactPopupManager* GetPopupManager();
CContactPopupManager* CreatePopupManager(CWnd* owner);
void DestroyPopupManager();

// The call handling's ContactWindows: the popup manager while it exists, else nothing.
class PopupManagerRequests : public ContactWindows {
 public:
  void ShowDisposition(foundation::CallKey key, int code, const std::string& suffix) override;
  void SetDispositionText(foundation::CallKey key, const std::string& text) override;
  bool GetDisposition(foundation::CallKey key, std::string& text) override;
  bool GetContact(foundation::CallKey key, foundation::ContactRecord& out) override;
  void ShowContact(foundation::CallKey key, const foundation::ContactRecord& record) override;
  void SetCallState(foundation::CallKey key, int state) override;
  void SelectGreeting(foundation::CallKey key, int greeting) override;
  void SetRecording(foundation::CallKey key) override;
  void SetRecordingFile(foundation::CallKey key, const std::string& path) override;
  void SetProgress(foundation::CallKey key, int percent) override;
  void SetPlaying(foundation::CallKey key, bool playing) override;
  void DropMessage(foundation::CallKey key) override;
  void Remove(foundation::CallKey key) override;
};

}  // namespace dialer
