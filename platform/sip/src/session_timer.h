// RFC 4028 session timers: who refreshes a session and how often, read from the Session-Expires
// headers of the INVITE and its 2xx answer.
#pragma once

#include <string>

#include "pj/account.hpp"
#include "re_wrap.h"

namespace pj::detail {

struct SessionTimerPlan {
  unsigned interval = 0;   // seconds; 0: no session timer
  bool weRefresh = false;  // we re-INVITE at half the interval; else the peer must before it ends
  // Milliseconds until the timer acts: our refresh, or the end of a session the peer let lapse.
  unsigned long long DelayMs() const;
};

// "1800;refresher=uac" → 1800 and "uac"; false when the value does not start with a number.
bool ParseSessionExpires(const std::string& value, unsigned& seconds, std::string& refresher);

// The headers our INVITE carries ("" when the timers are off).
std::string OfferHeaders(const AccountCallConfig& cfg);

// The plan after the 2xx to our INVITE: no Session-Expires there, no timer. A 2xx that names no
// refresher leaves the refreshing to us.
SessionTimerPlan PlanFromAnswer(const sip_msg* answer);

// The plan for an incoming INVITE and the headers our 2xx carries. The caller's refresher choice
// is kept; without one we refresh when the caller does not support timers, else the caller does.
SessionTimerPlan PlanForIncoming(const AccountCallConfig& cfg, const sip_msg* invite,
                                 std::string& answerHeaders);

}  // namespace pj::detail
