/*
 * Keeps the current host in an atomic pointer; until one is set, or after null is set, callers get
 * a built-in headless host.
 */
#include "sondrix/engine/EngineHost.h"

#include <atomic>

#include "sondrix/engine/HeadlessHost.h"

namespace sondrix::engine {

namespace {

CHeadlessHost g_headlessHost;
std::atomic<IEngineHost*> g_host{nullptr};

}  // namespace

IEngineHost& GetEngineHost() {
  IEngineHost* host = g_host.load();
  return host ? *host : g_headlessHost;
}

// The host is stored as a bare pointer and not owned here, so it must outlive its use.
void SetEngineHost(IEngineHost* host) {
  g_host.store(host);
}

}  // namespace sondrix::engine
