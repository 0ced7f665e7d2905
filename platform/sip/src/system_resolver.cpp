#include "system_resolver.h"

#include <netdb.h>
#include <pthread.h>
#include <sys/socket.h>

#include <system_error>
#include <thread>

#include "sip_thread.h"

namespace pj::detail {

namespace {
SystemResolver::Answer Lookup(const std::string& host) {
  SystemResolver::Answer answer;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;  // one entry per address
  // No AI_ADDRCONFIG: it hides loopback addresses on a machine whose only addresses are
  // loopback ones, and "localhost" is just such a name.
  addrinfo* found = nullptr;
  const int err = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (err) {
    answer.error = gai_strerror(err);
    return answer;
  }
  for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6) continue;
    sa address;
    if (sa_set_sa(&address, ai->ai_addr)) continue;
    bool seen = false;
    for (const auto& earlier : answer.addresses) seen = seen || sa_cmp(&earlier, &address, SA_ADDR);
    if (!seen) answer.addresses.push_back(address);
  }
  freeaddrinfo(found);
  if (answer.addresses.empty()) answer.error = "no IPv4 or IPv6 address";
  return answer;
}
}  // namespace

SystemResolver::SystemResolver(SipThread& thread) : gate_(std::make_shared<Gate>(&thread)) {}

SystemResolver::~SystemResolver() {
  std::lock_guard<std::mutex> lock(gate_->mutex);
  gate_->thread = nullptr;
}

void SystemResolver::Resolve(const std::string& host, std::function<void(const Answer&)> done) {
  auto work = [gate = gate_, host, done]() mutable {
    Answer answer = Lookup(host);
    std::lock_guard<std::mutex> lock(gate->mutex);
    if (gate->thread)
      gate->thread->Post([done = std::move(done), answer = std::move(answer)] { done(answer); });
  };
  try {
    // The worker holds the gate, never the resolver: it may outlive both the resolver and the
    // library when the lookup takes long.
    std::thread([work = std::move(work)]() mutable {
      pthread_setname_np(pthread_self(), "sip-resolve");
      work();
    }).detach();
  } catch (const std::system_error& e) {
    Answer none;
    none.error = std::string("no thread for the lookup: ") + e.what();
    std::lock_guard<std::mutex> lock(gate_->mutex);
    if (gate_->thread) gate_->thread->Post([done, none] { done(none); });
  }
}

}  // namespace pj::detail
