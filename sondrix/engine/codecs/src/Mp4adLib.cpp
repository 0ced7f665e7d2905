/*
 * Decodes an audio file through a library loaded at run time and hands the result over as a CWave.
 * Load must succeed before Decode, because it sets the function pointer and the sample width that
 * Decode relies on. The library calls back for blocks and for errors, with the object itself as
 * user data: blocks go through OnOutput and WriteBlock into a temporary stream, and messages
 * gather for a report. Once the library has returned, Decode turns the stream into the wave.
 */
#include "sondrix/engine/Mp4adLib.h"

#include <cerrno>
#include <cmath>

#include "TempStream.h"
#include "sondrix/engine/CodecStrings.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"

namespace sondrix::engine {

namespace {
const DLL_FUNCTION kFunctions[] = {{1, MP4AD_FUNCTION_NAME}};
constexpr int kFunctionCount = 1;
}  // namespace

CMp4adLib::~CMp4adLib() {
  if (m_tempStream) std::fclose(m_tempStream);
  m_progress.reset();
  m_decode = nullptr;
}

const DLL_FUNCTION* CMp4adLib::GetFunctionTable(int& count) {
  count = kFunctionCount;
  return kFunctions;
}

bool CMp4adLib::Load(int quality, bool downmix) {
  if (!LoadDllFunctions(m_lib, GetCodecLibPath(GetLibName()), kFunctions, kFunctionCount,
                        m_functionArray))
    return false;
  m_decode = reinterpret_cast<decltype(&mp4ad_decode)>(m_functionArray[0]);
  m_quality = quality;
  // Quality 0 gives 2-byte samples, 1 gives 3-byte and 2 gives 4-byte; WriteBlock and the final
  // wave both depend on this width.
  m_bytesPerSample = static_cast<uint32_t>(quality) + 2;
  m_downmix = downmix;
  return true;
}

bool CMp4adLib::Decode(const std::string& path, CWave& wave) {
  try {
    m_tempStream = OpenTempStream(m_tempPath);

    MP4AD_PARAMS params{};
    params.output = &CMp4adLib::OnOutput;
    params.error = &CMp4adLib::OnError;
    params.outputFormat = m_quality + 1;
    params.downmix = m_downmix ? 1 : 0;
    params.userData = this;
    m_errorCount = 0;
    m_errorList.clear();
    m_lastError.clear();
    m_cancelled = false;

    const int decoded = m_decode(path.c_str(), &params);
    // An exception kept by OnOutput goes on from here, so the handlers below treat it as if Decode
    // itself had thrown it.
    if (m_pending) std::rethrow_exception(m_pending);
    IEngineHost& host = GetEngineHost();
    std::string report;
    // Without a channel count no usable block has arrived, so even a successful return counts as a
    // failure.
    if (decoded && m_channels) {
      m_progress.reset();
      // Errors that did not stop the decoding are shown, but the audio is still delivered.
      if (m_errorCount) {
        GetErrorReport(report);
        host.MessageBox(report, IEngineHost::MB_OK);
      }
      // m_totalSamples counts the samples of all channels together: 88200 stereo samples make
      // 44100 frames.
      ReadTempStreamIntoWave(m_tempStream, m_tempPath, wave, m_channels, m_sampleRate,
                             8 * m_bytesPerSample, m_totalSamples / m_channels);
      return true;
    }
    m_progress.reset();
    if (!m_cancelled) {
      GetErrorReport(report);
      host.MessageBox(report, IEngineHost::MB_OK);
    }
    return false;
  } catch (const CUserException&) {
    return false;
  } catch (const CException& e) {
    m_progress.reset();
    ReportException(e);
    return false;
  }
}

int CMp4adLib::OnOutput(void* user, int64_t total, int64_t position, const MP4AD_FRAME_INFO* info,
                        const void* samples) {
  auto* self = static_cast<CMp4adLib*>(user);
  try {
    self->WriteBlock(total, position, *info, samples);
    return self->m_cancelled ? 1 : 0;
  } catch (...) {
    // Nothing is thrown through the library: the exception waits until it has returned.
    self->m_pending = std::current_exception();
    return 1;
  }
}

void CMp4adLib::WriteBlock(int64_t total, int64_t position, const MP4AD_FRAME_INFO& info,
                           const void* samples) {
  // A channel count of zero marks that the format is still unknown; the first block with channels
  // fixes it and opens the progress dialog.
  if (m_channels == 0) {
    if (info.channels == 0) return;
    m_channels = info.channels;
    m_sampleRate = info.samplerate;
    m_progress = GetEngineHost().CreateProgressDialog();
    if (!m_progress) throw CResourceException();
    m_progress->SetMessage(LoadEngineString(EngineString::Reading));
    m_progress->SetRange(0, 100);
  }
  // Blocks in another layout than the first cannot join the same wave.
  if (info.channels != m_channels) {
    OnError(this, "A block with another channel count was skipped.\n");
    return;
  }
  // An unknown total leaves the display at 0 and avoids a division by zero; position 50 of 200
  // gives 25.
  const int percent =
      total > 0 ? static_cast<int>(std::lround(static_cast<double>(position) / total * 100)) : 0;
  if (percent != m_lastPercent) {
    m_progress->SetPos(percent);
    m_lastPercent = percent;
  } else {
    m_progress->PumpMessages();
  }
  if (m_progress->IsCanceled()) {
    m_cancelled = true;
    return;
  }
  // Checked in 64 bits and before writing, so the temporary stream does not grow past the limit
  // either.
  if ((static_cast<int64_t>(m_totalSamples) + info.samples) * m_bytesPerSample > MAX_WAVE_BYTES)
    ThrowWaveFileException(EngineString::TooManyFrames);

  const size_t count = info.samples;
  const void* out = samples;
  if (m_bytesPerSample == 3) {
    // 24-bit values arrive in 4-byte containers: keep their low three bytes.
    m_convertBuffer.resize(count * 3);
    const auto* in = static_cast<const uint8_t*>(samples);
    uint8_t* packed = m_convertBuffer.data();
    for (size_t i = 0; i < count; ++i) {
      // The bytes 56 34 12 00 become 56 34 12.
      packed[3 * i] = in[4 * i];
      packed[3 * i + 1] = in[4 * i + 1];
      packed[3 * i + 2] = in[4 * i + 2];
    }
    out = packed;
  }
  const size_t bytes = count * m_bytesPerSample;
  if (bytes && std::fwrite(out, 1, bytes, m_tempStream) != bytes)
    throw CFileException(CFileException::diskFull, errno, m_tempPath);
  m_totalSamples += info.samples;
}

void CMp4adLib::OnError(void* user, const char* message) {
  auto* self = static_cast<CMp4adLib*>(user);
  const std::string text = message ? message : "";
  // The list stops growing at the limit, while the count and the last message go on.
  if (self->m_errorCount < MAX_LISTED_ERRORS) self->m_errorList += text;
  self->m_lastError = text;
  ++self->m_errorCount;
}

void CMp4adLib::GetErrorReport(std::string& report) const {
  // Up to the limit the list holds every message. Beyond it the newest message is missing from the
  // list, so it is put in front.
  if (m_errorCount <= MAX_LISTED_ERRORS) {
    report = FormatEngineText(LoadEngineString(CodecString::DecodingErrors).c_str(), m_errorCount) +
             "\n" + m_errorList;
  } else {
    report = m_lastError + "\n" +
             FormatEngineText(LoadEngineString(CodecString::FirstDecodingErrors).c_str(),
                              MAX_LISTED_ERRORS, m_errorCount) +
             "\n" + m_errorList;
  }
}

}  // namespace sondrix::engine
