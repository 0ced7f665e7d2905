// A second process for the platform tests. Commands:
//   post <window> <message> <wParam> <lParam>   post a window message; exit 0 when it was taken
//   hold-mutex <name>                           create and own a named mutex, then wait to be
//   killed publish <mapping> <window>                  create a 4-byte mapping holding the id, then
//   wait sleep                                       wait to be killed
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/messages.h"
#include "platform/named_objects.h"

namespace {

[[noreturn]] void WaitForever() {
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string command = argv[1];
  if (command == "post" && argc == 6) {
    bool ok = platform::PostMessage(static_cast<platform::HWND>(std::strtoul(argv[2], nullptr, 10)),
                                    static_cast<platform::UINT>(std::strtoul(argv[3], nullptr, 10)),
                                    std::strtoull(argv[4], nullptr, 10),
                                    std::strtoll(argv[5], nullptr, 10));
    return ok ? 0 : 1;
  }
  if (command == "hold-mutex" && argc == 3) {
    auto mutex = platform::NamedMutex::Create(argv[2]);
    if (!mutex || !mutex->Lock()) return 1;
    WaitForever();
  }
  if (command == "publish" && argc == 4) {
    auto mapping = platform::FileMapping::Create(argv[2], 4);
    if (!mapping) return 1;
    platform::HWND window = static_cast<platform::HWND>(std::strtoul(argv[3], nullptr, 10));
    std::memcpy(mapping->Data(), &window, sizeof window);
    WaitForever();
  }
  if (command == "sleep") WaitForever();
  return 2;
}
