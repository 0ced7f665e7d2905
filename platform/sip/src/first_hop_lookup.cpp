/*
 * Finds an address for the host a SIP request goes to first, passing from one source of names to
 * the next. Begin reports that no lookup is needed, arms a timer while libre asks the name
 * servers, or goes straight to the system's resolver. Begin, NameServersFailed and the timer all
 * enter that second stage through AskSystem. One timer serves both stages, and stage_ tells
 * OnTimer what its expiry means. Stop ends a lookup on every path, and its new generation_ makes a
 * late resolver answer fall away.
 */
#include "first_hop_lookup.h"

#include <cerrno>

#include "endpoint_impl.h"
#include "system_resolver.h"

namespace pj::detail {

namespace {
bool DecodeUri(const std::string& text, uri& out) {
  pl whole;
  pl_set_str(&whole, text.c_str());
  return uri_decode(&out, &whole) == 0;
}

std::string AddressText(const sa& address) {
  char text[64];
  re_snprintf(text, sizeof text, "%j", &address);
  // Brackets keep the colons of an IPv6 address apart from the ":port" that WithAddress may
  // append.
  return sa_af(&address) == AF_INET6 ? "[" + std::string(text) + "]" : std::string(text);
}

// `hop` ("sip:host:port;params" as decoded) with `address` for its host. A route keeps its user
// and all its parameters; a Request-URI turned into a route keeps only its transport.
std::string WithAddress(const uri& hop, const sa& address, bool isRoute) {
  std::string out = PlString(hop.scheme) + ":";
  if (isRoute && pl_isset(&hop.user)) out += PlString(hop.user) + "@";
  out += AddressText(address);
  if (hop.port) out += ":" + std::to_string(hop.port);
  if (isRoute) {
    out += PlString(hop.params);
  } else if (pl transport; msg_param_decode(&hop.params, "transport", &transport) == 0) {
    out += ";transport=" + PlString(transport);
  }
  return out;
}
}  // namespace

FirstHopLookup::FirstHopLookup(Handlers handlers) : handlers_(std::move(handlers)) {
  tmr_init(&tmr_);
}

FirstHopLookup::~FirstHopLookup() {
  // tmr_ has this object as its argument, so it must not fire once the memory is gone.
  tmr_cancel(&tmr_);
}

FirstHopLookup::Start FirstHopLookup::Begin(const std::string& requestUri,
                                            const std::vector<std::string>& routes) {
  Stop();
  requestUri_ = requestUri;
  routes_ = routes;
  host_.clear();
  nameServersAnswered_ = false;
  uri hop;
  if (!DecodeUri(routes.empty() ? requestUri : routes.front(), hop)) return Start::Address;
  host_ = PlString(hop.host);
  sa address;
  // sa_set_str succeeds only on a literal address. stage_ then stays Idle, so a later
  // NameServersFailed returns false.
  if (host_.empty() || sa_set_str(&address, host_.c_str(), 0) == 0) return Start::Address;
  startedAt_ = tmr_jiffies();
  if (!Lib().dnsc) {
    nameServersAnswered_ = true;  // there are none to ask
    AskSystem();
    return Start::System;
  }
  stage_ = Stage::NameServers;
  tmr_start(&tmr_, kNameServerGraceMs, &FirstHopLookup::OnTimer, this);
  return Start::NameServers;
}

void FirstHopLookup::Sent() {
  Stop();
}

void FirstHopLookup::Cancel() {
  Stop();
}

void FirstHopLookup::Stop() {
  stage_ = Stage::Idle;
  ++generation_;
  tmr_cancel(&tmr_);
}

bool FirstHopLookup::NameServersFailed() {
  // Once the grace timer has moved the lookup on to the system's resolver, a late failure from
  // libre changes nothing.
  if (stage_ != Stage::NameServers) return false;
  nameServersAnswered_ = true;
  AskSystem();
  return true;
}

void FirstHopLookup::AskSystem() {
  auto& lib = Lib();
  stage_ = Stage::System;
  const unsigned generation = ++generation_;
  // Both stages share one deadline: after the full grace of 5000 ms, 10000 - 5000 = 5000 ms are
  // left. A deadline already passed gives a delay of 0.
  const std::uint64_t spent = tmr_jiffies() - startedAt_;
  tmr_start(&tmr_, spent < kNameLookupDeadlineMs ? kNameLookupDeadlineMs - spent : 0,
            &FirstHopLookup::OnTimer, this);
  lib.Log(4, "Looking " + host_ + " up through the system's resolver");
  // The weak_ptr does not keep this object alive. Its expiry is tested first because generation_
  // and stage_ may be read only while the object exists.
  lib.resolver->Resolve(host_, [this, alive = std::weak_ptr<int>(alive_),
                                generation](const SystemResolver::Answer& answer) {
    // Runs on the SIP thread, where this object is destroyed: alive means not destroyed.
    if (alive.expired() || generation != generation_ || stage_ != Stage::System) return;
    OnSystemAnswer(answer.addresses, answer.error);
  });
}

void FirstHopLookup::OnSystemAnswer(const std::vector<sa>& addresses, const std::string& error) {
  auto& lib = Lib();
  for (const auto& address : addresses) {
    // The first address with a matching transport wins; an IPv6 one is skipped where only IPv4 has
    // a transport.
    if (!lib.HasTransportFor(sa_af(&address))) continue;
    const auto routes = RoutesVia(address);
    lib.Log(4, "The system's resolver has " + host_ + " at " + AddressText(address));
    Stop();
    handlers_.sendVia(routes);
    return;
  }
  lib.Log(4, "The system's resolver has no usable address of " + host_ + " (" +
                 (addresses.empty() ? error : "no transport for its address family") + ")");
  // Name servers that never answered may still know the host: the deadline then decides.
  if (!nameServersAnswered_) return;
  // Built as a local before the handler runs, since the owner may destroy this object, and host_
  // with it.
  const std::string reason = "Host not found: " + host_;
  Stop();
  handlers_.fail(EDESTADDRREQ, reason);
}

std::vector<std::string> FirstHopLookup::RoutesVia(const sa& address) const {
  uri hop;
  std::vector<std::string> routes = routes_;
  // Only the first hop changes: routes A, B become A at the address, then B. An empty set gains
  // one route made from the Request-URI.
  if (routes.empty()) {
    if (DecodeUri(requestUri_, hop)) routes.push_back(WithAddress(hop, address, false));
  } else if (DecodeUri(routes.front(), hop)) {
    routes.front() = WithAddress(hop, address, true);
  }
  return routes;
}

void FirstHopLookup::OnTimer(void* arg) {
  auto* self = static_cast<FirstHopLookup*>(arg);
  if (self->stage_ == Stage::NameServers) {
    // The name servers are silent: libre's attempt goes, and the system's resolver is asked.
    Lib().Log(4, "No answer from the name servers for " + self->host_ + " yet");
    self->handlers_.dropAttempt();
    self->AskSystem();
    return;
  }
  if (self->stage_ != Stage::System) return;
  const std::string reason = "Name lookup timed out: " + self->host_;
  self->Stop();
  self->handlers_.fail(ETIMEDOUT, reason);
}

}  // namespace pj::detail
