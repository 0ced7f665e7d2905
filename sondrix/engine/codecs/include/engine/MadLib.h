// MPEG audio import: libmad decodes the file into 16- or 24-bit PCM through a temporary file
// (the length is only known at the end), and libid3tag reads the ID3 tag into the ten metadata
// texts. Both libraries are loaded at run time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/DynamicLib.h"
#include "engine/File.h"
#include "engine/Wave.h"

struct CMadLibCallbacks;
struct id3_file;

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

  // Binds the library; `quality` 0 gives 16-bit, 1 gives 24-bit samples.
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
};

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
