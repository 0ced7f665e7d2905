// The main window's timers and who handles them: the call handling (the single line's detection
// window, timer 101, and each SIP call's decision timer; the registration retry), then the
// dialing pacing (102, 103). Each timer has exactly one handler, so one tick does its work once.
#pragma once

#include "platform/messages.h"

namespace dialer {

class CallProgress;
class DialingModel;
class EngineEvents;

// Hands timer `id` to the first of its handlers that takes it (a missing one is passed over).
// False when none does.
bool RouteMainWindowTimer(platform::UINT_PTR id, CallProgress* calls, EngineEvents* engine,
                          DialingModel* dialing);

}  // namespace dialer
