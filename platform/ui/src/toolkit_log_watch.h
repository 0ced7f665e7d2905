// wx's log messages handed to the watch of ui::WatchToolkitMessages; RunApplication and
// ui::testing::StartGui call it once wx has started, before the program's own code runs.
#pragma once

namespace ui::detail {

// Puts a log target in front of wx's own that hands each message on as the line wx writes,
// and then passes it to wx's target as before; nothing when no watch is set.
void WatchToolkitLog();

}  // namespace ui::detail
