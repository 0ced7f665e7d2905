/*
 * Loads a PCM WAVE file in one pass over its chunks. ReadWaveFile finds the usable end of the
 * file, then steps from chunk header to chunk header, filling the format fields and appending
 * audio to out.data. ReadAt seeks before each read, so no step depends on where the last one left
 * the file.
 */
#include "wave_file_reader.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace dialer::audio {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint32_t Le32(const uint8_t* p) {
  // The top byte is widened to unsigned first, because shifting 0x80 or more by 24 would overflow
  // a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool ReadAt(std::FILE* f, uint64_t offset, void* into, size_t bytes) {
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(into, 1, bytes, f) == bytes;
}

}  // namespace

bool ReadWaveFile(const std::string& path, WaveFileContents& out) {
  out = WaveFileContents{};
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  if (fseeko(file.get(), 0, SEEK_END) != 0) return false;
  const off_t fileSize = ftello(file.get());
  if (fileSize < 12) return false;

  uint8_t header[12];
  if (!ReadAt(file.get(), 0, header, sizeof header) || std::memcmp(header + 8, "WAVE", 4) != 0)
    return false;
  // The RIFF size may claim more than the file holds (a recording cut short): read what is there.
  uint64_t end = 8ull + Le32(header + 4);
  // A RIFF size of 0 gives an end of 8, before the first chunk, so the file's own size is used
  // instead.
  if (end <= 12 || end > static_cast<uint64_t>(fileSize)) end = static_cast<uint64_t>(fileSize);

  bool haveFormat = false;
  uint64_t position = 12;
  while (position + 8 <= end) {
    uint8_t chunk[8];
    if (!ReadAt(file.get(), position, chunk, sizeof chunk)) return false;
    const uint32_t size = Le32(chunk + 4);
    const uint64_t body = position + 8;
    // Can't go below zero, because the loop condition guarantees that body is at most end.
    const uint64_t present = end - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > kMaxFormatChunkBytes || size > present) return false;
      uint8_t format[16];
      if (!ReadAt(file.get(), body, format, sizeof format) || Le16(format) != 1) return false;
      out.channels = Le16(format + 2);
      out.sampleRate = Le32(format + 4);
      out.byteRate = Le32(format + 8);
      out.blockAlign = Le16(format + 12);
      out.bitsPerSample = Le16(format + 14);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      const uint64_t bytes = size < present ? size : present;
      // The limit covers all data chunks together and is checked before the buffer grows.
      if (out.data.size() + bytes > kMaxWaveDataBytes) return false;
      const size_t at = out.data.size();
      out.data.resize(at + bytes);
      if (bytes > 0 && !ReadAt(file.get(), body, out.data.data() + at, bytes)) return false;
    }
    // A chunk of 5 bytes advances by 6. The 64-bit sum doesn't wrap even for the largest 32-bit
    // size.
    position = body + size + (size & 1u);
  }
  // Checked only after the walk, since audio may stand before the format chunk.
  if (!haveFormat) {
    out = WaveFileContents{};
    return false;
  }
  return true;
}

}  // namespace dialer::audio
