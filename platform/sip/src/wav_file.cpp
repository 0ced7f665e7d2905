/*
 * Reads a RIFF/WAVE file chunk by chunk and turns its samples into 16-bit mono. The format chunk
 * must come before the data chunk, because it decides how the bytes are decoded. Chunks of other
 * kinds are skipped, and the first data chunk ends the reading. Fields of `out` may already be
 * filled when false is returned.
 */
#include "wav_file.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "re_wrap.h"

namespace pj::detail {

namespace {
std::uint32_t U32(const unsigned char* p) {
  // The top byte is cast first because shifting a value of 128 or more by 24 would overflow int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

bool ReadWavFile(const std::string& path, WavData& out, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  unsigned char riff[12];
  if (std::fread(riff, 1, 12, f.get()) != 12 || std::memcmp(riff, "RIFF", 4) ||
      std::memcmp(riff + 8, "WAVE", 4)) {
    error = "not a WAV file";
    return false;
  }
  unsigned format = 0, channels = 0;
  bool haveFmt = false;
  for (;;) {
    unsigned char hdr[8];
    if (std::fread(hdr, 1, 8, f.get()) != 8) {
      error = "WAV file without data";
      return false;
    }
    std::uint32_t size = U32(hdr + 4);
    if (!std::memcmp(hdr, "fmt ", 4)) {
      unsigned char fmt[40] = {};
      // The upper bound keeps the read inside `fmt`; the lower one covers the fields up to
      // bitsPerSample at bytes 14 and 15.
      if (size < 16 || size > sizeof fmt || std::fread(fmt, 1, size, f.get()) != size) {
        error = "bad WAV format chunk";
        return false;
      }
      format = U16(fmt);
      channels = U16(fmt + 2);
      out.sampleRate = U32(fmt + 4);
      out.bitsPerSample = U16(fmt + 14);
      if (format == 0xFFFE && size >= 26)
        format = U16(fmt + 24);  // WAVE_FORMAT_EXTENSIBLE sub-format
      haveFmt = true;
      // RIFF chunks are padded to an even length, and the pad byte is not counted in `size`.
      if (size & 1) std::fseek(f.get(), 1, SEEK_CUR);
    } else if (!std::memcmp(hdr, "data", 4)) {
      if (!haveFmt) {
        error = "WAV data before its format";
        return false;
      }
      bool pcm = format == 1 && (out.bitsPerSample == 8 || out.bitsPerSample == 16);
      bool g711 = (format == 6 || format == 7) && out.bitsPerSample == 8;
      if ((!pcm && !g711) || channels < 1 || channels > 2 || out.sampleRate < 1000 ||
          out.sampleRate > 192000) {
        error = "unsupported WAV format (PCM 8/16 bit or G.711, mono or stereo)";
        return false;
      }
      std::vector<unsigned char> data(size);
      size_t got = std::fread(data.data(), 1, size, f.get());
      data.resize(got);  // a truncated file plays what it has
      out.dataBytes = static_cast<std::uint32_t>(got);
      const size_t bytesPerSample = out.bitsPerSample / 8;
      // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a
      // frame, give 2 frames.
      const size_t frames = got / (bytesPerSample * channels);
      out.mono.resize(frames);
      for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (unsigned c = 0; c < channels; ++c) {
          const unsigned char* p = &data[(i * channels + c) * bytesPerSample];
          int v;
          // 8-bit PCM is unsigned with its middle at 128, so 0 becomes -32768 and 255 becomes
          // 32512.
          if (format == 6)
            v = g711_alaw2pcm(*p);
          else if (format == 7)
            v = g711_ulaw2pcm(*p);
          else if (bytesPerSample == 1)
            v = (static_cast<int>(*p) - 128) << 8;
          else
            v = static_cast<std::int16_t>(U16(p));
          sum += v;
        }
        // The cast keeps the division signed, since `channels` is unsigned: -300 and 100 give
        // -100.
        out.mono[i] = static_cast<std::int16_t>(sum / static_cast<int>(channels));
      }
      return true;
    } else {
      if (std::fseek(f.get(), static_cast<long>(size + (size & 1)), SEEK_CUR)) {
        error = "bad WAV chunk";
        return false;
      }
    }
  }
}

}  // namespace pj::detail
