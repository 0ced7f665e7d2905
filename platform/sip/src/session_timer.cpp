/*
 * Works out who refreshes a SIP session and when, for both call directions. OfferHeaders writes
 * our proposal; PlanFromAnswer reads the 2xx to it, while PlanForIncoming reads the caller's
 * INVITE and also writes the headers for our answer. Both readers go through ParseSessionExpires,
 * and a plan left at interval 0 means no timer.
 */
#include "session_timer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pj::detail {

namespace {
// Sessions shorter than this are not timed: a peer asking for less is not followed into a
// re-INVITE storm.
constexpr unsigned kShortestInterval = 30;

// libre splits comma-separated option lists into one header entry per option.
bool HasOption(const sip_msg* msg, const char* option) {
  return sip_msg_hdr_has_value(msg, SIP_HDR_SUPPORTED, option) ||
         sip_msg_hdr_has_value(msg, SIP_HDR_REQUIRE, option);
}

bool SessionExpiresOf(const sip_msg* msg, unsigned& seconds, std::string& refresher) {
  const sip_hdr* h = sip_msg_hdr(msg, SIP_HDR_SESSION_EXPIRES);
  return h && ParseSessionExpires(PlString(h->val), seconds, refresher);
}
}  // namespace

unsigned long long SessionTimerPlan::DelayMs() const {
  // Half the interval, in milliseconds. When the peer refreshes, 1800 s gives 1800 - 32 = 1768 s,
  // while 90 s gives 90 - 30 = 60 s.
  if (weRefresh) return interval * 500ULL;
  // The refresher's re-INVITE may take a transaction's time to arrive (RFC 4028, 10).
  return (interval - std::min(32u, interval / 3)) * 1000ULL;
}

bool ParseSessionExpires(const std::string& value, unsigned& seconds, std::string& refresher) {
  size_t i = value.find_first_not_of(" \t");
  // The digit test comes first because strtoul accepts a sign and returns 0 for text without
  // digits.
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(value[i]))) return false;
  seconds = static_cast<unsigned>(std::strtoul(value.c_str() + i, nullptr, 10));
  refresher.clear();
  // The search runs on a lower-case copy, so the refresher comes back in lower case and callers
  // can compare it with uac and uas directly.
  std::string lower = value;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t r = lower.find("refresher=");
  if (r != std::string::npos) {
    r += 10;
    size_t end = lower.find_first_of("; \t", r);
    refresher = lower.substr(r, end == std::string::npos ? std::string::npos : end - r);
  }
  return true;
}

std::string OfferHeaders(const AccountCallConfig& cfg) {
  if (cfg.timerUse == PJSUA_SIP_TIMER_INACTIVE || !cfg.timerSessExpiresSec) return {};
  return "Supported: timer\r\nSession-Expires: " + std::to_string(cfg.timerSessExpiresSec) +
         ";refresher=uac\r\nMin-SE: " + std::to_string(cfg.timerMinSESec) + "\r\n";
}

SessionTimerPlan PlanFromAnswer(const sip_msg* answer) {
  SessionTimerPlan plan;
  unsigned seconds = 0;
  std::string refresher;
  if (!answer || !SessionExpiresOf(answer, seconds, refresher) || seconds < kShortestInterval)
    return plan;
  plan.interval = seconds;
  plan.weRefresh = refresher != "uas";
  return plan;
}

SessionTimerPlan PlanForIncoming(const AccountCallConfig& cfg, const sip_msg* invite,
                                 std::string& answerHeaders) {
  SessionTimerPlan plan;
  answerHeaders.clear();
  unsigned seconds = 0;
  std::string refresher;
  if (cfg.timerUse == PJSUA_SIP_TIMER_INACTIVE || !SessionExpiresOf(invite, seconds, refresher) ||
      seconds < kShortestInterval)
    return plan;
  const bool callerSupports = HasOption(invite, "timer");
  if (refresher != "uac" && refresher != "uas") refresher = callerSupports ? "uac" : "uas";
  plan.interval = seconds;
  // Here we are the uas, the reverse of PlanFromAnswer, where we sent the INVITE.
  plan.weRefresh = refresher == "uas";
  answerHeaders =
      "Session-Expires: " + std::to_string(seconds) + ";refresher=" + refresher + "\r\n";
  // Require obliges the caller to understand the extension, so it is left out for one that did not
  // list timer.
  if (callerSupports) answerHeaders += "Require: timer\r\n";
  return plan;
}

}  // namespace pj::detail
