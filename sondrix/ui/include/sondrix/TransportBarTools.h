// The transport bar's Play and Pause buttons share one place: while playing the button is Pause,
// otherwise it is Play. The bar swaps the button's command, picture and tip when playback starts
// and stops; this says which button belongs to a state, without a window.
#pragma once

#include "ui/types.h"

namespace sondrix {

struct TransportPlayTool {
  UINT command;       // ID_TRANSPORT_PLAY Play/Pause or ID_TRANSPORT_PAUSE Pause
  const char* theme;  // the desktop theme's icon name
  const char* tip;
};

// The button shown at the Play place while playback runs (`playing`) or not.
TransportPlayTool PlayPauseTool(bool playing);

}  // namespace sondrix
