// AAC and MP4 import through the project's decoder library "libmp4ad.so" (FAAD2 inside), loaded
// at run time. Decoded blocks go to a temporary file, the library's error messages are collected,
// and the temporary file is read into the wave at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "sondrix/engine/DynamicLib.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/Wave.h"
#include "sondrix/engine/mp4ad_api.h"

namespace sondrix::engine {

class CMp4adLib {
 public:
  // Errors kept word for word in the report.
  static constexpr int MAX_LISTED_ERRORS = 10;

  CMp4adLib() = default;
  CMp4adLib(const CMp4adLib&) = delete;
  CMp4adLib& operator=(const CMp4adLib&) = delete;
  ~CMp4adLib();

  static const char* GetLibName() { return "libmp4ad.so"; }
  static const DLL_FUNCTION* GetFunctionTable(int& count);

  // `quality` 0, 1, 2 gives 16-, 24-, 32-bit samples; `downmix` mixes multichannel audio to
  // two channels.
  bool Load(int quality, bool downmix);
  // Decodes `path` into `wave`. Errors are shown; a cancel answers false silently.
  bool Decode(const std::string& path, CWave& wave);
  // "%d decoding error(s):" and the messages; above ten, the last message first.
  void GetErrorReport(std::string& report) const;

  // The callbacks handed to the library.
  static int OnOutput(void* user, int64_t total, int64_t position, const MP4AD_FRAME_INFO* info,
                      const void* samples);
  static void OnError(void* user, const char* message);

 private:
  void WriteBlock(int64_t total, int64_t position, const MP4AD_FRAME_INFO& info,
                  const void* samples);

  CDynamicLib m_lib;
  CPtrArray m_functionArray;
  decltype(&mp4ad_decode) m_decode = nullptr;

  std::string m_tempPath;
  FILE* m_tempStream = nullptr;
  uint32_t m_channels = 0;
  uint32_t m_sampleRate = 0;
  uint32_t m_bytesPerSample = 2;
  uint32_t m_totalSamples = 0;
  bool m_downmix = false;
  std::vector<uint8_t> m_convertBuffer;
  std::unique_ptr<IProgressDialog> m_progress;
  int m_lastPercent = 0;
  int m_quality = 0;
  int m_errorCount = 0;
  std::string m_errorList;
  std::string m_lastError;
  bool m_cancelled = false;
  std::exception_ptr m_pending;
};

}  // namespace sondrix::engine
