// CBuffer: a block of bytes that frees its memory only when it owns it.
#pragma once

#include <cstdint>

namespace dialer::audio {

class CBuffer {
 public:
  // Allocates `size` bytes; when that fails, data stays null and size 0.
  CBuffer(uint32_t size, bool owns);
  virtual ~CBuffer();
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;

  uint8_t* data = nullptr;
  uint32_t size = 0;
  bool ownsData = false;
};

}  // namespace dialer::audio
