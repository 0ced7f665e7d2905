/*
 * Offers a timer tick to call progress, the engine and dialing in that order until one claims it;
 * null handlers are passed over.
 */
#include "dialer/app/main_window_timers.h"

#include "dialer/app/call_progress.h"
#include "dialer/app/dialing_model.h"
#include "dialer/app/engine_events.h"

namespace dialer {

bool RouteMainWindowTimer(platform::UINT_PTR id, CallProgress* calls, EngineEvents* engine,
                          DialingModel* dialing) {
  return (calls && calls->OnTimer(id)) || (engine && engine->OnTimer(id)) ||
         (dialing && dialing->OnTimer(id));
}

}  // namespace dialer
