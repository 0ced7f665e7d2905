// The main frame's three dialog bars. Their controls (the cursor and selection times, the
// volume slider with its mute button, the pitch slider) join them later; for now each is the
// dialog bar of its template and size, docked where the frame wants it.
#pragma once

#include "sondrix/DialogBarEx.h"

namespace sondrix {

constexpr UINT IDD_NAVBAR = 124;
constexpr UINT IDD_PITCHBAR = 132;
constexpr UINT IDD_VOLUMEBAR = 145;

class CNavBar : public CDialogBarEx {};
class CVolumeBar : public CDialogBarEx {};
class CPitchBar : public CDialogBarEx {};

// Registers the bars' templates (once).
void RegisterDialogBarTemplates();

}  // namespace sondrix
