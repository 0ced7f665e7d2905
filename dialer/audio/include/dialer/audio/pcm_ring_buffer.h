// PcmRingBuffer: a fixed circular buffer of 19200 bytes (600 ms of 16 kHz mono 16-bit audio).
// A write either fits whole or writes nothing; a read either finds enough bytes or reads nothing.
// Not thread-safe: one owner at a time.
#pragma once

#include <cstdint>

namespace dialer::audio {

class CBuffer;

class PcmRingBuffer {
 public:
  static constexpr uint32_t kCapacity = 19200;

  PcmRingBuffer() = default;
  void Reset();  // empties the buffer and zeroes its bytes
  uint32_t GetCount() const { return count; }
  bool Write(const uint8_t* bytes, uint32_t length);
  bool WriteSamples(const int16_t* samples, uint32_t number);
  // Copies `length` bytes; with peek the bytes stay in the buffer.
  bool Read(uint8_t* destination, uint32_t length, bool peek);
  // Reads exactly the buffer's size into its data.
  bool ReadBuffer(CBuffer& buffer, bool peek);

  bool empty = true;
  bool full = false;
  uint8_t data[kCapacity] = {};
  uint32_t count = 0;
  uint32_t readPos = 0;
  uint32_t writePos = 0;
};

}  // namespace dialer::audio
