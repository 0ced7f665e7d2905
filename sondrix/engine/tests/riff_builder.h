// Builds RIFF WAVE files byte by byte for the reader's tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace riff {

inline std::string U16(uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string U32(uint32_t v) {
  return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16));
}
// A chunk with its header and pad byte; `size` overrides the declared size when not -1.
inline std::string Chunk(const std::string& id, const std::string& body, int64_t size = -1) {
  std::string out =
      id + U32(size < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(size)) + body;
  if (body.size() & 1) out += '\0';
  return out;
}
// An 18-byte PCM format record.
inline std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align,
                       uint16_t bits) {
  return U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits) + U16(0);
}
inline std::string Riff(const std::string& chunks, const std::string& form = "WAVE") {
  return "RIFF" + U32(static_cast<uint32_t>(chunks.size() + 4)) + form + chunks;
}
inline void Save(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace riff
