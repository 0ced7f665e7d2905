// The main frame's three dialog bars: the cursor and selection times, the volume slider with its
// mute button, the pitch slider.
#pragma once

#include "sondrix/DialogBarEx.h"

namespace sondrix {

constexpr UINT IDD_NAVBAR = 124;
constexpr UINT IDD_PITCHBAR = 132;
constexpr UINT IDD_VOLUMEBAR = 145;

}  // namespace sondrix

#include "sondrix/NavBar.h"
#include "sondrix/PitchVolumeBars.h"

namespace sondrix {

// Registers the bars' templates (once).
void RegisterDialogBarTemplates();

}  // namespace sondrix
