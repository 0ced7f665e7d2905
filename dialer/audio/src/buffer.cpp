/*
 * Allocates a byte buffer without throwing: a failed allocation leaves data null and size 0.
 */
#include "dialer/audio/buffer.h"

#include <new>

namespace dialer::audio {

CBuffer::CBuffer(uint32_t bytes, bool owns) : ownsData(owns) {
  // A request for zero bytes still allocates one, so null data always means failure.
  data = new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes];
  size = data != nullptr ? bytes : 0;
}

CBuffer::~CBuffer() {
  if (ownsData) delete[] data;
}

}  // namespace dialer::audio
