// What the tests share with their stand-in for the dialer's main window
// (campaign_ready_listener.cpp): the message that ends it.
#pragma once

#include "dialer/foundation/window_messages.h"
#include "platform/messages.h"

// Posted by a test when it has seen what it wanted: the listener ends with the number of
// WM_CAMPAIGN_READY messages it received as its exit code. Not a message of the dialer.
inline constexpr platform::UINT kStopListening = foundation::WM_CAMPAIGN_READY + 1;
