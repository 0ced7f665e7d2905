// The wire form of a window message between processes (see cross_process.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/messages.h"

namespace platform::detail {

constexpr uint32_t kWireMagic = 0x4D585654;  // "TVXM"

struct WireMessage {
  uint32_t magic;
  HWND window;
  UINT message;
  uint32_t reserved;
  WPARAM wParam;
  LPARAM lParam;
};
static_assert(sizeof(WireMessage) == 32);

// The socket on which process `pid` of this user listens; empty when the runtime folder is
// unusable.
std::string SocketPathOf(int pid);

// Reads exactly `size` bytes, waiting at most two seconds for all of them.
bool ReadFully(int fd, void* buffer, size_t size);

}  // namespace platform::detail
