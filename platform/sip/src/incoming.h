// Requests that arrive outside a dialog: INVITE (a new call), MESSAGE and OPTIONS.
#pragma once

#include "re_wrap.h"

namespace pj::detail {

// sipsess_listen's connect handler; arg is the library's Impl.
void OnIncomingInvite(const sip_msg* msg, void* arg);
// sip_listen's request handler for MESSAGE and OPTIONS; false leaves the request to others.
bool OnIncomingRequest(const sip_msg* msg, void* arg);

}  // namespace pj::detail
