// MPEG audio import: libmad decodes the file into 16- or 24-bit PCM through a temporary file
// (the length is only known at the end), and libid3tag reads the ID3 tag into the ten metadata
// texts. Both libraries are loaded at run time. An Info (Xing) frame at the start is not audio:
// it is skipped, and the encoder delay and padding its LAME extension gives are trimmed, so a
// file imports with the length and alignment of the audio it was encoded from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "sondrix/engine/DynamicLib.h"
#include "sondrix/engine/File.h"
#include "sondrix/engine/Wave.h"

struct id3_file;

namespace sondrix::engine {

struct CMadLibCallbacks;

class CMadLib {
 public:
  // Size of the input buffer the file streams through.
  static constexpr int INPUT_BUFFER_SIZE = 65536;

  CMadLib();
  CMadLib(const CMadLib&) = delete;
  CMadLib& operator=(const CMadLib&) = delete;
  ~CMadLib();

  static const char* GetLibName() { return "libmad.so.0"; }
  static const DLL_FUNCTION* GetFunctionTable(int& count);

  // Samples the decoder's synthesis lags behind the encoder's input.
  static constexpr int DECODER_DELAY = 529;

  // Binds the library; `quality` 0 gives 16-bit, 1 gives 24-bit samples (other values are taken
  // as the nearer of the two).
  bool Load(int quality);
  // Decodes `path` into `wave`. Errors are shown; a cancel answers false silently.
  bool Decode(const std::string& path, CWave& wave);

 private:
  friend struct CMadLibCallbacks;
  // The bound functions, typed in the source file.
  struct Functions;

  void DecodeToTemp(CWave& wave);

  CDynamicLib m_lib;
  CPtrArray m_functionArray;
  std::unique_ptr<Functions> m_functionTable;
  const Functions* m_fn = nullptr;

  uint64_t m_fileLength = 0;
  std::vector<uint8_t> m_inputBuffer;
  CFile m_file;
  FILE* m_tempStream = nullptr;
  std::string m_tempName;
  uint32_t m_channels = 0;
  uint32_t m_sampleRate = 0;
  uint32_t m_bytesPerSample = 2;
  uint32_t m_sampleBits = 0;
  uint32_t m_estimatedFrames = 0;
  uint32_t m_framesDecoded = 0;
  std::unique_ptr<IProgressDialog> m_progress;
  // The end of the file has been reached and the decoder got its guard bytes.
  bool m_endOfInput = false;
  // An exception raised inside a callback, thrown again once the decoder has returned.
  std::exception_ptr m_pending;
  // Samples of one block on their way to the temporary file.
  std::vector<uint8_t> m_outputBlock;
  // The first decoded frame is checked for an Info frame.
  bool m_firstFrame = true;
  // Decoded frames still to drop at the start, and frames still to keep after them (-1: all).
  int64_t m_skipFrames = 0;
  int64_t m_keepFrames = -1;
};

// What an Info (Xing) frame of an MPEG layer III stream says about the audio.
struct CMpegInfoFrame {
  int64_t frames = -1;  // audio frames (MPEG frames) after this one, -1 when not given
  int delay = -1;       // encoder delay and padding in samples, -1 without a LAME extension
  int padding = -1;
};

// Recognises an Info frame in the `size` bytes of the MPEG frame at `frame`. `lsf` is true for
// MPEG-2 and 2.5 (half-length frames), `mono` for single-channel frames, `crc` when a checksum
// follows the header.
bool ParseMpegInfoFrame(const uint8_t* frame, size_t size, bool lsf, bool mono, bool crc,
                        CMpegInfoFrame& info);

class CId3TagLib {
 public:
  CId3TagLib();
  CId3TagLib(const CId3TagLib&) = delete;
  CId3TagLib& operator=(const CId3TagLib&) = delete;
  ~CId3TagLib();

  static const char* GetLibName() { return "libid3tag.so.0"; }
  static const DLL_FUNCTION* GetFunctionTable(int& count);

  bool Load();
  // Reads the tag of `path` into `metadata` (sized to ten texts; texts of frames the tag lacks
  // are left as they were). False when the file has no tag or cannot be opened.
  bool ReadTags(const std::string& path, CStringArray& metadata);

 private:
  struct Functions;

  CDynamicLib m_lib;
  CPtrArray m_functionArray;
  std::unique_ptr<Functions> m_functionTable;
  const Functions* m_fn = nullptr;
  id3_file* m_tagFile = nullptr;
};

}  // namespace sondrix::engine
