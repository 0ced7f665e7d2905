// Reading an MPEG audio file's numbers (sample rate, channels, duration, bit rate) so that the
// softphone's MP3 feeder can refuse files that are not MPEG audio. The frame search and the Xing,
// "Info" and VBRI header parsing are our own.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace dialer::softphone {

class MpegAudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MpegFrameHeader {
  int version = 0;       // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
  int layer = 0;         // 1..3
  int bitrateIndex = 0;  // 0 = free format
  int bitRate = 0;       // bit/s; for free format the rate that the frame length gives
  int sampleRate = 0;    // Hz
  int padding = 0;
  int channelMode = 0;  // 3 = single channel
  int samplesPerFrame = 0;
  int frameLength = 0;  // bytes, 0 while unknown (free format before measuring)

  // Parses four header bytes; false when they are not a valid frame header.
  static bool Parse(const uint8_t* bytes, MpegFrameHeader& header);
  bool IsSingleChannel() const { return channelMode == 3; }
  int SideInfoSize() const;
};

// An MPEG audio file: where its audio starts and ends, its first frame and average byte rate.
class MpegAudioFile {
 public:
  // Throws MpegAudioError when the file cannot be read or holds no run of MPEG audio frames.
  explicit MpegAudioFile(const std::string& path);

  int64_t AudioBegin() const { return begin_; }
  int64_t AudioEnd() const { return end_; }
  // From a Xing/"Info" or VBRI header when there is one, else the first frame's bit rate / 8.
  int64_t AverageByteRate() const { return byteRate_; }
  const MpegFrameHeader& FirstFrame() const { return first_; }
  bool HasXing() const { return hasXing_; }
  bool HasVbri() const { return hasVbri_; }

 private:
  int64_t begin_ = 0;
  int64_t end_ = 0;
  int64_t byteRate_ = 0;
  MpegFrameHeader first_;
  bool hasXing_ = false;
  bool hasVbri_ = false;
};

class MediaFileInfo {
 public:
  // Fills sample rate, channels, duration (whole seconds; also as text in texts[19] when not 0)
  // and bit rate (kbit/s). Throws MpegAudioError for a file that is not MPEG audio.
  void ReadMpegAudio(const std::string& path);

  std::string texts[20];
  int sampleRate = 0;
  int channels = 0;
  int duration = 0;
  int bitRate = 0;
};

}  // namespace dialer::softphone
