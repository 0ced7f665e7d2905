#include "sondrix/TransportBarTools.h"

namespace sondrix {

TransportPlayTool PlayPauseTool(bool playing) {
  if (playing) return {32831, "media-playback-pause", "Pause"};
  return {32832, "media-playback-start", "Play"};
}

}  // namespace sondrix
