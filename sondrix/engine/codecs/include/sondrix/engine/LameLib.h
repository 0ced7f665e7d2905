// MP3 export: LAME (libmp3lame), loaded at run time, encodes the wave with the encoder settings
// the user chose, and the metadata texts go into the file's ID3 tag.
#pragma once

#include <memory>
#include <string>

#include "sondrix/engine/CodecHost.h"
#include "sondrix/engine/DynamicLib.h"
#include "sondrix/engine/Wave.h"

struct lame_global_struct;

namespace sondrix::engine {

class CLameLib {
 public:
  // Frames handed to LAME per call.
  static constexpr int BLOCK_FRAMES = 65536;
  // LAME's worst case output for one block: 1.25 * 65536 + 7200 bytes.
  static constexpr int OUTPUT_BUFFER_SIZE = 89120;

  CLameLib();
  CLameLib(const CLameLib&) = delete;
  CLameLib& operator=(const CLameLib&) = delete;
  // Closes the encoder handle when one exists, then unloads.
  ~CLameLib();

  static const char* GetLibName() { return "libmp3lame.so.0"; }
  static const DLL_FUNCTION* GetFunctionTable(int& count);

  bool Load(const std::string& path);
  // Encodes `wave` into `path` (replaced only when the whole file was written). Errors are
  // shown; a cancel answers false silently.
  bool Encode(const std::string& path, const CWave& wave, const LAME_ENC_SETTINGS& settings,
              const CStringArray* metadata);

 private:
  struct Functions;
  void EncodeToFile(const std::string& path, const CWave& wave, const LAME_ENC_SETTINGS& settings,
                    const CStringArray* metadata);

  CDynamicLib m_lib;
  CPtrArray m_functionArray;
  std::unique_ptr<Functions> m_functionTable;
  const Functions* m_fn = nullptr;
  lame_global_struct* m_encoder = nullptr;
};

// Throws the CWaveFileException of a negative LAME result: -1 "Buffer too small.", -2 "Can't
// allocate memory.", -3 "Parameters uninitialized.", -4 "Psychoacoustic error.", else "Can't
// encode.".
[[noreturn]] void ThrowLameError(int result);

// The whole MP3 export: loads the LAME library the host names (GetLameLibPath), asks the
// host for the encoder settings and encodes.
bool ExportMP3(const std::string& path, const CWave& wave, const CStringArray* metadata);

}  // namespace sondrix::engine
