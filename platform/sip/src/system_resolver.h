// Host names looked up through the system's resolver (getaddrinfo: the hosts file and the other
// sources nsswitch.conf names), for the names the SIP layer's name servers do not know. A lookup
// may block for seconds, so each runs on a worker thread of its own ("sip-resolve") and never on
// the SIP thread; its answer is handed to the SIP thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "re_wrap.h"

namespace pj::detail {

class SipThread;

class SystemResolver {
 public:
  struct Answer {
    std::vector<sa> addresses;  // in the resolver's order of preference; empty when none
    std::string error;          // why there is none (the resolver's words)
  };

  explicit SystemResolver(SipThread& thread);
  // Answers still under way are dropped; their threads end on their own once the resolver
  // returns.
  ~SystemResolver();
  SystemResolver(const SystemResolver&) = delete;
  SystemResolver& operator=(const SystemResolver&) = delete;

  // Looks `host` up and runs `done` with the answer on the SIP thread (never inside this call).
  void Resolve(const std::string& host, std::function<void(const Answer&)> done);

 private:
  // Where worker threads post their answers; the thread is cleared when the resolver goes.
  struct Gate {
    explicit Gate(SipThread* t) : thread(t) {}
    std::mutex mutex;
    SipThread* thread;
  };
  std::shared_ptr<Gate> gate_;
};

}  // namespace pj::detail
