// Every window-message number of the wave editor's windows, in one place, so two messages never
// share a number by accident. The capture device, a layer below the windows, posts its own two
// to the recording dialog: UWM_CAPTURE_HALF_WRITTEN (WM_APP + 5) and UWM_CAPTURE_ERROR
// (WM_APP + 6), declared with it in sondrix/engine/device/DSCapture.h; the numbers here keep clear
// of them.
#pragma once

#include "ui/types.h"

namespace sondrix {

// --- Between the main frame and its bars and dialogs ---
// A key pressed in a bar or a dialog, offered to the frame's accelerators first.
constexpr UINT UWM_HANDLE_DLG_KEY = WM_APP + 1;
// The recording dialog closed; start in record mode (the command line asked for it).
constexpr UINT UWM_RECORD_DLG_CLOSED = WM_APP + 4;
constexpr UINT UWM_START_RECORD_MODE = WM_APP + 7;
// Put the plug-ins' menu into the Audio menu.
constexpr UINT UWM_INSERT_PLUGIN_MENU = WM_APP + 8;

// --- A window to itself ---
// The channel bar lays its rulers out again, once for several changes.
constexpr UINT UWM_CHANNEL_BAR_UPDATE = WM_APP + 2;
// The view fits the wave into the window once it has its size.
constexpr UINT UWM_VIEW_INITIAL_FIT = WM_APP + 3;
// The analysis dialogs' first refresh, once they are shown.
constexpr UINT UWM_RMS_FIRST_REFRESH = WM_APP + 40;
constexpr UINT UWM_FREQUENCY_FIRST_REFRESH = WM_APP + 41;
// The file search's worker thread: the search ended, and the path it is looking in.
constexpr UINT UWM_SEARCH_DONE = WM_USER + 1;
constexpr UINT UWM_SEARCH_PATH = WM_USER + 2;
// The missing-library dialog asks where to search.
constexpr UINT UWM_SEARCH_ASK = WM_USER + 3;
// The list controls' in-place edit ended, or moves to another cell.
constexpr UINT UWM_END_SUBITEM_EDIT = WM_USER + 400;
constexpr UINT UWM_MOVE_SUBITEM_EDIT = WM_USER + 401;
// A click slider reports a change after the click.
constexpr UINT UWM_POST_SCROLL = WM_USER + 402;

}  // namespace sondrix
