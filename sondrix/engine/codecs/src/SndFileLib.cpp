#include "engine/SndFileLib.h"

#include <cstring>

#include "engine/CodecHost.h"
#include "engine/CodecStrings.h"
#include "engine/EngineHost.h"
#include "engine/EngineStrings.h"
#include "engine/Exceptions.h"

namespace {
const DLL_FUNCTION kFunctions[] = {
    {1, "sf_command"},      {2, "sf_open"},        {3, "sf_close"},         {11, "sf_format_check"},
    {17, "sf_readf_short"}, {18, "sf_readf_int"},  {33, "sf_writef_short"}, {34, "sf_writef_int"},
    {50, "sf_strerror"},    {60, "sf_get_string"}, {61, "sf_set_string"},
};
constexpr int kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// libsndfile's string types in the order of the metadata texts.
const int kStringTypes[METADATA_STRINGS] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x10};

constexpr int kSubtypeMask = 0xFFFF;
constexpr int kMajorMask = 0x0FFF0000;

// Asks the progress callback before chunk `index`; a refusal cancels the whole read or write.
void AskProgress(PROGRESS_CB& progress, int64_t index, int64_t count) {
  if (progress.callback && !progress.callback(static_cast<int>(index), static_cast<int>(count),
                                              progress.messageId, progress.dialog))
    ThrowUserException();
}

int64_t ChunkCount(int64_t frames, int64_t framesPerChunk) {
  return frames > 0 ? (frames - 1) / framesPerChunk + 1 : 0;
}
}  // namespace

int CSndFileFormatArray::FindFormat(int code) const {
  for (int i = 0; i < GetSize(); ++i) {
    if ((*this)[i].m_Code == code) return i;
  }
  return -1;
}

CSndFileLib::~CSndFileLib() {
  Close();
  m_fn = nullptr;
  m_functionArray.RemoveAll();
}

std::string CSndFileLib::GetLibPath() {
  return GetCodecLibPath(GetLibName());
}

bool CSndFileLib::LibExists() {
  CDynamicLib probe;
  return probe.Load(GetLibPath());
}

const DLL_FUNCTION* CSndFileLib::GetFunctionTable(int& count) {
  count = kFunctionCount;
  return kFunctions;
}

bool CSndFileLib::Load() {
  static_assert(sizeof(Functions) == kFunctionCount * sizeof(void*));
  if (!LoadDllFunctions(m_lib, GetLibPath(), kFunctions, kFunctionCount, m_functionArray))
    return false;
  std::memcpy(&m_functionTable, m_functionArray.GetData(), sizeof m_functionTable);
  m_fn = &m_functionTable;
  return true;
}

bool CSndFileLib::Open(const std::string& path, int mode, SF_INFO& info) {
  Close();
  m_file = m_fn->sf_open(path.c_str(), mode, &info);
  return m_file != nullptr;
}

bool CSndFileLib::Close() {
  if (!m_file) return true;
  const int result = m_fn->sf_close(m_file);
  m_file = nullptr;
  return result == 0;
}

bool CSndFileLib::FormatCheck(const SF_INFO& info) const {
  return m_fn->sf_format_check(&info) > 0;
}

std::string CSndFileLib::GetErrorString() const {
  const char* text = m_fn->sf_strerror(m_file);
  return text ? text : "";
}

void CSndFileLib::ShowError() const {
  GetEngineHost().MessageBox(GetErrorString(), IEngineHost::MB_OK);
}

void CSndFileLib::CopyConvert(const CWave& src, CWave& dst, int64_t srcOffset, int64_t dstOffset,
                              int64_t frames) {
  const uint32_t srcSize = src.GetSampleSize();
  const uint32_t dstSize = dst.GetSampleSize();
  const int shift = static_cast<int>(srcSize > dstSize ? srcSize - dstSize : dstSize - srcSize) * 8;
  const uint32_t channels = src.GetChannels();
  for (int64_t frame = 0; frame < frames; ++frame) {
    for (uint32_t ch = 0; ch < channels; ++ch) {
      int32_t value = src.GetSampleAt(srcOffset);
      if (dstSize < srcSize)
        value >>= shift;
      else if (dstSize > srcSize)
        value = static_cast<int32_t>(static_cast<uint32_t>(value) << shift);
      dst.SetSampleAt(dstOffset, value);
      srcOffset += srcSize;
      dstOffset += dstSize;
    }
  }
}

void CSndFileLib::PrepareStaging(const SF_INFO& info, const CWave& wave, CWave& staging,
                                 int64_t& chunkSize) {
  const uint32_t size = wave.GetSampleSize();
  if (size != 1 && size != 3) return;
  staging.SetFormat(static_cast<uint32_t>(info.channels), static_cast<uint32_t>(info.samplerate),
                    size == 1 ? 16 : 32);
  chunkSize = STAGING_CHUNK;
  staging.SetFrameCount(static_cast<int32_t>(STAGING_CHUNK / wave.GetFrameSize()));
}

bool CSndFileLib::Read(const std::string& path, CWave& wave, int& formatCode, PROGRESS_CB& progress,
                       CStringArray* metadata) {
  SF_INFO info{};
  if (!Open(path, SFM_READ, info)) {
    ShowError();
    return false;
  }
  formatCode = info.format & kMajorMask;
  if (info.frames > 0x7FFFFFFF) ThrowWaveFileException(EngineString::TooManyFrames);

  const int subtype = info.format & kSubtypeMask;
  uint32_t bits = 32;
  if (subtype == SF_FORMAT_PCM_U8)
    bits = 8;
  else if (subtype >= SF_FORMAT_PCM_S8 && subtype <= SF_FORMAT_PCM_32)
    bits = static_cast<uint32_t>(subtype) * 8;
  else
    m_fn->sf_command(m_file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);

  // The whole audio must fit the wave's byte array (32-bit sizes).
  const int64_t frameSize = static_cast<int64_t>(info.channels) * (bits / 8);
  if (info.frames * frameSize > 0x7FFFFFFF) ThrowWaveFileException(EngineString::TooManyFrames);

  wave.FreeData();
  wave.SetFormat(static_cast<uint32_t>(info.channels), static_cast<uint32_t>(info.samplerate),
                 bits);
  wave.SetFrameCount(static_cast<int32_t>(info.frames));

  CWave staging;
  int64_t chunkSize = progress.chunkSize;
  PrepareStaging(info, wave, staging, chunkSize);
  const int64_t framesPerChunk = std::max<int64_t>(1, chunkSize / wave.GetFrameSize());
  const int64_t chunks = ChunkCount(info.frames, framesPerChunk);
  int64_t remaining = info.frames;
  int64_t position = 0;
  uint8_t* data = wave.GetData().GetData();
  for (int64_t chunk = 0; chunk < chunks; ++chunk) {
    AskProgress(progress, chunk, chunks);
    const int64_t frames = std::min(remaining, framesPerChunk);
    sf_count_t got = 0;
    switch (wave.GetSampleSize()) {
      case 1:
        got = m_fn->sf_readf_short(m_file, reinterpret_cast<short*>(staging.GetData().GetData()),
                                   frames);
        CopyConvert(staging, wave, 0, position, got);
        break;
      case 2:
        got = m_fn->sf_readf_short(m_file, reinterpret_cast<short*>(data + position), frames);
        break;
      case 3:
        got =
            m_fn->sf_readf_int(m_file, reinterpret_cast<int*>(staging.GetData().GetData()), frames);
        CopyConvert(staging, wave, 0, position, got);
        break;
      default:
        got = m_fn->sf_readf_int(m_file, reinterpret_cast<int*>(data + position), frames);
        break;
    }
    if (got < frames) {
      ShowError();
      return false;
    }
    position += frames * wave.GetFrameSize();
    remaining -= frames;
  }

  if (metadata) {
    metadata->assign(METADATA_STRINGS, std::string());
    bool any = false;
    for (int i = 0; i < METADATA_STRINGS; ++i) {
      const char* text = m_fn->sf_get_string(m_file, kStringTypes[i]);
      if (text) {
        (*metadata)[static_cast<size_t>(i)] = text;
        any = true;
      }
    }
    if (!any) metadata->clear();
  }
  return true;
}

bool CSndFileLib::Write(const std::string& path, const CWave& wave, int formatCode,
                        PROGRESS_CB& progress, const CStringArray* metadata) {
  const int sampleSize = static_cast<int>(wave.GetSampleSize());
  const int major = formatCode & kMajorMask;
  if ((formatCode & kSubtypeMask) == 0) {
    int subtype = sampleSize;
    switch (major) {
      case SF_FORMAT_WAV:
      case SF_FORMAT_VOC:
      case SF_FORMAT_W64:
      case SF_FORMAT_MAT5:
      case SF_FORMAT_WAVEX:
      case SF_FORMAT_RF64: subtype = sampleSize == 1 ? SF_FORMAT_PCM_U8 : sampleSize; break;
      case SF_FORMAT_OGG: subtype = SF_FORMAT_VORBIS; break;
      default: break;
    }
    formatCode |= subtype;
  }
  const int subtype = formatCode & kSubtypeMask;

  SF_INFO info{};
  info.samplerate = static_cast<int>(wave.GetSampleRate());
  info.channels = static_cast<int>(wave.GetChannels());
  info.format = formatCode;
  if (!Open(path, SFM_WRITE, info)) {
    ShowError();
    return false;
  }
  if (metadata && !metadata->empty()) {
    for (size_t i = 0; i < METADATA_STRINGS && i < metadata->size(); ++i)
      m_fn->sf_set_string(m_file, kStringTypes[i], (*metadata)[i].c_str());
  }
  if (subtype >= SF_FORMAT_FLOAT)
    m_fn->sf_command(m_file, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
  if (subtype == SF_FORMAT_VORBIS) {
    double quality = GetCodecHost().GetVBREncodingQuality() / 100.0;
    m_fn->sf_command(m_file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }

  CWave staging;
  int64_t chunkSize = progress.chunkSize;
  PrepareStaging(info, wave, staging, chunkSize);
  if (major == SF_FORMAT_OGG) chunkSize = OGG_CHUNK;
  const int64_t framesPerChunk = std::max<int64_t>(1, chunkSize / wave.GetFrameSize());
  const int64_t totalFrames = wave.GetFrameCount();
  const int64_t chunks = ChunkCount(totalFrames, framesPerChunk);
  int64_t remaining = totalFrames;
  int64_t position = 0;
  const uint8_t* data = wave.GetData().GetData();
  for (int64_t chunk = 0; chunk < chunks; ++chunk) {
    AskProgress(progress, chunk, chunks);
    const int64_t frames = std::min(remaining, framesPerChunk);
    sf_count_t put = 0;
    switch (sampleSize) {
      case 1:
        CopyConvert(wave, staging, position, 0, frames);
        put = m_fn->sf_writef_short(
            m_file, reinterpret_cast<const short*>(staging.GetData().GetData()), frames);
        break;
      case 2:
        put =
            m_fn->sf_writef_short(m_file, reinterpret_cast<const short*>(data + position), frames);
        break;
      case 3:
        CopyConvert(wave, staging, position, 0, frames);
        put = m_fn->sf_writef_int(m_file, reinterpret_cast<const int*>(staging.GetData().GetData()),
                                  frames);
        break;
      default:
        put = m_fn->sf_writef_int(m_file, reinterpret_cast<const int*>(data + position), frames);
        break;
    }
    if (put < frames) {
      ShowError();
      return false;
    }
    position += frames * wave.GetFrameSize();
    remaining -= frames;
  }
  return true;
}

bool CSndFileLib::GetMajorFormats(CSndFileFormatArray& formats, unsigned flags) {
  int count = 0;
  m_fn->sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  formats.SetSize(count + ((flags & GMF_ADD_MP3) ? 1 : 0) + ((flags & GMF_WAVE_FIRST) ? 1 : 0));
  int next = 0;
  std::string skipExt;
  if (flags & GMF_WAVE_FIRST) {
    formats[next++] = CSndFileFormat(0, LoadEngineString(CodecString::WaveFiles), "wav");
    skipExt = "wav";
  }
  bool mp3Placed = !(flags & GMF_ADD_MP3);
  const std::string mp3Ext = "mp3";
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO fi{};
    fi.format = i;
    if (m_fn->sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &fi, sizeof fi) != 0) return false;
    const std::string ext = fi.extension ? fi.extension : "";
    if (!mp3Placed && mp3Ext.compare(ext) <= 0) {
      formats[next++] = CSndFileFormat(MP3_FORMAT_CODE, "MP3 (MPEG)", mp3Ext);
      mp3Placed = true;
    }
    // The editor writes MP3 itself: a library entry of that extension would be a second one.
    if (ext == skipExt || ((flags & GMF_ADD_MP3) && ext == mp3Ext)) continue;
    formats[next++] = CSndFileFormat(fi.format, fi.name ? fi.name : "", ext);
  }
  formats.SetSize(next);
  return true;
}

bool CSndFileLib::GetSubtypes(CSndFileFormatArray& subtypes) {
  int count = 0;
  m_fn->sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &count, sizeof count);
  subtypes.SetSize(count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO fi{};
    fi.format = i;
    if (m_fn->sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &fi, sizeof fi) != 0) return false;
    subtypes[i] = CSndFileFormat(fi.format, fi.name ? fi.name : "", "");
  }
  return true;
}
