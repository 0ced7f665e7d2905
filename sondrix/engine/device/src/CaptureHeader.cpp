/*
 * Builds a recording's RIFF header in memory and writes it at the file's current position, or
 * leaves the job to the wave's RF64 writer once the sizes outgrow 32 bits. CDSCapture calls it
 * before the audio with 0 frames and again at the end with the true count, so the header's length
 * must not depend on the count.
 */
#include "sondrix/engine/device/CaptureHeader.h"

#include <cstring>
#include <vector>

namespace sondrix::engine {

namespace {

void PutCode(std::vector<uint8_t>& out, const char* code) {
  out.insert(out.end(), code, code + 4);
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void WriteCaptureFileHeader(CFile& file, const CWave& format, int64_t frameCount) {
  const uint64_t dataSize =
      static_cast<uint64_t>(format.GetFrameSize()) * static_cast<uint64_t>(frameCount);
  if (dataSize + kCaptureHeaderSize >= 0xFFFFFFFFull) {
    format.WriteRF64Header(file, frameCount);
    return;
  }
  WAVEFORMATEX pcm;
  format.GetWaveFormatEx(pcm);
  std::vector<uint8_t> header;
  header.reserve(kCaptureHeaderSize);
  PutCode(header, "RIFF");
  // The RIFF size counts the pad byte that follows a data chunk of odd size.
  PutU32(header, static_cast<uint32_t>(dataSize + (dataSize & 1) + kCaptureHeaderSize - 8));
  PutCode(header, "WAVE");
  PutCode(header, "JUNK");
  PutU32(header, kCaptureJunkSize);
  header.insert(header.end(), kCaptureJunkSize, 0);
  PutCode(header, "fmt ");
  PutU32(header, sizeof pcm);
  const auto* raw = reinterpret_cast<const uint8_t*>(&pcm);
  header.insert(header.end(), raw, raw + sizeof pcm);
  PutCode(header, "data");
  // The chunk's own size leaves the pad byte out: 5 data bytes give 5 here, while the RIFF size
  // counts 6.
  PutU32(header, static_cast<uint32_t>(dataSize));
  file.Write(header.data(), header.size());
}

}  // namespace sondrix::engine
