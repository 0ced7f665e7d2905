// The wave editor's audio: interleaved integer PCM in one byte array, with its format, and the
// editor's own RIFF WAVE reader and writer.
//
// Samples are little-endian: 8-bit unsigned (128 = silence), 16-, 24- and 32-bit signed. They
// travel as signed 32-bit values; writing keeps only the low bytes of a value (8-bit: value + 128),
// so callers clamp where they need to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sondrix/engine/ByteArrayEx.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/Object.h"

namespace sondrix::engine {

class CFile;

using CStringArray = std::vector<std::string>;

// Index of the ten metadata texts every reader and writer exchanges. An empty text is absent;
// an array of size 0 means no metadata at all.
enum METADATA_STR {
  METADATA_TITLE,
  METADATA_COPYRIGHT,
  METADATA_SOFTWARE,
  METADATA_ARTIST,
  METADATA_COMMENT,
  METADATA_DATE,
  METADATA_ALBUM,
  METADATA_LICENCE,  // not stored in WAVE files
  METADATA_TRACK,
  METADATA_GENRE,
  METADATA_STRINGS
};

#pragma pack(push, 1)
struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  uint16_t wValidBitsPerSample;
  uint32_t dwChannelMask;
  GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18 && sizeof(WAVEFORMATEXTENSIBLE) == 40);

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
// 00000001-0000-0010-8000-00AA00389B71
constexpr GUID KSDATAFORMAT_SUBTYPE_PCM = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Progress of long reads and writes, done in chunks. The callback is asked before each chunk and
// answers false to cancel; it may create the record's dialog and keeps it there.
struct PROGRESS_CB {
  using Callback = bool (*)(int chunkIndex, int chunkCount, unsigned messageId,
                            std::unique_ptr<IProgressDialog>& dialog);
  Callback callback = nullptr;
  unsigned messageId = 0;
  std::unique_ptr<IProgressDialog> dialog;
  int64_t chunkSize = 0x2000000;
};

class CWave : public WObject {
 public:
  CWave() = default;
  CWave(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits, uint32_t channelMask = 0);
  CWave(const CWave& other) { *this = other; }
  virtual ~CWave() = default;
  // Copies the format, the frame count and the data bytes.
  CWave& operator=(const CWave& other);
  // Takes the format and the samples of `other` without copying them; `other` is left empty.
  void MoveFrom(CWave& other);

  // Stores the format, recomputes sample and frame size and resizes the data to the frame count.
  void SetFormat(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits,
                 uint32_t channelMask = 0);
  // Resizes the data to `frames` frames (new bytes are 0) and stores the count.
  void SetFrameCount(int32_t frames);
  // Clears format, count and data.
  void Empty();
  // Frees the data and sets the frame count to 0; the format stays.
  void FreeData();

  uint32_t GetChannels() const { return m_channels; }
  uint32_t GetSampleRate() const { return m_sampleRate; }
  uint32_t GetSampleBits() const { return m_sampleBits; }
  uint32_t GetChannelMask() const { return m_channelMask; }
  uint32_t GetSampleSize() const { return m_sampleSize; }
  uint32_t GetFrameSize() const { return m_frameSize; }
  int32_t GetFrameCount() const { return m_frameCount; }
  bool IsEmpty() const { return m_frameCount == 0; }
  // True when a format has been set (frame size not 0).
  bool HasFormat() const { return m_frameSize != 0; }
  CByteArrayEx& GetData() { return m_data; }
  const CByteArrayEx& GetData() const { return m_data; }
  void SetChannelMask(uint32_t mask) { m_channelMask = mask; }

  int64_t GetSampleOffset(uint32_t channel, int64_t frame) const {
    return static_cast<int64_t>(channel) * m_sampleSize + frame * m_frameSize;
  }
  int32_t GetSampleAt(int64_t offset) const;
  void SetSampleAt(int64_t offset, int32_t value);
  // No bounds checks: callers keep channel and frame in range.
  int32_t GetSample(uint32_t channel, int64_t frame) const {
    return GetSampleAt(GetSampleOffset(channel, frame));
  }
  void SetSample(uint32_t channel, int64_t frame, int32_t value) {
    SetSampleAt(GetSampleOffset(channel, frame), value);
  }
  // The representable range of the current sample size.
  void GetSampleRange(int32_t& minValue, int32_t& maxValue) const;
  static void GetSampleRange(uint32_t sampleSize, int32_t& minValue, int32_t& maxValue);

  void GetWaveFormatEx(WAVEFORMATEX& format) const;
  void GetWaveFormatExtensible(WAVEFORMATEXTENSIBLE& format) const;
  // One name per channel: speaker names from the channel mask, else Mono / Left, Right / indices.
  void GetChannelNames(CStringArray& names) const;

  // --- RIFF WAVE files (WaveFile.cpp) ---

  // Replaces the wave with the file's content. Throws CWaveFileException for malformed files,
  // CFileException for system errors and CUserException when the progress callback cancels.
  // `metadata` (may be null) receives ten texts from a LIST/INFO chunk, or size 0 without one.
  // A data chunk that runs past the end of the file is refused, unless `declaredFrames` is given:
  // then the whole frames the file holds are read and it receives the frame count the header
  // promised (-1 when the file was whole).
  void Read(const std::string& path, PROGRESS_CB* progress = nullptr,
            CStringArray* metadata = nullptr, int64_t* declaredFrames = nullptr);
  // Writes the wave to `path`: first into a temporary file in the same folder, which replaces
  // the target only when everything was written, so a failed save keeps the original file.
  // `metadata` (may be null or empty; else at least ten texts) becomes a LIST/INFO chunk.
  void Write(const std::string& path, PROGRESS_CB* progress = nullptr,
             const CStringArray* metadata = nullptr) const;
  // Write inside a handler: a cancel answers false silently, any other error is reported to the
  // user and answers false.
  bool WriteSafe(const std::string& path, PROGRESS_CB* progress = nullptr,
                 const CStringArray* metadata = nullptr) const;
  // Writes/reads `bytes` in chunks of the record's size, asking its callback before each chunk
  // (false throws CUserException). A short read throws CWaveFileException 390.
  static void WriteChunked(CFile& file, const void* buffer, int64_t bytes, PROGRESS_CB* progress);
  static void ReadChunked(CFile& file, void* buffer, int64_t bytes, PROGRESS_CB* progress);
  // Writes the header of a capture file at the file's start for `frameCount` frames: a 46-byte
  // RIFF header while it can describe the size, else the RF64 header.
  void WriteCaptureHeader(CFile& file, int64_t frameCount) const;
  void WriteRF64Header(CFile& file, int64_t frameCount) const;
  // The size of the LIST chunk written for `metadata` with its header, 0 without metadata.
  static uint32_t GetInfoSize(const CStringArray* metadata);

 protected:
  uint32_t m_channels = 0;
  uint32_t m_sampleRate = 0;
  uint32_t m_sampleBits = 0;
  uint32_t m_channelMask = 0;
  uint32_t m_sampleSize = 0;
  uint32_t m_frameSize = 0;
  int32_t m_frameCount = 0;
  CByteArrayEx m_data;
};

// Removes the temporaries of saves (".<name>.<8 hex digits>.tmp") in the folder of `path` that no
// save holds: what a program killed while saving leaves behind. Read and Write call it for the
// folder they work in.
void RemoveStaleSaveTemporaries(const std::string& path);

// The name of the speaker of channel-mask bit `bit` (0..17); empty for other bits.
std::string GetSpeakerName(int bit);
// Short channel label: the text itself when it begins with a digit, else the first letters of its
// words that begin with a capital ("Front Left" -> "FL").
std::string GetInitials(const std::string& text);

}  // namespace sondrix::engine
