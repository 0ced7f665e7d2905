/*
 * Picks the play button's command, icon and label: Pause while playing, Play otherwise.
 */
#include "sondrix/CommandIds.h"
#include "sondrix/TransportBarTools.h"

namespace sondrix {

TransportPlayTool PlayPauseTool(bool playing) {
  if (playing) return {ID_TRANSPORT_PAUSE, "media-playback-pause", "Pause"};
  return {ID_TRANSPORT_PLAY, "media-playback-start", "Play"};
}

}  // namespace sondrix
