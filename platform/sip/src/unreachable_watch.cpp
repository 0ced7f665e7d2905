/*
 * Turns errors queued on UDP sockets into handler calls carrying a destination and an errno.
 * UdpSockets finds candidate descriptors, and Watch enables error reporting on one and adds it to
 * a private epoll set, which the SIP thread's loop sees as a single descriptor. When that wakes,
 * OnReady leads to Drain, which empties the queues of all watched sockets before the first handler
 * call. The sockets are only borrowed and are not closed here.
 */
#include "unreachable_watch.h"

#include <dirent.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pj/types.hpp"

namespace pj::detail {

UnreachableWatch::UnreachableWatch(Handler handler) : handler_(std::move(handler)) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) throw Error(errno, "Endpoint::libInit()", std::strerror(errno));
  // The SIP thread's loop wakes us when one of the watched sockets has an error queued.
  int err = fd_listen(epoll_, FD_READ, &UnreachableWatch::OnReady, this);
  // A throwing constructor gets no destructor call, so the epoll descriptor has to be closed by
  // hand.
  if (err) {
    close(epoll_);
    throw Error(err, "Endpoint::libInit()", std::strerror(err));
  }
}

UnreachableWatch::~UnreachableWatch() {
  // The loop must let go of the descriptor before it is closed, as its number can be reused at
  // once.
  fd_close(epoll_);
  close(epoll_);
}

std::set<int> UnreachableWatch::UdpSockets(const sa& local) {
  std::set<int> out;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return out;
  const int own = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const int fd = std::atoi(e->d_name);
    if (fd == own) continue;
    int type = 0;
    socklen_t len = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) || type != SOCK_DGRAM) continue;
    sa bound;
    sa_init(&bound, AF_UNSPEC);
    // getsockname reads the length as the room available, then overwrites it with the size of the
    // address.
    bound.len = sizeof bound.u;
    if (getsockname(fd, &bound.u.sa, &bound.len)) continue;
    if (!sa_cmp(&bound, &local, SA_ADDR)) continue;
    // A port of 0 in `local` matches sockets on every port of that address.
    if (sa_port(&local) && sa_port(&bound) != sa_port(&local)) continue;
    out.insert(fd);
  }
  closedir(dir);
  return out;
}

bool UnreachableWatch::Watch(int fd) {
  int domain = 0;
  socklen_t len = sizeof domain;
  if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &len)) return false;
  const int on = 1;
  const int rc = domain == AF_INET6 ? setsockopt(fd, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on)
                                    : setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  if (rc) return false;
  epoll_event ev{};
  ev.events = 0;  // errors are reported whatever is asked for
  ev.data.fd = fd;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev)) return false;
  fds_.push_back(fd);
  return true;
}

void UnreachableWatch::OnReady(int flags, void* arg) {
  (void)flags;
  static_cast<UnreachableWatch*>(arg)->Drain();
}

void UnreachableWatch::Drain() {
  epoll_event events[8];
  (void)epoll_wait(epoll_, events, 8, 0);
  std::vector<std::pair<sa, int>> found;
  // The epoll result is not used: every watched socket is read until recvmsg fails, normally
  // because its queue is empty. An entry left behind would wake the loop again.
  for (int fd : fds_) {
    for (;;) {
      sa dst;
      sa_init(&dst, AF_UNSPEC);
      char data[64];
      char control[512];
      iovec iov{data, sizeof data};
      msghdr msg{};
      msg.msg_name = &dst.u;
      msg.msg_namelen = sizeof dst.u;
      msg.msg_iov = &iov;
      msg.msg_iovlen = 1;
      msg.msg_control = control;
      msg.msg_controllen = sizeof control;
      if (recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
      // For a queued error the name is the original packet's destination, not the sender of the
      // ICMP message.
      dst.len = msg.msg_namelen;
      for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        const bool v4 = c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_RECVERR;
        const bool v6 = c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_RECVERR;
        if (!v4 && !v6) continue;
        sock_extended_err ee;
        std::memcpy(&ee, CMSG_DATA(c), sizeof ee);
        // Errors raised by the local stack share this queue and are passed over.
        if (ee.ee_origin != SO_EE_ORIGIN_ICMP && ee.ee_origin != SO_EE_ORIGIN_ICMP6) continue;
        const int err = static_cast<int>(ee.ee_errno);
        if (err == ECONNREFUSED || err == EHOSTUNREACH || err == ENETUNREACH)
          found.emplace_back(dst, err);
      }
    }
  }
  // Handlers may send again (and so queue new errors): they run after the queues are empty.
  for (const auto& [dst, err] : found) handler_(dst, err);
}

}  // namespace pj::detail
