// The window system the toolkit opens its windows on.
#pragma once

namespace ui {

// To be called before the toolkit starts. Where an X server is offered (DISPLAY set) and the
// person chose no backend of GDK (GDK_BACKEND), the toolkit opens its windows on the X server,
// also in a Wayland session, which offers both (XWayland): a Wayland client cannot place its
// windows, and our programs place theirs (saved places, centring on the first start, tiled
// windows, owned windows kept above their owners). Another backend is tried only when the X
// server cannot be reached. Programs this one starts are not affected.
void PreferTheXServer();

}  // namespace ui
