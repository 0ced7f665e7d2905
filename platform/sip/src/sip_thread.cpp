#include "sip_thread.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <optional>

#include "platform/messages.h"
#include "pj/types.hpp"
#include "re_wrap.h"

namespace pj::detail {

namespace {
struct Task {
  std::function<void()> fn;
};
}  // namespace

SipThread::~SipThread() {
  if (thread_.joinable()) Stop({});
}

void SipThread::Start() {
  if (thread_.joinable()) return;
  std::promise<int> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, &ready] { Main([&ready](int err) { ready.set_value(err); }); });
  int err = started.get();
  if (err) {
    thread_.join();
    throw Error(err, "Endpoint::libCreate()",
                std::string("SIP thread failed: ") + std::strerror(err));
  }
}

void SipThread::Main(std::function<void(int)> ready) {
  pthread_setname_np(pthread_self(), "sip");
  // A TCP or TLS peer that goes away must fail the write on its connection with EPIPE, not end
  // the program with SIGPIPE (the signal goes to the thread that writes, and this one writes).
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  // The SIP thread: every libre object of the layer lives and dies here.
  id_ = std::this_thread::get_id();
  int err = libre_init();
  if (!err) err = mqueue_alloc(&mq_, &SipThread::OnMessage, this);
  if (err) {
    if (mq_) mq_ = static_cast<struct mqueue*>(mem_deref(mq_));
    libre_close();
    ready(err);
    return;
  }
  ready(0);
  re_main(nullptr);
  mq_ = static_cast<struct mqueue*>(mem_deref(mq_));
  libre_close();
}

void SipThread::OnMessage(int id, void* data, void* arg) {
  (void)id;
  (void)arg;
  std::unique_ptr<Task> task(static_cast<Task*>(data));
  if (task && task->fn) task->fn();
}

void SipThread::Post(std::function<void()> fn) {
  if (!mq_) return;
  auto* task = new Task{std::move(fn)};
  if (mqueue_push(mq_, 0, task)) delete task;
}

void SipThread::Call(const std::function<void()>& fn) {
  if (OnThread()) {
    fn();
    return;
  }
  if (!thread_.joinable()) throw Error(PJ_EINVALIDOP, "SIP layer", "the library is not running");
  // The layer's own errors travel back as copies: the thrown object then lives and dies on the
  // SIP thread, and no reference count inside the (uninstrumented) C++ runtime is shared between
  // the threads, which ThreadSanitizer would see as a race on the object's memory.
  std::optional<Error> error;
  std::promise<void> done;
  auto finished = done.get_future();
  Post([&fn, &done, &error] {
    try {
      fn();
      done.set_value();
    } catch (const Error& e) {
      error.emplace(e);
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  // The caller may be the user-interface thread while the SIP thread waits for it (a message box
  // that needs an answer): handling what other threads send to the caller keeps both going.
  while (finished.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    platform::HandleSentMessages();
  finished.get();
  if (error) throw *error;
}

void SipThread::Stop(std::function<void()> last) {
  if (!thread_.joinable()) return;
  if (OnThread()) throw Error(PJ_EINVALIDOP, "SIP layer", "the SIP thread cannot stop itself");
  Post([last = std::move(last)] {
    if (last) last();
    re_cancel();
  });
  thread_.join();
  id_ = {};
}

}  // namespace pj::detail
