// The SIP thread: owns every libre object and runs libre's event loop (re_main). Other threads
// hand it work through a libre message queue.
#pragma once

#include <functional>
#include <thread>

struct mqueue;

namespace pj::detail {

class SipThread {
 public:
  SipThread() = default;
  SipThread(const SipThread&) = delete;
  SipThread& operator=(const SipThread&) = delete;
  ~SipThread();

  // Starts the thread and waits until its loop is ready; throws pj::Error on failure.
  void Start();
  // Runs `last` on the thread, leaves the loop and joins. Nothing after this runs there.
  void Stop(std::function<void()> last);
  bool Running() const { return thread_.joinable(); }
  bool OnThread() const { return std::this_thread::get_id() == id_; }

  // Runs `fn` on the SIP thread and waits for it; exceptions travel back to the caller.
  // Called on the SIP thread itself, `fn` runs inline.
  void Call(const std::function<void()>& fn);
  // Queues `fn` to run on the SIP thread later (also from the SIP thread itself).
  void Post(std::function<void()> fn);

 private:
  static void OnMessage(int id, void* data, void* arg);
  void Main(std::function<void(int)> ready);

  std::thread thread_;
  std::thread::id id_;
  struct mqueue* mq_ = nullptr;
};

}  // namespace pj::detail
