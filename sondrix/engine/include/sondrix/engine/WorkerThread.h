// Worker threads with a start/stop handshake, and progress jobs run on them.
//
// The handshake has no locks: three events and three flags. The controlling thread writes the
// flags before it sets the event that publishes them; the worker polls the stop request.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace sondrix::engine {

class IProgressDialog;

constexpr uint32_t INFINITE = 0xFFFFFFFF;

// An event object: signalled or not, manual-reset or auto-reset.
class CEventHandle {
 public:
  CEventHandle();
  ~CEventHandle();
  CEventHandle(const CEventHandle&) = delete;
  CEventHandle& operator=(const CEventHandle&) = delete;

  // Closes any held event and creates a new one; true when it was created.
  bool Create(bool manualReset, bool initiallySignalled);
  void Close();
  bool IsValid() const { return m_event != nullptr; }

  void Set();
  void Reset();
  // Waits until the event is signalled or `timeoutMs` passed (INFINITE: no limit); true when
  // signalled. An auto-reset event is reset by the wait that sees it.
  bool Wait(uint32_t timeoutMs);

 private:
  struct Event;
  Event* m_event = nullptr;
};

class CWorkerThread {
 public:
  using ThreadFunc = unsigned (*)(void* param);
  enum Priority { PriorityNormal = 0, PriorityTimeCritical = 15 };

  CWorkerThread() = default;
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;
  virtual ~CWorkerThread();

  // Starts a thread running `func(param)` and waits (at most `timeoutMs`) until it is idle in
  // WaitForStart. `priority` PriorityTimeCritical asks for real-time scheduling where the
  // system allows it and runs at normal priority otherwise; `stackSize` 0 = default.
  bool Create(ThreadFunc func, void* param, int priority = PriorityNormal, unsigned stackSize = 0,
              uint32_t timeoutMs = INFINITE);
  // Called by the thread function at the top of its loop: signals idle, waits for a start and
  // signals started. False when the thread is being destroyed (its loop must end).
  bool WaitForStart();
  // Called by the controller: starts the worker's code (true) or asks it to return and waits
  // until it is idle (false). False when a handshake wait timed out; the state stays as it was.
  bool Run(bool start);
  // Stops the worker, ends its loop and joins it (at most the time-out). True without a thread.
  bool Destroy();

  bool IsCreated() const { return m_created; }
  bool IsRunning() const { return m_running; }
  // Polled by the code running on the worker: a set flag asks it to return.
  bool GetStopRequest() const { return m_stopRequest.load(std::memory_order_relaxed); }
  void SetStopRequest(bool stop) { m_stopRequest.store(stop, std::memory_order_relaxed); }
  uint32_t GetTimeout() const { return m_timeoutMs; }

  // Names a thread for debuggers and tools (at most 15 characters are kept).
  static void SetThreadName(pthread_t thread, const char* name);
  pthread_t GetThreadHandle() const { return m_thread; }

 protected:
  // Waits (at most `timeoutMs`) until the worker is idle; true when it is.
  bool WaitForIdleEvent(uint32_t timeoutMs) { return m_idle.Wait(timeoutMs); }

 private:
  struct StartInfo;
  static void* ThreadMain(void* info);

  pthread_t m_thread{};
  bool m_created = false;
  uint32_t m_timeoutMs = INFINITE;
  std::atomic<bool> m_stopRequest{true};
  std::atomic<bool> m_kill{false};
  bool m_running = false;
  CEventHandle m_start;
  CEventHandle m_started;
  CEventHandle m_idle;
};

// Runs one job on a worker thread while the user-interface thread shows a progress dialog,
// keeps the program's windows alive and lets the user cancel.
class CProgressWorker : public CWorkerThread {
 public:
  // A job: before each unit it stores the unit's index with SetPos and returns false at once
  // when GetStopRequest() is set; it may set the range first (default 0..100); it returns true
  // when done and may throw CWaveFileException to report an error.
  using JobFunc = bool (*)(CProgressWorker* worker, void* record);

  CProgressWorker() = default;
  ~CProgressWorker() override;

  // Runs `job(this, record)` to its end. `message` (may be null) is shown in the dialog.
  // Answers the job's result: false after a cancel (IsCancelled() tells) or an error, which
  // has been shown to the user once. Throws CResourceException when the thread or the dialog
  // cannot be created.
  bool Run(JobFunc job, void* record, const char* message = nullptr);
  // The same for any callable taking (CProgressWorker&) and returning bool.
  template <class F>
  bool RunJob(F&& job, const char* message = nullptr) {
    auto call = [](CProgressWorker* worker, void* record) {
      return (*static_cast<std::remove_reference_t<F>*>(record))(*worker);
    };
    return Run(call, &job, message);
  }

  void SetPos(int32_t pos) { m_pos.store(pos, std::memory_order_relaxed); }
  void SetRange(int32_t start, int32_t end) {
    m_rangeStart.store(start, std::memory_order_relaxed);
    m_rangeEnd.store(end, std::memory_order_relaxed);
  }
  int32_t GetPos() const { return m_pos.load(std::memory_order_relaxed); }
  int32_t GetRangeStart() const { return m_rangeStart.load(std::memory_order_relaxed); }
  int32_t GetRangeEnd() const { return m_rangeEnd.load(std::memory_order_relaxed); }
  bool IsCancelled() const { return m_cancelled; }
  bool GetResult() const { return m_result.load(); }

 private:
  static unsigned ThreadProc(void* param);
  bool WaitForIdle(IProgressDialog& dialog, uint32_t limitMs);

  JobFunc m_job = nullptr;
  void* m_record = nullptr;
  std::atomic<int32_t> m_pos{0};
  std::atomic<int32_t> m_rangeStart{0};
  std::atomic<int32_t> m_rangeEnd{100};
  std::atomic<bool> m_result{true};
  bool m_cancelled = false;
  // The text of an error thrown by the job; shown by the controlling thread after the job.
  std::string m_jobError;
};

}  // namespace sondrix::engine
