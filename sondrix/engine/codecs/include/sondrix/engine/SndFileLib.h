// The sound-file library adapter: every format other than RIFF WAVE, MPEG audio and AAC is read
// and written through libsndfile, loaded at run time. 16- and 32-bit samples pass straight
// through; 8- and 24-bit samples go through a small 16- or 32-bit staging wave. Floating-point
// and lossy data is read as floating point and converted at a fixed scale (1.0 = full scale), so
// every file reads at its own level. It also lists the library's formats and subtypes for the file
// dialogs and carries the ten metadata texts and the channel mask.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

#include "sondrix/engine/ArrayEx.h"
#include "sondrix/engine/DynamicLib.h"
#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

// One major format or subtype as the library describes it.
class CSndFileFormat {
 public:
  CSndFileFormat() = default;
  CSndFileFormat(int code, std::string name, std::string ext)
      : m_Code(code), m_Name(std::move(name)), m_Ext(std::move(ext)) {}

  int m_Code = 0;  // major format (bits 16-27), subtype (bits 0-15) or the MP3 pseudo code
  std::string m_Name;
  std::string m_Ext;  // without dot; empty for subtypes
};

class CSndFileFormatArray : public CArrayEx<CSndFileFormat> {
 public:
  // Index of the first entry with `code`, -1 when none.
  int FindFormat(int code) const;
};

class CSndFileLib {
 public:
  // The MP3 pseudo format: written by the MP3 encoder, reported by the MP3 decoder.
  static constexpr int MP3_FORMAT_CODE = 0x0FFF0000;
  // Flags of GetMajorFormats.
  enum { GMF_WAVE_FIRST = 1, GMF_ADD_MP3 = 2 };
  // Chunk size of the staging conversions, in bytes of the wave.
  static constexpr int64_t STAGING_CHUNK = 0x100000;
  // Chunk size of Ogg writes, in bytes of the wave.
  static constexpr int64_t OGG_CHUNK = 0x10000;

  CSndFileLib() = default;
  CSndFileLib(const CSndFileLib&) = delete;
  CSndFileLib& operator=(const CSndFileLib&) = delete;
  ~CSndFileLib();

  static const char* GetLibName() { return "libsndfile.so.1"; }
  // The program folder's copy when there is one, else the soname for the system's search.
  static std::string GetLibPath();
  // True when the library can be loaded (tries it and lets it go).
  static bool LibExists();
  // The functions bound from the library, in slot order.
  static const DLL_FUNCTION* GetFunctionTable(int& count);

  bool Load();
  // Closes an open file first; true when a handle was obtained.
  bool Open(const std::string& path, int mode, SF_INFO& info);
  // The same on an open descriptor, which the library closes with the file.
  bool OpenDescriptor(int fd, int mode, SF_INFO& info);
  // True when no file is open or the library closed it without error.
  bool Close();
  bool FormatCheck(const SF_INFO& info) const;
  // The library's text for the open file's last error (or the last failed open).
  std::string GetErrorString() const;
  // The library's text under a first line that names the file: "<name> is not a sound file this
  // editor can read." for a file it cannot open, the name alone for one it cannot read through.
  void ShowFileError(const std::string& path, bool opened) const;

  // Replaces `wave` with the file's audio. Floating-point and compressed files come in as
  // 32-bit integers (1.0 = full scale, louder samples clipped). `metadata` (may be null) receives
  // the ten texts, or size 0 when the file holds none. The wave gets the file's channel mask when
  // its format holds one. Throws CUserException on cancel and CWaveFileException 332 for audio
  // too long for the editor; other failures are shown and answer false.
  // The frame count of the header is only a claim: the wave grows as frames decode. Audio that
  // ends before that count is refused with the library's text, unless `declaredFrames` is given:
  // then what decoded is kept and the count the header declared is stored there (-1 when the
  // file held all of it). A file of which nothing decodes is refused either way.
  bool Read(const std::string& path, CWave& wave, int& formatCode, PROGRESS_CB& progress,
            CStringArray* metadata, int64_t* declaredFrames = nullptr);
  // Writes `wave` in `formatCode`; a code without subtype gets the one that suits the wave. A
  // wave with a channel mask written as WAVE becomes WAVE_FORMAT_EXTENSIBLE to keep it.
  bool Write(const std::string& path, const CWave& wave, int formatCode, PROGRESS_CB& progress,
             const CStringArray* metadata);
  // The same into an open descriptor (closed with the file); `path` names the file the
  // descriptor becomes in a failure's message. Every failure of a write is shown under a line
  // that names the file.
  bool WriteDescriptor(int fd, const std::string& path, const CWave& wave, int formatCode,
                       PROGRESS_CB& progress, const CStringArray* metadata);
  // True when the library opens a file of this format for writing: some formats it checks as
  // valid it only reads (MPEG Layer I and II).
  bool CanWrite(const SF_INFO& info) const;

  // The library's major formats; flag 1 puts the editor's own "Wave Files" entry first in place
  // of every format with extension "wav", flag 2 adds "MP3 (MPEG)" in extension order.
  bool GetMajorFormats(CSndFileFormatArray& formats, unsigned flags);
  bool GetSubtypes(CSndFileFormatArray& subtypes);

  // Sample conversion between waves of different sample sizes: shifts each sample by the
  // difference in bits (8-bit data unsigned on both sides).
  static void CopyConvert(const CWave& src, CWave& dst, int64_t srcOffset, int64_t dstOffset,
                          int64_t frames);
  // A floating-point sample as a 32-bit integer: 1.0 is full scale, rounded half away from zero,
  // values beyond full scale clipped (NaN reads as silence).
  static int32_t FloatToSample(double value);
  // Conversions between a WAVE channel mask and the library's channel map (one entry per
  // channel). A mask that does not name every channel gives no map, and the other way round.
  static bool MaskToChannelMap(uint32_t mask, int channels, std::vector<int>& map);
  static uint32_t ChannelMapToMask(const std::vector<int>& map);
  // "FLAC holds at most 24-bit samples" before the library is asked to write what it cannot.
  static bool FormatHoldsSampleSize(int formatCode, uint32_t sampleSize);

 private:
  struct Functions {
    int (*sf_command)(SNDFILE*, int, void*, int);
    SNDFILE* (*sf_open)(const char*, int, SF_INFO*);
    int (*sf_close)(SNDFILE*);
    int (*sf_format_check)(const SF_INFO*);
    sf_count_t (*sf_readf_short)(SNDFILE*, short*, sf_count_t);
    sf_count_t (*sf_readf_int)(SNDFILE*, int*, sf_count_t);
    sf_count_t (*sf_writef_short)(SNDFILE*, const short*, sf_count_t);
    sf_count_t (*sf_writef_int)(SNDFILE*, const int*, sf_count_t);
    const char* (*sf_strerror)(SNDFILE*);
    const char* (*sf_get_string)(SNDFILE*, int);
    int (*sf_set_string)(SNDFILE*, int, const char*);
    sf_count_t (*sf_readf_double)(SNDFILE*, double*, sf_count_t);
    SNDFILE* (*sf_open_fd)(int, int, SF_INFO*, int);
  };

  // Completes a code without subtype; false (with the message shown) for a sample size the
  // format cannot hold.
  bool PrepareWrite(const std::string& path, const CWave& wave, int& formatCode) const;
  bool WriteOpened(const std::string& path, const CWave& wave, int formatCode,
                   PROGRESS_CB& progress, const CStringArray* metadata);
  // Reads `frames` frames of floating-point data into the wave at byte `position`.
  sf_count_t ReadFloating(CWave& wave, int64_t position, int64_t frames,
                          std::vector<double>& buffer);

  // For 1- and 3-byte waves: sets up `staging` (16 or 32 bits) and a 1 MiB chunk.
  static void PrepareStaging(const SF_INFO& info, const CWave& wave, CWave& staging,
                             int64_t& chunkSize);

  CDynamicLib m_lib;
  CPtrArray m_functionArray;
  Functions m_functionTable{};
  const Functions* m_fn = nullptr;
  SNDFILE* m_file = nullptr;
};

}  // namespace sondrix::engine
