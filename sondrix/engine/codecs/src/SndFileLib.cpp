/*
 * Reads and writes sound files through libsndfile, which is loaded at run time and called through
 * a table of function pointers. Load must succeed before the other calls that use the table. Read
 * opens a file and fills a CWave chunk by chunk, while Write and WriteDescriptor settle the
 * format, open the target and share WriteOpened. Samples of 1 and 3 bytes pass through a staging
 * wave, since the library's calls used here take 2-byte and 4-byte integers. The open handle
 * m_file is shared state, closed by Close, by the next open or by the destructor.
 */
#include "sondrix/engine/SndFileLib.h"

#include "StatedLength.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sondrix/engine/CodecHost.h"
#include "sondrix/engine/CodecStrings.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"

namespace sondrix::engine {

namespace {
// The order must match the members of Functions, because Load copies the pointers over by
// position. A new entry needs its member at the same place.
const DLL_FUNCTION kFunctions[] = {
    {1, "sf_command"},      {2, "sf_open"},        {3, "sf_close"},         {11, "sf_format_check"},
    {17, "sf_readf_short"}, {18, "sf_readf_int"},  {33, "sf_writef_short"}, {34, "sf_writef_int"},
    {50, "sf_strerror"},    {60, "sf_get_string"}, {61, "sf_set_string"},   {19, "sf_readf_double"},
    {4, "sf_open_fd"},
};
constexpr int kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// libsndfile's string types in the order of the metadata texts.
const int kStringTypes[METADATA_STRINGS] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x10};

// A format code holds the container in its upper bits and the sample encoding in the low 16:
// 0x10002 splits into 0x10000 (WAV) and 2 (16-bit PCM).
constexpr int kSubtypeMask = 0xFFFF;
constexpr int kMajorMask = 0x0FFF0000;

// Asks the progress callback before chunk `index`; a refusal cancels the whole read or write.
void AskProgress(PROGRESS_CB& progress, int64_t index, int64_t count) {
  // Without a callback the work simply goes on. The exception leaves the file open until the next
  // Close, which the next open and the destructor also call.
  if (progress.callback && !progress.callback(static_cast<int>(index), static_cast<int>(count),
                                              progress.messageId, progress.dialog))
    ThrowUserException();
}

// The first read of a file: what a header claims beyond it is only allocated as frames come.
constexpr int64_t kFirstReadFrames = 1 << 16;

// Rounds up: 10 frames in chunks of 4 give 9 / 4 + 1 = 3. Subtracting first avoids the overflow
// that adding the divisor could cause.
int64_t ChunkCount(int64_t frames, int64_t framesPerChunk) {
  return frames > 0 ? (frames - 1) / framesPerChunk + 1 : 0;
}

// Subtypes the library decodes to floating point: read as such, they keep the file's level.
bool IsFloatingSubtype(int subtype) {
  switch (subtype) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III: return true;
    default: return false;
  }
}

// The frames of one block of a subtype's decoder, 1 for those that decode frame by frame.
int64_t DecoderBlockFrames(int subtype) {
  switch (subtype) {
    case SF_FORMAT_MPEG_LAYER_I: return 384;
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III: return 1152;
    case SF_FORMAT_GSM610: return 320;  // a WAVE block holds two GSM frames
    default: return 1;
  }
}

// The library's channel of each WAVE channel-mask bit, in bit order (the library writes the front
// pair and centre as LEFT, RIGHT, CENTER).
constexpr int kMaskChannels[] = {
    SF_CHANNEL_MAP_LEFT,
    SF_CHANNEL_MAP_RIGHT,
    SF_CHANNEL_MAP_CENTER,
    SF_CHANNEL_MAP_LFE,
    SF_CHANNEL_MAP_REAR_LEFT,
    SF_CHANNEL_MAP_REAR_RIGHT,
    SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER,
    SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER,
    SF_CHANNEL_MAP_REAR_CENTER,
    SF_CHANNEL_MAP_SIDE_LEFT,
    SF_CHANNEL_MAP_SIDE_RIGHT,
    SF_CHANNEL_MAP_TOP_CENTER,
    SF_CHANNEL_MAP_TOP_FRONT_LEFT,
    SF_CHANNEL_MAP_TOP_FRONT_CENTER,
    SF_CHANNEL_MAP_TOP_FRONT_RIGHT,
    SF_CHANNEL_MAP_TOP_REAR_LEFT,
    SF_CHANNEL_MAP_TOP_REAR_CENTER,
    SF_CHANNEL_MAP_TOP_REAR_RIGHT,
};
constexpr int kMaskBits = sizeof kMaskChannels / sizeof kMaskChannels[0];

// The mask bit of a library channel, -1 for channels a WAVE mask has no bit for.
int MaskBitOf(int channel) {
  // The FRONT names are separate codes in the library, so they need their own cases to reach the
  // same bits as LEFT, RIGHT and CENTER in the table.
  switch (channel) {
    case SF_CHANNEL_MAP_FRONT_LEFT: return 0;
    case SF_CHANNEL_MAP_FRONT_RIGHT: return 1;
    case SF_CHANNEL_MAP_FRONT_CENTER: return 2;
    default: break;
  }
  for (int bit = 0; bit < kMaskBits; ++bit) {
    if (kMaskChannels[bit] == channel) return bit;
  }
  return -1;
}
}  // namespace

int CSndFileFormatArray::FindFormat(int code) const {
  for (int i = 0; i < GetSize(); ++i) {
    if ((*this)[i].m_Code == code) return i;
  }
  return -1;
}

CSndFileLib::~CSndFileLib() {
  // The file is closed while the function table is still valid, since Close calls through it.
  Close();
  m_fn = nullptr;
  m_functionArray.RemoveAll();
}

std::string CSndFileLib::GetLibPath() {
  return GetCodecLibPath(GetLibName());
}

// Tells only whether the library can be loaded; Load may still fail when a function is absent.
bool CSndFileLib::LibExists() {
  CDynamicLib probe;
  return probe.Load(GetLibPath());
}

const DLL_FUNCTION* CSndFileLib::GetFunctionTable(int& count) {
  count = kFunctionCount;
  return kFunctions;
}

bool CSndFileLib::Load() {
  // Catches a function added on one side only, though not two entries in the wrong order.
  static_assert(sizeof(Functions) == kFunctionCount * sizeof(void*));
  if (!LoadDllFunctions(m_lib, GetLibPath(), kFunctions, kFunctionCount, m_functionArray))
    return false;
  std::memcpy(&m_functionTable, m_functionArray.GetData(), sizeof m_functionTable);
  m_fn = &m_functionTable;
  return true;
}

bool CSndFileLib::Open(const std::string& path, int mode, SF_INFO& info) {
  // One object holds one open file, so an earlier one is closed first.
  Close();
  m_file = m_fn->sf_open(path.c_str(), mode, &info);
  return m_file != nullptr;
}

bool CSndFileLib::OpenDescriptor(int fd, int mode, SF_INFO& info) {
  Close();
  // SF_TRUE hands the descriptor to the library, which closes it together with the file.
  m_file = m_fn->sf_open_fd(fd, mode, &info, SF_TRUE);
  return m_file != nullptr;
}

bool CSndFileLib::Close() {
  if (!m_file) return true;
  const int result = m_fn->sf_close(m_file);
  // The handle is dropped even when closing reports an error, so that it is not closed a second
  // time.
  m_file = nullptr;
  return result == 0;
}

bool CSndFileLib::FormatCheck(const SF_INFO& info) const {
  return m_fn->sf_format_check(&info) > 0;
}

std::string CSndFileLib::GetErrorString() const {
  // After a failed open m_file is null, and for a null handle the library gives the error of that
  // last open.
  const char* text = m_fn->sf_strerror(m_file);
  return text ? text : "";
}

void CSndFileLib::ShowFileError(const std::string& path, bool opened) const {
  // Without a slash the search gives npos, which wraps to 0 when 1 is added, so the whole path
  // serves as the name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string headline =
      opened ? name : FormatEngineMessage(LoadEngineString(EngineString::NotASoundFile), name);
  GetEngineHost().MessageBox(headline + "\n\n" + GetErrorString(), IEngineHost::MB_OK);
}

// Copies samples between waves of different sample sizes, keeping the most significant bits. The
// offsets count bytes, not frames, and both waves must already have room and the same number of
// channels.
void CSndFileLib::CopyConvert(const CWave& src, CWave& dst, int64_t srcOffset, int64_t dstOffset,
                              int64_t frames) {
  const uint32_t srcSize = src.GetSampleSize();
  const uint32_t dstSize = dst.GetSampleSize();
  // One byte of difference is a shift of 8: the 24-bit value 0x123456 becomes 0x12345600 in 32
  // bits, and going back drops the low byte without rounding. The widening shift is done unsigned
  // because the value may be negative.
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

// Maps -1.0 to 1.0 onto the 32-bit range: 0.5 gives 1073741824. Full scale 1.0 would be one above
// the largest value, so it is clamped, as is anything louder.
int32_t CSndFileLib::FloatToSample(double value) {
  const double scaled = value * 2147483648.0;
  // Only NaN differs from itself; it becomes silence, since no clamp below would catch it.
  if (scaled != scaled) return 0;
  if (scaled >= 2147483647.0) return INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::lround(scaled));
}

// Turns the mask's lowest set bits into library channels, one per channel of the wave. Mask 0x3
// with two channels gives LEFT and RIGHT; surplus higher bits are ignored, but too few bits give
// false and an empty map.
bool CSndFileLib::MaskToChannelMap(uint32_t mask, int channels, std::vector<int>& map) {
  map.clear();
  for (int bit = 0; bit < kMaskBits && static_cast<int>(map.size()) < channels; ++bit) {
    if (mask & (1u << bit)) map.push_back(kMaskChannels[bit]);
  }
  if (channels <= 0 || static_cast<int>(map.size()) != channels) {
    map.clear();
    return false;
  }
  return true;
}

uint32_t CSndFileLib::ChannelMapToMask(const std::vector<int>& map) {
  uint32_t mask = 0;
  int last = -1;
  for (const int channel : map) {
    // A channel without a bit gives -1, which is never above the last bit, so it also ends in 0.
    // RIGHT before LEFT gives bits 1 and 0 and is refused the same way.
    const int bit = MaskBitOf(channel);
    // A WAVE mask lists its channels in bit order, one channel per bit.
    if (bit <= last) return 0;
    mask |= 1u << bit;
    last = bit;
  }
  return mask;
}

// FLAC is limited to 24 bits here; other containers pass with whatever size the wave has.
bool CSndFileLib::FormatHoldsSampleSize(int formatCode, uint32_t sampleSize) {
  return (formatCode & kMajorMask) != SF_FORMAT_FLAC || sampleSize <= 3;
}

// Sets up the intermediate wave for 8-bit samples (as 16-bit) and 24-bit samples (as 32-bit). For
// other sizes staging and chunkSize stay as they were, as the library can work on the wave's
// memory directly.
void CSndFileLib::PrepareStaging(const SF_INFO& info, const CWave& wave, CWave& staging,
                                 int64_t& chunkSize) {
  const uint32_t size = wave.GetSampleSize();
  if (size != 1 && size != 3) return;
  staging.SetFormat(static_cast<uint32_t>(info.channels), static_cast<uint32_t>(info.samplerate),
                    size == 1 ? 16 : 32);
  chunkSize = STAGING_CHUNK;
  // Divides by the frame size of the real wave, not of the wider staging wave, because the callers
  // work out their frames per chunk in the same way; one chunk then fits.
  staging.SetFrameCount(static_cast<int32_t>(STAGING_CHUNK / wave.GetFrameSize()));
}

bool CSndFileLib::Read(const std::string& path, CWave& wave, int& formatCode, PROGRESS_CB& progress,
                       CStringArray* metadata, int64_t* declaredFrames) {
  // The value -1 stands for a file that kept its declared length; it is replaced only when the
  // audio falls short.
  if (declaredFrames) *declaredFrames = -1;
  SF_INFO info{};
  if (!Open(path, SFM_READ, info)) {
    ShowFileError(path, false);
    return false;
  }
  // The caller gets the container alone, without the sample encoding.
  formatCode = info.format & kMajorMask;
  // Checking the frame count first keeps the later multiplication by the frame size within 64
  // bits.
  if (info.frames > 0x7FFFFFFF) ThrowWaveFileException(EngineString::TooManyFrames);

  const int subtype = info.format & kSubtypeMask;
  // Encodings other than plain PCM are held in 32 bits. The signed PCM codes run from 1 to 4 and
  // equal the bytes per sample, so code 3 gives 24 bits.
  uint32_t bits = 32;
  if (subtype == SF_FORMAT_PCM_U8)
    bits = 8;
  else if (subtype >= SF_FORMAT_PCM_S8 && subtype <= SF_FORMAT_PCM_32)
    bits = static_cast<uint32_t>(subtype) * 8;
  // Floating-point data is converted here at a fixed scale: the library's own conversion to
  // integers would scale each file to its peak.
  const bool floating = IsFloatingSubtype(subtype);

  // The whole audio must fit the wave's byte array (32-bit sizes).
  const int64_t frameSize = static_cast<int64_t>(info.channels) * (bits / 8);
  if (info.frames * frameSize > 0x7FFFFFFF) ThrowWaveFileException(EngineString::TooManyFrames);

  wave.FreeData();
  wave.SetFormat(static_cast<uint32_t>(info.channels), static_cast<uint32_t>(info.samplerate),
                 bits);
  // The mask is set only when the library knows a channel layout; a layout that a mask cannot
  // express becomes 0.
  std::vector<int> map(static_cast<size_t>(info.channels));
  if (m_fn->sf_command(m_file, SFC_GET_CHANNEL_MAP_INFO, map.data(),
                       static_cast<int>(map.size() * sizeof(int))) == SF_TRUE)
    wave.SetChannelMask(ChannelMapToMask(map));

  CWave staging;
  std::vector<double> floats;
  int64_t chunkSize = progress.chunkSize;
  PrepareStaging(info, wave, staging, chunkSize);
  // Floating-point files give a 32-bit wave, for which PrepareStaging sets no size; this bounds
  // the buffer of doubles instead.
  if (floating) chunkSize = STAGING_CHUNK;
  const int64_t framesPerChunk = std::max<int64_t>(1, chunkSize / wave.GetFrameSize());
  const int64_t chunks = ChunkCount(info.frames, framesPerChunk);
  // The header's frame count is a claim that a damaged or crafted file does not keep: a few
  // hundred bytes of FLAC can declare a gigabyte. The wave grows by what each read asks for, and
  // the reads start small and double up to a chunk, so such a file costs memory for what it
  // holds; a true count costs one read per chunk after the first.
  int64_t done = 0;
  int64_t asked = -1;  // the last chunk whose progress was asked
  while (done < info.frames) {
    const int64_t chunk = done / framesPerChunk;
    // Several small reads can fall into the first chunk, and the callback is asked just once for
    // it.
    if (chunk > asked) {
      AskProgress(progress, chunk, chunks);
      asked = chunk;
    }
    // A read ends at the file's end, at the chunk's end, or when it would more than double what is
    // there. With 100000 frames per chunk the reads are 65536, then 34464, then 100000 each.
    // Stopping at the chunk's end also keeps a read within the staging wave.
    const int64_t frames = std::min({info.frames - done, (chunk + 1) * framesPerChunk - done,
                                     std::max(done, kFirstReadFrames)});
    wave.SetFrameCount(static_cast<int32_t>(done + frames));
    const int64_t position = done * wave.GetFrameSize();
    // Fetched again in each round, because growing the wave may move its memory.
    uint8_t* data = wave.GetData().GetData();
    sf_count_t got = 0;
    // Size 0 does not occur in a wave and serves as the case for floating-point data, which would
    // otherwise land in the 32-bit case.
    switch (floating ? 0 : wave.GetSampleSize()) {
      case 0: got = ReadFloating(wave, position, frames, floats); break;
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
    // A negative count adds nothing, and one above the request is cut to it, so done stays within
    // the wave.
    done += std::clamp<int64_t>(got, 0, frames);
    if (got < frames) break;
  }
  // Cuts off the frames that were allocated for the last read but not filled.
  wave.SetFrameCount(static_cast<int32_t>(done));
  // Audio the header promises of which nothing decodes (a file damaged in its first block) is
  // refused: it would open as an empty document.
  if (done == 0 && info.frames > 0) {
    ShowFileError(path, true);
    return false;
  }
  // A caller that passes declaredFrames accepts the shortened audio and learns the promised count;
  // for others a short file is an error.
  if (FallsShortOfItsLength(info.format, info.frames, done)) {
    // The audio ends (or breaks off) before the count the header declares.
    if (!declaredFrames) {
      ShowFileError(path, true);
      return false;
    }
    *declaredFrames = info.frames;
  }

  if (metadata) {
    // The array has one place per string type, empty where the file has no text; it is cleared
    // when there is none at all, so callers can test for empty.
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

// Allows a shortfall of less than one decoder block: a GSM file may lack 319 frames but not 320,
// while in PCM a single missing frame counts. Files in the MPEG container are exempt, but MPEG
// audio inside a WAVE file is not.
bool FallsShortOfItsLength(int formatCode, int64_t frames, int64_t decoded) {
  if ((formatCode & kMajorMask) == SF_FORMAT_MPEG) return false;
  return frames - decoded >= DecoderBlockFrames(formatCode & kSubtypeMask);
}

// Reads doubles and converts them with FloatToSample into the wave, which must be 32-bit, as the
// step of 4 bytes shows. The library's count is returned unchanged so that Read can notice a short
// read.
sf_count_t CSndFileLib::ReadFloating(CWave& wave, int64_t position, int64_t frames,
                                     std::vector<double>& buffer) {
  const int64_t samples = frames * wave.GetChannels();
  buffer.resize(static_cast<size_t>(samples));
  const sf_count_t got = m_fn->sf_readf_double(m_file, buffer.data(), frames);
  const int64_t converted = std::max<int64_t>(0, got) * wave.GetChannels();
  for (int64_t i = 0; i < converted; ++i)
    wave.SetSampleAt(position + i * 4, FloatToSample(buffer[static_cast<size_t>(i)]));
  return got;
}

// Refuses what the container cannot hold and completes formatCode in place, so the callers must
// open the file with the changed code.
bool CSndFileLib::PrepareWrite(const std::string& path, const CWave& wave, int& formatCode) const {
  const int sampleSize = static_cast<int>(wave.GetSampleSize());
  const int major = formatCode & kMajorMask;
  if (!FormatHoldsSampleSize(formatCode, wave.GetSampleSize())) {
    ReportSaveFailure(path, LoadEngineString(CodecString::FlacAtMost24Bits));
    return false;
  }
  // No encoding given means one that fits the wave. The PCM codes equal the sample size, so 2
  // bytes give 16-bit PCM; the containers listed below take 8-bit samples unsigned, and Ogg gets
  // Vorbis.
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
  // Only the extensible header of WAVE holds a channel mask.
  if (major == SF_FORMAT_WAV && wave.GetChannelMask() != 0)
    formatCode = (formatCode & ~kMajorMask) | SF_FORMAT_WAVEX;
  return true;
}

bool CSndFileLib::Write(const std::string& path, const CWave& wave, int formatCode,
                        PROGRESS_CB& progress, const CStringArray* metadata) {
  if (!PrepareWrite(path, wave, formatCode)) return false;
  SF_INFO info{};
  info.samplerate = static_cast<int>(wave.GetSampleRate());
  info.channels = static_cast<int>(wave.GetChannels());
  info.format = formatCode;
  if (!Open(path, SFM_WRITE, info)) {
    ReportSaveFailure(path, GetErrorString());
    return false;
  }
  return WriteOpened(path, wave, formatCode, progress, metadata);
}

// Takes over the descriptor whatever the outcome: a refused format closes it here, and otherwise
// the library does. The path serves only for messages.
bool CSndFileLib::WriteDescriptor(int fd, const std::string& path, const CWave& wave,
                                  int formatCode, PROGRESS_CB& progress,
                                  const CStringArray* metadata) {
  if (!PrepareWrite(path, wave, formatCode)) {
    ::close(fd);
    return false;
  }
  SF_INFO info{};
  info.samplerate = static_cast<int>(wave.GetSampleRate());
  info.channels = static_cast<int>(wave.GetChannels());
  info.format = formatCode;
  // A failed open has closed the descriptor already.
  if (!OpenDescriptor(fd, SFM_WRITE, info)) {
    ReportSaveFailure(path, GetErrorString());
    return false;
  }
  return WriteOpened(path, wave, formatCode, progress, metadata);
}

bool CSndFileLib::CanWrite(const SF_INFO& info) const {
  // Asked of a scratch file: the library decides only once it opens one.
  std::FILE* scratch = std::tmpfile();
  if (!scratch) return false;
  // The library may change the structure it is given, so it gets a copy. SF_FALSE leaves the
  // descriptor to fclose, which would otherwise close it twice.
  SF_INFO wanted = info;
  SNDFILE* file = m_fn->sf_open_fd(::fileno(scratch), SFM_WRITE, &wanted, SF_FALSE);
  if (file) m_fn->sf_close(file);
  std::fclose(scratch);
  return file != nullptr;
}

// Expects m_file open for writing in formatCode. Texts, channel map and encoder settings go in
// before the first frame, as they belong to the header or steer the encoder.
bool CSndFileLib::WriteOpened(const std::string& path, const CWave& wave, int formatCode,
                              PROGRESS_CB& progress, const CStringArray* metadata) {
  const int sampleSize = static_cast<int>(wave.GetSampleSize());
  const int major = formatCode & kMajorMask;
  const int subtype = formatCode & kSubtypeMask;
  SF_INFO info{};
  info.samplerate = static_cast<int>(wave.GetSampleRate());
  info.channels = static_cast<int>(wave.GetChannels());
  info.format = formatCode;
  if (metadata && !metadata->empty()) {
    for (size_t i = 0; i < METADATA_STRINGS && i < metadata->size(); ++i)
      m_fn->sf_set_string(m_file, kStringTypes[i], (*metadata)[i].c_str());
  }
  std::vector<int> map;
  // A wave without a mask yields no map, and the library then keeps its own default layout.
  if (MaskToChannelMap(wave.GetChannelMask(), info.channels, map))
    m_fn->sf_command(m_file, SFC_SET_CHANNEL_MAP_INFO, map.data(),
                     static_cast<int>(map.size() * sizeof(int)));
  // Makes the library scale integers so that full scale becomes 1.0; without it a floating-point
  // file would hold the raw integer values.
  if (subtype >= SF_FORMAT_FLOAT)
    m_fn->sf_command(m_file, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
  if (subtype == SF_FORMAT_VORBIS) {
    // The setting is a percentage and the library wants 0 to 1, so 75 becomes 0.75.
    double quality = GetCodecHost().GetVBREncodingQuality() / 100.0;
    m_fn->sf_command(m_file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }

  CWave staging;
  int64_t chunkSize = progress.chunkSize;
  PrepareStaging(info, wave, staging, chunkSize);
  // This replaces the size set by PrepareStaging, but the staging wave keeps its length, so
  // OGG_CHUNK must not exceed STAGING_CHUNK.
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
    // Fewer frames than asked for means the write failed, for instance on a full disk; the file
    // stays open, and the caller must still close it.
    if (put < frames) {
      ReportSaveFailure(path, GetErrorString());
      return false;
    }
    position += frames * wave.GetFrameSize();
    remaining -= frames;
  }
  // The file is still open here. The library completes the header on closing, so only the result
  // of Close tells whether the file is whole.
  return true;
}

// Builds the list of containers, with an optional WAVE entry in front and an optional MP3 entry
// among the library's own.
bool CSndFileLib::GetMajorFormats(CSndFileFormatArray& formats, unsigned flags) {
  int count = 0;
  m_fn->sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  // This is the largest possible size; skipped entries leave room at the end, which the last
  // SetSize removes.
  formats.SetSize(count + ((flags & GMF_ADD_MP3) ? 1 : 0) + ((flags & GMF_WAVE_FIRST) ? 1 : 0));
  int next = 0;
  std::string skipExt;
  if (flags & GMF_WAVE_FIRST) {
    // Code 0 marks this entry as the editor's own, and library entries with the extension "wav"
    // are left out below.
    formats[next++] = CSndFileFormat(0, LoadEngineString(CodecString::WaveFiles), "wav");
    skipExt = "wav";
  }
  // Starts as true when MP3 is not wanted, so the loop does not insert it.
  bool mp3Placed = !(flags & GMF_ADD_MP3);
  const std::string mp3Ext = "mp3";
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO fi{};
    fi.format = i;
    if (m_fn->sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &fi, sizeof fi) != 0) return false;
    const std::string ext = fi.extension ? fi.extension : "";
    // Puts MP3 before the first entry whose extension does not sort ahead of it: "mat" is passed,
    // "ogg" is not.
    if (!mp3Placed && mp3Ext.compare(ext) <= 0) {
      formats[next++] = CSndFileFormat(MP3_FORMAT_CODE, "MP3 (MPEG)", mp3Ext);
      mp3Placed = true;
    }
    // The editor writes MP3 itself: a library entry of that extension, or the library's own
    // MPEG format (listed as "m1a"), would be a second one.
    const bool mpeg = ext == mp3Ext || (fi.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    if (ext == skipExt || ((flags & GMF_ADD_MP3) && mpeg)) continue;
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
    // The field carries the index into the call and the real format code out of it.
    fi.format = i;
    // A failed query leaves the list partly filled, so it must not be used after false.
    if (m_fn->sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &fi, sizeof fi) != 0) return false;
    subtypes[i] = CSndFileFormat(fi.format, fi.name ? fi.name : "", "");
  }
  return true;
}

}  // namespace sondrix::engine
