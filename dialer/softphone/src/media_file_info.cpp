/*
 * Works out the playing time, sample rate, channel count and bit rate of an MPEG audio file. The
 * constructor loads the whole file, steps over the tags at both ends and searches for a frame
 * header that is confirmed by the next one. The average byte rate comes from that frame, or from a
 * Xing, Info or VBRI table if one gives both totals. ReadMpegAudio then divides the audio bytes by
 * that rate.
 */
#include "dialer/softphone/media_file_info.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace dialer::softphone {

namespace {

// Rates in kbit/s, indexed by version group, layer - 1 and the header's four-bit index. Zero marks
// free format; the -1 column is never read because Parse rejects index 15 first.
const int kBitRates[2][3][16] = {
    // MPEG-1: layer 1, 2, 3
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1}},
    // MPEG-2 and 2.5: layer 1, 2, 3
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}}};

const int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Bytes per unit of bit rate / sample rate, and the slot size, for the frame-length formula.
void LengthFactors(const MpegFrameHeader& h, int& coefficient, int& slot) {
  // The coefficient is samples per frame / 8 / slot size: 384 / 8 / 4 = 12, 576 / 8 = 72 and 1152
  // / 8 = 144.
  if (h.layer == 1) {
    coefficient = 12;
    slot = 4;
  } else if (h.layer == 3 && h.version != 1) {
    coefficient = 72;
    slot = 1;
  } else {
    coefficient = 144;
    slot = 1;
  }
}

// The bit rate is left out because it may change from frame to frame within one stream.
bool SameStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

}  // namespace

// Needs four readable bytes at b and leaves h untouched on failure. For FF FB 90 00 the version
// bits are 3 (MPEG-1), the layer bits 1 (layer 3) and the rate index 9 (128 kbit/s at 44100 Hz),
// so the frame length is 144 * 128000 / 44100 = 417 bytes.
bool MpegFrameHeader::Parse(const uint8_t* b, MpegFrameHeader& h) {
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
  int versionBits = (b[1] >> 3) & 3;
  int layerBits = (b[1] >> 1) & 3;
  int bitrateIndex = (b[2] >> 4) & 15;
  int rateIndex = (b[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  if ((b[3] & 3) == 2) return false;  // reserved emphasis
  h = MpegFrameHeader{};
  // 25 stands for MPEG 2.5.
  h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  h.layer = 4 - layerBits;
  h.bitrateIndex = bitrateIndex;
  h.bitRate = kBitRates[h.version == 1 ? 0 : 1][h.layer - 1][bitrateIndex] * 1000;
  h.sampleRate = kSampleRates[h.version == 1 ? 0 : h.version == 2 ? 1 : 2][rateIndex];
  h.padding = (b[2] >> 1) & 1;
  h.channelMode = (b[3] >> 6) & 3;
  h.samplesPerFrame = h.layer == 1 ? 384 : (h.layer == 3 && h.version != 1) ? 576 : 1152;
  // Free format has no rate here, so the length is left for the MpegAudioFile constructor to
  // measure.
  if (h.bitRate > 0) {
    int coefficient, slot;
    LengthFactors(h, coefficient, slot);
    h.frameLength = (coefficient * h.bitRate / h.sampleRate + h.padding) * slot;
  }
  return true;
}

int MpegFrameHeader::SideInfoSize() const {
  if (layer != 3) return 0;
  if (version == 1) return IsSingleChannel() ? 17 : 32;
  return IsSingleChannel() ? 9 : 17;
}

MpegAudioFile::MpegAudioFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MpegAudioError("cannot open " + path);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int64_t size = static_cast<int64_t>(data.size());
  end_ = size;
  // An ID3v1 tag fills the last 128 bytes and is not audio.
  if (size >= 128 && std::memcmp(&data[size - 128], "TAG", 3) == 0) end_ = size - 128;

  int64_t pos = 0;
  if (size >= 10 && std::memcmp(data.data(), "ID3", 3) == 0) {
    // ID3v2 sizes carry seven bits per byte: 00 00 02 01 means 2 * 128 + 1 = 257. Audio is then
    // sought from 10 + 257 = 267, or ten bytes later if the footer flag is set.
    int64_t tagSize = (int64_t(data[6] & 0x7F) << 21) | (int64_t(data[7] & 0x7F) << 14) |
                      (int64_t(data[8] & 0x7F) << 7) | int64_t(data[9] & 0x7F);
    pos = 10 + tagSize + ((data[5] & 0x10) ? 10 : 0);
  }

  // The first frame header that a second frame of the same stream follows (or that ends the file).
  for (; pos + 4 <= end_; ++pos) {
    MpegFrameHeader h;
    if (!MpegFrameHeader::Parse(&data[pos], h)) continue;
    if (h.frameLength == 0) {
      // Free format: the distance to the next matching header is the frame length.
      for (int64_t next = pos + 4; next + 4 <= end_; ++next) {
        MpegFrameHeader n;
        if (MpegFrameHeader::Parse(&data[next], n) && n.bitrateIndex == 0 && SameStream(h, n)) {
          h.frameLength = static_cast<int>(next - pos);
          int coefficient, slot;
          LengthFactors(h, coefficient, slot);
          // The frame-length formula solved for the bit rate: 417 unpadded bytes at 44100 Hz with
          // coefficient 144 give 127706 bit/s.
          h.bitRate = static_cast<int>(
              (static_cast<int64_t>(h.frameLength / slot - h.padding) * h.sampleRate) /
              coefficient);
          break;
        }
      }
      if (h.frameLength == 0) continue;
    }
    int64_t next = pos + h.frameLength;
    MpegFrameHeader n;
    // With fewer than four bytes left there is no header to compare, so a last frame counts if it
    // ends within the audio.
    bool followed = next + 4 <= end_ ? (MpegFrameHeader::Parse(&data[next], n) && SameStream(h, n))
                                     : next <= end_;
    if (!followed) continue;
    first_ = h;
    begin_ = pos;
    break;
  }
  if (first_.sampleRate == 0) throw MpegAudioError("no MPEG audio frames in " + path);

  byteRate_ = first_.bitRate / 8;
  const double frameSeconds = double(first_.samplesPerFrame) / first_.sampleRate;
  const int64_t xingAt = begin_ + 4 + first_.SideInfoSize();
  if (xingAt + 16 <= end_ &&
      (std::memcmp(&data[xingAt], "Xing", 4) == 0 || std::memcmp(&data[xingAt], "Info", 4) == 0)) {
    uint32_t flags = BigEndian32(&data[xingAt + 4]);
    int64_t at = xingAt + 8;
    uint32_t frames = 0, bytes = 0;
    // Bit 0 of the flags says a frame count is present, bit 1 a byte count. The byte count moves
    // up by four bytes if there is no frame count.
    if ((flags & 1) && at + 4 <= end_) {
      frames = BigEndian32(&data[at]);
      at += 4;
    }
    if ((flags & 2) && at + 4 <= end_) bytes = BigEndian32(&data[at]);
    if (frames > 0 && bytes > 0) {
      hasXing_ = true;
      // 4000000 bytes in 10000 frames of 1152 samples at 44100 Hz give 15312 bytes per second.
      byteRate_ = static_cast<int64_t>(bytes / (frames * frameSeconds));
    }
  }
  // Unlike the Xing tag, VBRI sits at a fixed 32 bytes after the header, whatever the channel
  // mode.
  const int64_t vbriAt = begin_ + 4 + 32;
  if (!hasXing_ && vbriAt + 18 <= end_ && std::memcmp(&data[vbriAt], "VBRI", 4) == 0) {
    uint32_t bytes = BigEndian32(&data[vbriAt + 10]);
    uint32_t frames = BigEndian32(&data[vbriAt + 14]);
    if (frames > 0 && bytes > 0) {
      hasVbri_ = true;
      byteRate_ = static_cast<int64_t>(bytes / (frames * frameSeconds));
    }
  }
}

void MediaFileInfo::ReadMpegAudio(const std::string& path) {
  // Throws before any member is set, so a file that cannot be read leaves the former values in
  // place.
  MpegAudioFile file(path);
  // A stream whose rate is unknown (a free-format frame that could not be measured) has no
  // duration rather than a division by zero.
  duration = file.AverageByteRate() > 0
                 ? static_cast<int>((file.AudioEnd() - file.AudioBegin()) / file.AverageByteRate())
                 : 0;
  if (duration != 0) texts[19] = std::to_string(duration);
  const MpegFrameHeader& first = file.FirstFrame();
  channels = first.IsSingleChannel() ? 1 : 2;
  sampleRate = first.sampleRate;
  bitRate = first.bitRate / 1000;
}

}  // namespace dialer::softphone
