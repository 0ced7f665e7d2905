// Resource ids of the agent manager and its "Add Agent" dialog, and their registration.
#pragma once

#include "dialer/foundation/window_messages.h"

#include "ui/types.h"

namespace dialer {

using foundation::WM_AGENTS_APPLIED;

enum : UINT {
  IDI_AGENT_MANAGER = 128,
  IDD_AGENT_MANAGER = 210,
  IDD_ADD_AGENT = 211,
  IDC_AGENT_LIST = 1152,
  IDC_AGENT_PASSWORD = 1205,
  IDC_ADD_AGENT = 1314,
  IDC_REMOVE_AGENT = 1315,
  IDC_AGENT_DISPLAY_NAME = 1316,
  IDC_AGENT_USER_NAME = 1317,
  IDB_AGENT_STATUS = 1319,
  IDC_APPLY_AGENTS = 1320,
  IDC_AGENT_DOMAIN = 1331,
};

// Posted (0, 0) to the agent manager's parent after the accounts were applied.

// The mask colour of the status image strip.
constexpr COLORREF kAgentStatusMask = RGB(217, 221, 224);

// Registers the two dialog templates, the window icon and the status image strip (four 16 x 16
// images: not reported, available, busy, other) once.
void RegisterAgentManagerResources();

}  // namespace dialer
