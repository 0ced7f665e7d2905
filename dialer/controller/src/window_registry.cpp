/*
 * Maps window names to handles and hands out process-wide objects: one registry plus a transfer
 * and a distribution queue, each created on first request under a shared lock. The queues can be
 * destroyed and are then made anew on the next request.
 */
#include "dialer/controller/window_registry.h"

#include <memory>
#include <mutex>

#include "platform/text.h"

using namespace foundation;

namespace dialer::controller {

void WindowRegistry::Register(const std::string& name, platform::HWND window) {
  Append(NamedWindow{name, window});
}

void WindowRegistry::Unregister(const std::string& name, platform::HWND window) {
  // Both must match, so a closing window cannot remove the entry of a newer one registered under
  // the same name.
  RemoveFirst([&](const NamedWindow& w) {
    return w.window == window && platform::EqualsNoCase(w.name, name);
  });
}

platform::HWND WindowRegistry::Find(const std::string& name) const {
  NamedWindow found;
  // Case is ignored, so "WND001" finds "wnd001"; with duplicates the first match wins, and 0 means
  // none.
  if (FindFirst([&](const NamedWindow& w) { return platform::EqualsNoCase(w.name, name); }, found))
    return found.window;
  return 0;
}

NamedWindow WindowRegistry::GetAt(int index) const {
  NamedWindow out;
  // Qualified because the one-argument GetAt here hides the base overload.
  LockedList<NamedWindow>::GetAt(index, out);
  return out;
}

namespace {
std::mutex g_lock;
WindowRegistry* g_registry =
    nullptr;  // never deleted: handles are looked up until the process ends
std::unique_ptr<CLockedPtrList> g_transferQueue;
std::unique_ptr<CLockedPtrList> g_distributionQueue;
}  // namespace

WindowRegistry* GetWindowRegistry() {
  std::lock_guard hold(g_lock);
  if (!g_registry) g_registry = new WindowRegistry();
  return g_registry;
}

CLockedPtrList* GetTransferQueue() {
  std::lock_guard hold(g_lock);
  if (!g_transferQueue) g_transferQueue = std::make_unique<CLockedPtrList>();
  // Ownership stays here: the pointer dangles once DestroyTransferQueue has run, so fetch it again
  // rather than keeping it.
  return g_transferQueue.get();
}

CLockedPtrList* GetDistributionQueue() {
  std::lock_guard hold(g_lock);
  if (!g_distributionQueue) g_distributionQueue = std::make_unique<CLockedPtrList>();
  return g_distributionQueue.get();
}

void DestroyTransferQueue() {
  std::lock_guard hold(g_lock);
  g_transferQueue.reset();
}

void DestroyDistributionQueue() {
  std::lock_guard hold(g_lock);
  g_distributionQueue.reset();
}

}  // namespace dialer::controller
