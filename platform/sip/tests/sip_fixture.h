// Shared pieces of the SIP layer's tests: a running library with one UDP transport on loopback,
// an account and a call that record what their callbacks reported.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "pjsua2.hpp"
#include "siptest/peers.h"

namespace siptest {

// Collects log lines (SIP messages included) for the tests to look at.
class LogCollector : public pj::LogWriter {
 public:
  void write(const pj::LogEntry& entry) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(entry.msg);
  }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Transmitted messages whose first line starts with `start`, e.g. "REGISTER ".
  std::vector<std::string> Sent(const std::string& start) const {
    std::vector<std::string> out;
    for (const auto& l : Lines()) {
      auto body = l.find(":\n");
      if (l.rfind("TX to ", 0) == 0 && body != std::string::npos &&
          l.compare(body + 2, start.size(), start) == 0)
        out.push_back(l.substr(body + 2));
    }
    return out;
  }
  // The requests sent, each once: a retransmission (the same bytes again, sent when the answer
  // is slow on a loaded machine) is not a new request.
  std::set<std::string> SentRequests(const std::string& start) const {
    auto sent = Sent(start);
    return {sent.begin(), sent.end()};
  }
  std::vector<std::string> Received(const std::string& start) const {
    std::vector<std::string> out;
    for (const auto& l : Lines()) {
      auto body = l.find(":\n");
      if (l.rfind("RX from ", 0) == 0 && body != std::string::npos &&
          l.compare(body + 2, start.size(), start) == 0)
        out.push_back(l.substr(body + 2));
    }
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Waits for a condition that callbacks on the SIP thread make true.
class Events {
 public:
  template <typename F>
  void Update(F f) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      f();
    }
    cv_.notify_all();
  }
  template <typename P>
  bool WaitUntil(P pred, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
  }
  std::mutex& mutex() { return mutex_; }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
};

struct RegReport {
  int code;
  bool active;
  std::string reason;
};

class TestAccount : public pj::Account {
 public:
  explicit TestAccount(Events& ev) : ev_(ev) {}
  ~TestAccount() override { shutdown(); }
  void onRegState(pj::OnRegStateParam& prm) override {
    bool active = getInfo().regIsActive;
    ev_.Update([&] { regs.push_back({prm.code, active, prm.reason}); });
  }
  void onInstantMessage(pj::OnInstantMessageParam& prm) override {
    ev_.Update([&] { messages.push_back(prm); });
  }
  void onInstantMessageStatus(pj::OnInstantMessageStatusParam& prm) override {
    ev_.Update([&] { messageCodes.push_back(prm.code); });
  }
  std::vector<RegReport> regs;
  std::vector<pj::OnInstantMessageParam> messages;
  std::vector<int> messageCodes;

 private:
  Events& ev_;
};

class TestCall : public pj::Call {
 public:
  TestCall(pj::Account& acc, Events& ev) : pj::Call(acc), ev_(ev) {}
  void onCallState(pj::OnCallStateParam&) override {
    auto info = getInfo();
    ev_.Update([&] {
      states.push_back(info.state);
      lastCode = info.lastStatusCode;
      lastReason = info.lastReason;
    });
  }
  void onCallMediaState(pj::OnCallMediaStateParam&) override {
    auto info = getInfo();
    ev_.Update([&] {
      mediaStates.push_back(info.media.empty() ? PJSUA_CALL_MEDIA_NONE : info.media[0].status);
    });
  }
  void onDtmfDigit(pj::OnDtmfDigitParam& prm) override {
    ev_.Update([&] { digits += prm.digit; });
  }
  void onCallTransferStatus(pj::OnCallTransferStatusParam& prm) override {
    ev_.Update([&] { transfer.push_back({prm.statusCode, prm.finalNotify}); });
  }
  bool Has(pjsip_inv_state s) const {
    return std::find(states.begin(), states.end(), s) != states.end();
  }

  std::vector<pjsip_inv_state> states;
  std::vector<pjsua_call_media_status> mediaStates;
  int lastCode = 0;
  std::string lastReason;
  std::string digits;
  std::vector<std::pair<int, bool>> transfer;

 private:
  Events& ev_;
};

// A started library with a UDP transport on 127.0.0.1 and its log.
struct Library {
  LogCollector log;
  pj::Endpoint ep;
  int sipPort = 0;

  // `tune` may change the configuration before the library starts.
  explicit Library(const std::function<void(pj::EpConfig&)>& tune = {}) {
    ep.libCreate();
    pj::EpConfig cfg;
    cfg.logConfig.writer = &log;
    cfg.logConfig.level = 5;
    if (tune) tune(cfg);
    ep.libInit(cfg);
    ep.libStart();
    pj::TransportConfig tc;
    tc.boundAddress = "127.0.0.1";
    tc.port = FreePort();
    ep.transportCreate(PJSIP_TRANSPORT_UDP, tc);
    sipPort = static_cast<int>(tc.port);
  }
  ~Library() { ep.libDestroy(); }

  static pj::AccountConfig AccountFor(const Kamailio& kam, const std::string& user,
                                      const std::string& password) {
    pj::AccountConfig cfg;
    cfg.idUri = kam.Uri(user);
    cfg.regConfig.registrarUri = "sip:" + kam.HostPort();
    cfg.regConfig.timeoutSec = 300;
    cfg.sipConfig.proxies.push_back("<sip:" + kam.HostPort() + ";transport=udp>");
    cfg.sipConfig.authCreds.push_back(pj::AuthCredInfo("digest", "*", user, 0, password));
    return cfg;
  }
};

}  // namespace siptest
