/*
 * Runs a caller's function on a pthread that can be started and stopped repeatedly, using three
 * events as a handshake. Create returns once the thread has parked itself in WaitForStart;
 * Run(true) wakes it and waits for its acknowledgement, and Run(false) raises the stop request and
 * waits until it parks again. The thread function has to poll the stop request, go back to
 * WaitForStart after each run, and return when that gives false, which is how Destroy ends it.
 */
#include "sondrix/engine/WorkerThread.h"

#include <sched.h>

#include <cerrno>
#include <ctime>
#include <new>

namespace sondrix::engine {

// Carries the function and its argument to the new thread, which frees it; Create frees it only if
// no thread was started.
struct CWorkerThread::StartInfo {
  ThreadFunc func;
  void* param;
};

void* CWorkerThread::ThreadMain(void* info) {
  StartInfo start = *static_cast<StartInfo*>(info);
  delete static_cast<StartInfo*>(info);
  start.func(start.param);
  return nullptr;
}

CWorkerThread::~CWorkerThread() {
  Destroy();
  m_start.Close();
  m_started.Close();
  m_idle.Close();
}

bool CWorkerThread::Create(ThreadFunc func, void* param, int priority, unsigned stackSize,
                           uint32_t timeoutMs) {
  m_timeoutMs = timeoutMs;
  if (!m_start.Create(true, false) || !m_started.Create(true, false) || !m_idle.Create(true, false))
    return false;
  m_stopRequest = true;
  m_kill = false;

  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  if (stackSize) pthread_attr_setstacksize(&attr, stackSize);
  auto* info = new (std::nothrow) StartInfo{func, param};
  const int err = info ? pthread_create(&m_thread, &attr, &ThreadMain, info) : ENOMEM;
  pthread_attr_destroy(&attr);
  if (err != 0) {
    delete info;
    return false;
  }
  m_created = true;
  if (priority >= PriorityTimeCritical) {
    // Real-time scheduling needs a privilege most users lack; without it the thread simply
    // keeps the normal priority.
    sched_param sp{};
    sp.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(m_thread, SCHED_FIFO, &sp);
  }
  return m_idle.Wait(m_timeoutMs);
}

bool CWorkerThread::WaitForStart() {
  m_idle.Set();
  m_start.Wait(INFINITE);
  // Idle is cleared before m_started is set, so a Run(false) soon after the start cannot mistake
  // the old idle signal for the end of the new run.
  m_idle.Reset();
  m_start.Reset();
  m_started.Set();
  return !m_kill;
}

bool CWorkerThread::Run(bool start) {
  if (start == m_running) return true;
  if (start) {
    m_stopRequest = false;
    m_started.Reset();
    m_start.Set();
    if (!m_started.Wait(m_timeoutMs)) return false;
  } else {
    m_stopRequest = true;
    if (!m_idle.Wait(m_timeoutMs)) return false;
  }
  m_running = start;
  return true;
}

bool CWorkerThread::Destroy() {
  if (!m_created) return true;
  Run(false);
  m_kill = true;
  m_start.Set();
  if (m_timeoutMs == INFINITE) {
    pthread_join(m_thread, nullptr);
  } else {
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += m_timeoutMs / 1000;
    // The join takes an absolute time with nanoseconds below one second, hence the carry: 1500 ms
    // added to 700000000 ns gives 1200000000, which becomes one more second and 200000000 ns.
    deadline.tv_nsec += static_cast<long>(m_timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
    if (pthread_timedjoin_np(m_thread, nullptr, &deadline) != 0) return false;
  }
  m_created = false;
  m_running = false;
  return true;
}

void CWorkerThread::SetThreadName(pthread_t thread, const char* name) {
  // Linux accepts at most 16 bytes including the terminator and rejects longer names, so the name
  // is cut to 15 characters.
  char shortName[16] = {};
  for (size_t i = 0; i < sizeof shortName - 1 && name[i]; ++i) shortName[i] = name[i];
  pthread_setname_np(thread, shortName);
}

}  // namespace sondrix::engine
