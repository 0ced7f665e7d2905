// The lookup of the host a registration's or a call's request goes to first: its first route
// (the outbound proxy), else its Request-URI. libre asks the name servers, as RFC 3263 has it
// (NAPTR, SRV, then address records). When they know no such host, when there are none, or when
// they have not answered within kNameServerGraceMs (a name server that is down, or none on this
// machine), the system's resolver is asked (getaddrinfo on a worker thread: the hosts file and the
// machine's other name sources), and the request is sent again with a first route that names
// the address found. The Request-URI, To and From keep the host name; only the transport's
// target changes. A lookup has kNameLookupDeadlineMs in all. SIP thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "re_wrap.h"

namespace pj::detail {

// How long the lookup of a request's first hop may take. Name servers answer in milliseconds;
// a resolver gives up on a silent one after some seconds (glibc: 5 s, twice). libre's DNS client
// alone would keep asking for over a minute per query of the NAPTR, SRV, address chain.
constexpr std::uint64_t kNameLookupDeadlineMs = 10000;
// How long the name servers have before the system's resolver is asked as well.
constexpr std::uint64_t kNameServerGraceMs = 5000;

class FirstHopLookup {
 public:
  struct Handlers {
    // Drop the attempt libre is making: its name servers have not answered in time.
    std::function<void()> dropAttempt;
    // Send the request again with `routes` as its route set; the first names the address found.
    std::function<void(const std::vector<std::string>& routes)> sendVia;
    // The lookup failed with `reason` ("Host not found: host", "Name lookup timed out: host").
    // The owner may be gone afterwards.
    std::function<void(int err, const std::string& reason)> fail;
  };
  enum class Start {
    Address,      // the first hop is an address, or no URI: libre sends the request at once
    NameServers,  // libre looks the host up; the request goes out from libre
    System,       // the system's resolver is asked: the request waits for sendVia
  };

  explicit FirstHopLookup(Handlers handlers);
  ~FirstHopLookup();
  FirstHopLookup(const FirstHopLookup&) = delete;
  FirstHopLookup& operator=(const FirstHopLookup&) = delete;

  // Begins for a request to `requestUri` with the route set `routes` ("sip:host;params", no
  // brackets), ending any lookup before it.
  Start Begin(const std::string& requestUri, const std::vector<std::string>& routes);
  // The request went out: the lookup is over.
  void Sent();
  // libre ended the attempt before the request went out (its name servers gave no address).
  // True when the system's resolver takes over: the owner drops libre's attempt and reports
  // nothing yet.
  bool NameServersFailed();
  void Cancel();
  // The host of the first hop, as the request names it.
  const std::string& Host() const { return host_; }

 private:
  enum class Stage { Idle, NameServers, System };
  static void OnTimer(void* arg);
  void AskSystem();
  void OnSystemAnswer(const std::vector<sa>& addresses, const std::string& error);
  // The route set with the first hop pointed at `address`.
  std::vector<std::string> RoutesVia(const sa& address) const;
  void Stop();

  Handlers handlers_;
  Stage stage_ = Stage::Idle;
  std::string requestUri_;
  std::vector<std::string> routes_;
  std::string host_;
  bool nameServersAnswered_ = false;  // they knew no such host, or there are none
  std::uint64_t startedAt_ = 0;       // tmr_jiffies() at Begin
  unsigned generation_ = 0;           // answers of an earlier lookup are not this one's
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  struct tmr tmr_;
};

}  // namespace pj::detail
