// The window registry: named window handles, so that code running on the SIP stack's threads
// (DTMF digits, the tone decoder, the speech library's results) can reach the call-session
// controller's hidden window, registered as "WND001". And the two waiting queues of calls that
// wait for a free agent, one for transfers and one for distributions.
#pragma once

#include <string>

#include "dialer/foundation/locked_list.h"
#include "dialer/foundation/locked_queues.h"
#include "platform/messages.h"

namespace dialer::controller {

struct NamedWindow {
  std::string name;
  platform::HWND window = 0;
  bool operator==(const NamedWindow&) const = default;
};

// Names are compared without regard to case; the first registration of a name wins.
class WindowRegistry : public foundation::CLockedPairList<NamedWindow> {
 public:
  void Register(const std::string& name, platform::HWND window);
  // Removes the pair of this name and window, so that the name falls to the next registration
  // (a window that is about to be destroyed must not keep its name).
  void Unregister(const std::string& name, platform::HWND window);
  // The handle of the first pair whose name matches; 0 when none.
  platform::HWND Find(const std::string& name) const;
  // A copy of the pair at the index; an empty pair outside the registry.
  NamedWindow GetAt(int index) const;
};

inline constexpr const char* kControllerWindowName = "WND001";

// The registry, created empty on first use; it lives until the process ends.
WindowRegistry* GetWindowRegistry();

// The waiting queues, created empty on first use; they hold call ids (CallId), each at most once.
foundation::CLockedPtrList* GetTransferQueue();
foundation::CLockedPtrList* GetDistributionQueue();
void DestroyTransferQueue();
void DestroyDistributionQueue();

}  // namespace dialer::controller
