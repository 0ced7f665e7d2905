// The PCM store of a wave: a byte array with the editor's own growth rule.
#pragma once

#include <cstdint>

namespace sondrix::engine {

class CByteArrayEx {
 public:
  CByteArrayEx() = default;
  CByteArrayEx(const CByteArrayEx& other);
  CByteArrayEx& operator=(const CByteArrayEx& other);
  ~CByteArrayEx();

  // Resizes to `newSize` bytes (0..0x7FFFFFFF; more throws CMemoryException). A grow step of 0
  // or more replaces the stored step (0 = automatic), a negative one keeps it. New bytes are 0.
  // Shrinking keeps the buffer; growing beyond the capacity adds the step (automatic: size / 8
  // bounded to 4..1024) or jumps to `newSize` when that is larger.
  void SetSize(int64_t newSize, int growBy = -1);
  // Frees the buffer.
  void RemoveAll() { SetSize(0); }
  // Exchanges the buffers of two arrays without copying a byte.
  void Swap(CByteArrayEx& other) noexcept;
  // Opens a gap of `count` bytes of `value` at `index`, moving the bytes above it up.
  void InsertAt(int64_t index, uint8_t value, int64_t count);
  // Removes `count` bytes at `index`, moving the bytes above them down.
  void RemoveAt(int64_t index, int64_t count);

  int32_t GetSize() const { return m_size; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetGrowBy() const { return m_growBy; }
  uint8_t* GetData() { return m_data; }
  const uint8_t* GetData() const { return m_data; }
  uint8_t& operator[](int32_t index) { return m_data[index]; }
  uint8_t operator[](int32_t index) const { return m_data[index]; }

 private:
  void Free();

  uint8_t* m_data = nullptr;
  // Bytes actually reserved: the capacity, or more for large arrays, which live in their own
  // mapping of whole huge pages (0 for a malloc block).
  int64_t m_mappedBytes = 0;
  int32_t m_size = 0;
  int32_t m_capacity = 0;
  int32_t m_growBy = 0;
};

}  // namespace sondrix::engine
