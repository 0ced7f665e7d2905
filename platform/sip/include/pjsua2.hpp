// The pjsua2-shaped SIP layer: include this to use pj::Endpoint, pj::Account, pj::Buddy, pj::Call,
// pj::AudioMedia and pj::Error.
#pragma once

#include "pj/account.hpp"
#include "pj/call.hpp"
#include "pj/endpoint.hpp"
#include "pj/lowlevel.hpp"
#include "pj/media.hpp"
#include "pj/types.hpp"
