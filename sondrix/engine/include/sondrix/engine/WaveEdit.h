// The wave that documents and views edit: frame-range copy, cut, delete, insert, overwrite,
// silence, zero-crossing search, the format checks that guard a paste, temporary-file storage of
// copies and the choice of reader and writer for a file.
//
// Errors are thrown as CWaveFileException (string ids of sondrix/engine/EngineStrings.h);
// operations return true on success. All of it runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "sondrix/engine/File.h"
#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

// A range of frames, end excluded.
struct CFrameRange {
  int32_t Start = 0;
  int32_t End = 0;
  int32_t Length() const { return End - Start; }
};

class CWaveEdit : public CWave {
 public:
  // An anonymous temporary file holding a copy's frames from offset 0; the system removes it
  // when the last reference goes.
  class CFileEx : public CFile, public CRefObj {
   public:
    // Creates the file in the editor's temporary folder. Throws CWaveFileException 403 when
    // no folder can be named, CFileException when the file cannot be created.
    void CreateTemp();
  };

  // Flags of CheckFormat.
  enum { CF_CHANNELS_BITS = 1, CF_SAMPLE_SIZE = 2, CF_SAMPLE_RATE = 4 };
  // Format code of files decoded as MPEG audio.
  static constexpr int MP3_FORMAT_CODE = 0x0FFF0000;
  // Chunk size of the progress records built here.
  static constexpr int64_t PROGRESS_CHUNK = 0x2000000;

  CWaveEdit() = default;
  using CWave::CWave;

  // True while the frames lie in a temporary file (the data array is then empty).
  bool IsDiskBacked() const { return !m_tempFile.IsEmpty() && m_tempFile->IsOpen(); }
  CFileEx* GetTempFile() const { return m_tempFile.Get(); }

  bool IsValidRange(const CFrameRange& range) const {
    return range.Start >= 0 && range.End <= m_frameCount;
  }
  // Same channel count and sample bits.
  bool IsCompatible(const CWave& wave) const {
    return wave.GetChannels() == m_channels && wave.GetSampleBits() == m_sampleBits;
  }
  // Checks a paste source against this wave (nothing when this wave has no format). Flag 1:
  // channels and bits must match; flag 2: sample sizes; flag 4: sample rates, where the user
  // may go on. A refusal is shown to the user and then throws CUserException.
  void CheckFormat(const CWave& source, unsigned flags) const;

  // Copies the range into `dest`: in memory below the DiskThreshold option, else into a new
  // temporary file of `dest`.
  bool Copy(CWaveEdit& dest, const CFrameRange& range) const;
  bool Cut(CWaveEdit& dest, const CFrameRange& range);
  bool DeleteFrames(const CFrameRange& range);
  // Inserts `count` silent frames at `frame`.
  bool InsertSilence(int32_t frame, int32_t count);
  // Inserts all of `source` (in memory or disk-backed) at `frame`; an empty wave without a
  // format takes the source's format.
  bool Insert(const CWaveEdit& source, int32_t frame);
  // Replaces frames from `frame` on with `source`; `selection` (one byte per channel, null =
  // all channels) limits it to the channels whose byte is not 0.
  bool Overwrite(const CWaveEdit& source, int32_t frame, const uint8_t* selection = nullptr);
  // Copies the selected channels of `frameCount` frames from `source` (this wave's layout, from
  // its offset 0) to this wave at `destOffset`; answers the offset after the last frame.
  int64_t CopySelectedChannels(const CWave& source, int64_t destOffset, int32_t frameCount,
                               const uint8_t* selection);

  // A crossing at f: on some channel the sample at f is negative and the one at f + 1 is not.
  bool FindZeroCrossing(int32_t& frame, bool backward) const;
  // The nearer of the crossings before and after `frame` (a tie goes backward).
  bool FindNearestZeroCrossing(int32_t& frame) const;

  // Reads a sound file, choosing the reader by the extension. `formatCode` receives 0 for the
  // editor's own reader, the sound-file library's major format, or MP3_FORMAT_CODE. Errors are
  // shown to the user, naming the file; a cancel answers false silently. A WAVE file cut short
  // opens with the frames it holds, and the user is told so.
  bool Read(const std::string& path, int& formatCode, CStringArray* metadata);
  // True when the file at `path` opens for reading. Otherwise the user is told why, the file
  // named: missing, not readable, a folder; then false.
  static bool CheckCanRead(const std::string& path);
  // Tells the user that the file just read held less than its header promised.
  void ReportTruncatedFile(const std::string& path, int64_t declaredFrames) const;
  // Writes a sound file: ".mp3" through the MP3 encoder, a format code other than 0 through the
  // sound-file library, else the editor's own RIFF writer.
  bool Write(const std::string& path, int formatCode, const CStringArray* metadata);
  bool WriteRIFFWithProgress(const std::string& path, const CStringArray* metadata);
  // The callback of the progress records built here: from the first of several chunks on it
  // shows a progress dialog; answers false when the user pressed Cancel.
  static bool ProgressCallback(int chunkIndex, int chunkCount, unsigned messageId,
                               std::unique_ptr<IProgressDialog>& dialog);
  static PROGRESS_CB MakeProgress(unsigned messageId);

  // Display texts: "Mono", "Stereo", "%d ch"; "%d-bit"; "%d Hz".
  static std::string GetChannelCountString(int channels);
  static std::string GetSampleSizeString(int sampleBits);
  static std::string GetSampleRateString(int sampleRate);
  std::string GetChannelCountString() const {
    return GetChannelCountString(static_cast<int>(m_channels));
  }
  std::string GetSampleSizeString() const {
    return GetSampleSizeString(static_cast<int>(m_sampleBits));
  }
  std::string GetSampleRateString() const {
    return GetSampleRateString(static_cast<int>(m_sampleRate));
  }

 protected:
  // Throw 401 without a format, 402 when disk-backed.
  void RequireFormat() const;
  void RequireInMemory() const;

 private:
  // Reads `bytes` of the source's temporary file from its start into `out`.
  static void ReadTempFile(const CWaveEdit& source, uint8_t* out, int64_t bytes);

  CRefPtr<CFileEx> m_tempFile;
};

}  // namespace sondrix::engine
