// Hears the ICMP "unreachable" answers to what the SIP UDP transport sent. A UDP socket learns of
// them only with IP_RECVERR set, and then keeps them in its error queue; this watch drains that
// queue on the SIP thread and reports each destination, so that a request to a closed port fails
// at once instead of after its transaction's time-out.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "re_wrap.h"

namespace pj::detail {

class UnreachableWatch {
 public:
  // Called on the SIP thread with the destination that was unreachable and the errno it stands
  // for (ECONNREFUSED for a closed port, EHOSTUNREACH, ENETUNREACH).
  using Handler = std::function<void(const sa& destination, int err)>;

  explicit UnreachableWatch(Handler handler);  // SIP thread; throws pj::Error
  ~UnreachableWatch();
  UnreachableWatch(const UnreachableWatch&) = delete;
  UnreachableWatch& operator=(const UnreachableWatch&) = delete;

  // The UDP sockets of this process bound to `local`'s address (and port, when it has one).
  static std::set<int> UdpSockets(const sa& local);
  // Starts listening for unreachable answers on a UDP socket; false when it cannot.
  bool Watch(int fd);

 private:
  static void OnReady(int flags, void* arg);
  void Drain();

  Handler handler_;
  int epoll_ = -1;
  std::vector<int> fds_;
};

}  // namespace pj::detail
