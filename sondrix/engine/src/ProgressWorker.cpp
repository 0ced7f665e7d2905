/*
 * Runs a job on a worker thread while the calling thread keeps a progress dialog responsive. Run
 * stores the job, starts the thread and then alternates between short waits and dialog updates
 * until the job ends, fails or is cancelled. ThreadProc carries the outcome back through m_result
 * and m_jobError, which Run turns into its return value and a message box.
 */
#include <chrono>
#include <cmath>
#include <new>

#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/WorkerThread.h"

namespace sondrix::engine {

namespace {
// How often the waiting user-interface thread lets the progress dialog handle input.
constexpr uint32_t kPumpSliceMs = 10;
constexpr uint32_t kPollMs = 100;
}  // namespace

CProgressWorker::~CProgressWorker() {
  Destroy();
}

// Exceptions stop here and become a false result. A CUserException leaves m_jobError empty, so
// that failure shows no message box.
unsigned CProgressWorker::ThreadProc(void* param) {
  auto* worker = static_cast<CProgressWorker*>(param);
  while (worker->WaitForStart()) {
    bool result = false;
    try {
      result = worker->m_job(worker, worker->m_record);
    } catch (const CUserException&) {
      result = false;
    } catch (const CException& e) {
      worker->m_jobError = e.GetErrorMessage();
    } catch (const std::bad_alloc&) {
      worker->m_jobError = CMemoryException().GetErrorMessage();
    } catch (const std::exception& e) {
      worker->m_jobError = e.what();
    }
    worker->m_result = result;
  }
  return 0;
}

// False means either that the limit passed or that the user cancelled, so the caller has to ask
// the dialog which. A limit of 100 ms is waited out in slices of at most 10 ms, with messages
// pumped after each.
bool CProgressWorker::WaitForIdle(IProgressDialog& dialog, uint32_t limitMs) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto spent = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - start)
                                                 .count());
    const uint32_t left = spent >= limitMs ? 0 : limitMs - spent;
    if (WaitForIdleEvent(left < kPumpSliceMs ? left : kPumpSliceMs)) return true;
    dialog.PumpMessages();
    if (dialog.IsCanceled()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count() >= limitMs)
      return false;
  }
}

bool CProgressWorker::Run(JobFunc job, void* record, const char* message) {
  m_job = job;
  m_record = record;
  // Starts as true so that a false seen while polling can only come from a finished, failed job.
  m_result = true;
  m_cancelled = false;
  m_jobError.clear();

  if (!Create(&ThreadProc, this, PriorityNormal, 0, INFINITE) || !CWorkerThread::Run(true))
    throw CResourceException();

  std::unique_ptr<IProgressDialog> dialog = GetEngineHost().CreateProgressDialog();
  if (!dialog) throw CResourceException();
  if (message) dialog->SetMessage(message);

  if (!WaitForIdle(*dialog, kPollMs)) {
    int lastPercent = 0;
    bool finished = false;
    while (!dialog->IsCanceled()) {
      if (!m_result) {
        finished = true;
        break;
      }
      const int32_t lower = GetRangeStart();
      const int32_t upper = GetRangeEnd();
      // An empty range would divide by zero. With range 0 to 4000 and position 1000 the dialog
      // gets 25.
      if (upper != lower) {
        const double fraction =
            (static_cast<double>(GetPos()) - lower) / (static_cast<double>(upper) - lower);
        const int percent = static_cast<int>(std::nearbyint(fraction * 100));
        if (percent != lastPercent) {
          dialog->SetPos(percent);
          lastPercent = percent;
        }
      }
      if (WaitForIdle(*dialog, kPollMs)) {
        finished = true;
        break;
      }
    }
    if (!finished) m_cancelled = true;
  }
  dialog.reset();

  const bool destroyed = Destroy();
  if (!m_jobError.empty()) GetEngineHost().MessageBox(m_jobError, IEngineHost::MB_OK);
  return destroyed && m_result;
}

}  // namespace sondrix::engine
