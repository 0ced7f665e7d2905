#include "owner_on_screen.h"

#include "toolkit_calls.h"

#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <chrono>
#include <memory>

namespace ui::detail {

wxWindow* OwnerNotOnScreenYet(wxTopLevelWindow* window) {
  wxWindow* parent = window->GetParent();
  wxWindow* owner = parent ? wxGetTopLevelParent(parent) : nullptr;
  return owner && owner->IsShown() && !ui::toolkit::IsMapped(owner) ? owner : nullptr;
}

void WaitForOwnerOnScreen(wxTopLevelWindow* window) {
  wxWindow* owner = OwnerNotOnScreenYet(window);
  if (!owner) return;
  auto onScreen = std::make_shared<bool>(false);
  if (!ui::toolkit::WhenMapped(owner, [onScreen] { *onScreen = true; })) return;
  // A window manager that never maps the owner would keep the window from showing at all: after
  // a while it is shown all the same.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const wxWeakRef<wxWindow> watched(owner);
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  while (!*onScreen && watched && watched->IsShown() && std::chrono::steady_clock::now() < giveUp)
    loop.DispatchTimeout(50);
}

}  // namespace ui::detail
