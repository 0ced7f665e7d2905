/*
 * A fixed-size byte ring for PCM in which reads and writes are all or nothing: a request that does
 * not fit, or exceeds what is stored, fails and changes nothing. count tells full from empty when
 * readPos and writePos are equal.
 */
#include "dialer/audio/pcm_ring_buffer.h"

#include <cstring>

#include "dialer/audio/buffer.h"

namespace dialer::audio {

void PcmRingBuffer::Reset() {
  empty = true;
  full = false;
  count = readPos = writePos = 0;
  std::memset(data, 0, sizeof data);
}

bool PcmRingBuffer::Write(const uint8_t* bytes, uint32_t length) {
  if (count >= kCapacity || length > kCapacity - count) return false;
  if (length == 0) return true;
  if (bytes == nullptr) return false;
  // Copies in two parts around the end. With a capacity of 1000, writePos 900 and length 300, 100
  // bytes go to the end, 200 to the start, and writePos becomes 200.
  const uint32_t first = length < kCapacity - writePos ? length : kCapacity - writePos;
  std::memcpy(data + writePos, bytes, first);
  std::memcpy(data, bytes + first, length - first);
  count += length;
  writePos = (writePos + length) % kCapacity;
  if (count == kCapacity) full = true;
  empty = false;
  return true;
}

bool PcmRingBuffer::WriteSamples(const int16_t* samples, uint32_t number) {
  // Checked before doubling, so that number * 2 cannot overflow 32 bits.
  if (number > kCapacity / 2) return false;
  return Write(reinterpret_cast<const uint8_t*>(samples), number * 2);
}

bool PcmRingBuffer::Read(uint8_t* destination, uint32_t length, bool peek) {
  if (count == 0 || count < length) return false;
  if (destination == nullptr && length > 0) return false;
  const uint32_t first = length < kCapacity - readPos ? length : kCapacity - readPos;
  std::memcpy(destination, data + readPos, first);
  std::memcpy(destination + first, data, length - first);
  if (!peek) {
    count -= length;
    readPos = (readPos + length) % kCapacity;
  }
  if (count == 0) empty = true;
  if (count < kCapacity) full = false;
  return true;
}

bool PcmRingBuffer::ReadBuffer(CBuffer& buffer, bool peek) {
  if (buffer.data == nullptr) return false;
  return Read(buffer.data, buffer.size, peek);
}

}  // namespace dialer::audio
