/*
 * Builds a waitable event from a flag, a mutex and a condition variable. Create must succeed
 * before Set, Reset or Wait, which use the event without a null check, and no thread may still be
 * using it when Close deletes it.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "sondrix/engine/WorkerThread.h"

namespace sondrix::engine {

struct CEventHandle::Event {
  std::mutex mutex;
  std::condition_variable cond;
  bool signalled = false;
  bool manualReset = true;
};

CEventHandle::CEventHandle() = default;

CEventHandle::~CEventHandle() {
  Close();
}

bool CEventHandle::Create(bool manualReset, bool initiallySignalled) {
  Close();
  m_event = new (std::nothrow) Event;
  if (!m_event) return false;
  m_event->manualReset = manualReset;
  m_event->signalled = initiallySignalled;
  return true;
}

void CEventHandle::Close() {
  delete m_event;
  m_event = nullptr;
}

void CEventHandle::Set() {
  {
    // Changing the flag under the mutex keeps a waiter from missing the signal between its test
    // and its sleep.
    std::lock_guard lock(m_event->mutex);
    m_event->signalled = true;
  }
  m_event->cond.notify_all();
}

void CEventHandle::Reset() {
  std::lock_guard lock(m_event->mutex);
  m_event->signalled = false;
}

bool CEventHandle::Wait(uint32_t timeoutMs) {
  std::unique_lock lock(m_event->mutex);
  auto ready = [this] { return m_event->signalled; };
  if (timeoutMs == INFINITE)
    m_event->cond.wait(lock, ready);
  else if (!m_event->cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
    return false;
  // Clearing the flag while the lock is still held lets one waiter through per signal, though Set
  // wakes them all.
  if (!m_event->manualReset) m_event->signalled = false;
  return true;
}

}  // namespace sondrix::engine
