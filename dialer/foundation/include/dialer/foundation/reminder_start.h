// How the call-back reminder (Norbrel) starts the dialer when a call-back falls due: with this
// argument, which tells the dialer that the person did not ask for it at that moment. The person
// may be typing into another program: the dialer's windows then come up without the keyboard and
// ask for the person's attention instead.
#pragma once

namespace foundation {

inline constexpr const char* kStartedByReminder = "--reminder";

}  // namespace foundation
