// The icons of the dialog bars' buttons.
#pragma once

#include "ui/types.h"

namespace sondrix {

constexpr UINT IDI_BAR_MUTED = 109;
constexpr UINT IDI_BAR_SOUND = 110;
constexpr UINT IDI_BAR_LENGTH = 111;

// Adds the icons to the resources once the window system runs (before that, nothing).
void RegisterBarIcons();

}  // namespace sondrix
