#include "display_backend.h"

#include <dlfcn.h>

#include <cstdlib>

namespace ui {

void PreferTheXServer() {
  const char* display = std::getenv("DISPLAY");
  const char* chosen = std::getenv("GDK_BACKEND");
  if (!display || !*display || (chosen && *chosen)) return;
  // GDK's own call (its headers are not installed here), in the library wx has loaded. Unlike
  // setting GDK_BACKEND, it leaves the environment of the programs we start as it was.
  using SetAllowedBackends = void (*)(const char* backends);
  const auto allow =
      reinterpret_cast<SetAllowedBackends>(dlsym(RTLD_DEFAULT, "gdk_set_allowed_backends"));
  if (allow) allow("x11,*");
}

}  // namespace ui
