#include "modal_input.h"

#include "modal_stacking.h"
#include "toolkit_calls.h"
#include "ui/dialog.h"
#include "ui/frame.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace ui::detail {

namespace {

// The top-level window at the end of the window's chain of owners (a top-level window's parent
// is its owner); null for none.
wxWindow* FirstOwnerOf(wxWindow* window) {
  wxWindow* first = nullptr;
  for (wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr; top;
       top = top->GetParent() ? wxGetTopLevelParent(top->GetParent()) : nullptr)
    first = top;
  return first;
}

// Hears of every modal dialog as it opens and as it ends (wx calls its hooks around each modal
// run, the toolkit's file chooser's included), puts each window that stands on its own out of
// the reach of the dialogs' grab while every open dialog belongs to another window, and keeps the
// newest dialog above the program's windows.
class ModalDialogWatch : public wxModalDialogHook {
 public:
  ModalDialogWatch() { Register(); }

  void Add(wxTopLevelWindow* window) {
    m_standing.push_back({window, false});
    Update();
  }

  void After(std::function<void()> call) {
    if (m_open.empty()) {
      call();
      return;
    }
    m_waiting.push_back(std::move(call));
  }

 protected:
  int Enter(wxDialog* dialog) override {
    // The owner the toolkit gives the dialog: its own, else the program's top window.
    m_open.push_back({dialog, FirstOwnerOf(dialog->GetParentForModalDialog())});
    Update();
    return wxID_NONE;
  }

  void Exit(wxDialog* dialog) override {
    const auto last = std::find_if(m_open.rbegin(), m_open.rend(),
                                   [dialog](const Open& open) { return open.dialog == dialog; });
    if (last != m_open.rend()) m_open.erase(std::next(last).base());
    Update();
    // The dialog is still on its way out: what waits runs once the loop below it runs again.
    if (m_open.empty() && !m_waiting.empty()) ui::RunLater([this] { RunWaiting(); });
  }

 private:
  struct Open {
    wxWeakRef<wxDialog> dialog;
    wxWeakRef<wxWindow> firstOwner;  // null: none, and then it blocks every window
  };
  struct Standing {
    wxWeakRef<wxTopLevelWindow> window;
    bool apart;
    wxWeakRef<wxWindow> owner;  // the owner the window manager knows it by meanwhile
  };

  void Update() {
    m_open.erase(
        std::remove_if(m_open.begin(), m_open.end(), [](const Open& open) { return !open.dialog; }),
        m_open.end());
    m_standing.erase(std::remove_if(m_standing.begin(), m_standing.end(),
                                    [](const Standing& s) { return !s.window; }),
                     m_standing.end());
    for (Standing& standing : m_standing) {
      const bool apart =
          !m_open.empty() && std::none_of(m_open.begin(), m_open.end(), [&](const Open& open) {
            return !open.firstOwner || open.firstOwner.get() == standing.window.get();
          });
      if (apart != standing.apart && ui::toolkit::SetInputApart(standing.window, apart))
        standing.apart = apart;
      // Meanwhile the window manager knows it as a window of the dialogs' owner, which it stacks
      // under the owner's dialogs. Without an owner it stood above every window of the program
      // (the window manager keeps a dialog without an owner so), the dialogs included. A window
      // kept above every window stays as it is.
      wxWindow* owner = apart && !standing.window->HasFlag(wxSTAY_ON_TOP)
                            ? m_open.back().firstOwner.get()
                            : nullptr;
      if (owner != standing.owner.get() &&
          ui::toolkit::SetOwnerForWindowManager(standing.window, owner))
        standing.owner = owner;
    }
    KeepAboveOwnWindows(m_open.empty() ? nullptr : m_open.back().dialog.get());
  }

  void RunWaiting() {
    while (m_open.empty() && !m_waiting.empty()) {
      std::function<void()> call = std::move(m_waiting.front());
      m_waiting.erase(m_waiting.begin());
      call();
    }
  }

  std::vector<Open> m_open;  // the open modal dialogs, the newest last
  std::vector<Standing> m_standing;
  std::vector<std::function<void()>> m_waiting;
};

ModalDialogWatch& Watch() {
  static ModalDialogWatch* watch = new ModalDialogWatch;  // never destroyed: wx's hooks keep it
  return *watch;
}

}  // namespace

void WatchModalDialogs() {
  Watch();
}

void StandsOnItsOwn(wxTopLevelWindow* window) {
  Watch().Add(window);
}

}  // namespace ui::detail

namespace ui {

void AfterModalDialogs(std::function<void()> call) {
  detail::Watch().After(std::move(call));
}

}  // namespace ui
