/*
 * Encodes a wave to an MP3 file with a LAME library that is loaded at run time. ExportMP3 gets the
 * library path and the settings from the host, then Load fills a table of function pointers
 * through which the encoder calls go. Encode turns exceptions into a plain result, while
 * EncodeToFile sets up the encoder, then writes the ID3v2 tag, the audio blocks, the flushed rest
 * and the ID3v1 tag, and finally goes back to fill in the Info frame. Load must succeed before
 * Encode is called.
 */
#include "sondrix/engine/LameLib.h"

#include <lame/lame.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "AtomicTarget.h"
#include "TempStream.h"
#include "sondrix/engine/CodecStrings.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/File.h"

namespace sondrix::engine {

// Load copies the address array over this struct byte by byte, so the members must stand in the
// same order as the rows of kFunctions. The static_assert there compares the counts alone: two
// swapped members of different type would still compile and then be called with the wrong
// arguments.
struct CLameLib::Functions {
  lame_t (*lame_init)();
  int (*lame_set_num_samples)(lame_t, unsigned long);
  int (*lame_set_in_samplerate)(lame_t, int);
  int (*lame_set_num_channels)(lame_t, int);
  int (*lame_set_quality)(lame_t, int);
  int (*lame_set_brate)(lame_t, int);
  int (*lame_set_VBR)(lame_t, vbr_mode);
  int (*lame_set_VBR_q)(lame_t, int);
  int (*lame_set_VBR_mean_bitrate_kbps)(lame_t, int);
  // Although uncalled, both names must exist in the library, since LoadDllFunctions fails on a
  // missing one.
  int (*lame_get_encoder_delay)(const lame_t);    // bound, never called
  int (*lame_get_encoder_padding)(const lame_t);  // bound, never called
  int (*lame_init_params)(lame_t);
  int (*lame_encode_buffer)(lame_t, const short*, const short*, int, unsigned char*, int);
  int (*lame_encode_buffer_interleaved)(lame_t, short*, int, unsigned char*, int);
  int (*lame_encode_flush)(lame_t, unsigned char*, int);
  int (*lame_close)(lame_t);
  int (*lame_encode_buffer_ieee_double)(lame_t, const double*, const double*, int, unsigned char*,
                                        int);
  int (*lame_encode_buffer_interleaved_ieee_double)(lame_t, const double*, int, unsigned char*,
                                                    int);
  void (*id3tag_init)(lame_t);
  void (*id3tag_set_title)(lame_t, const char*);
  void (*id3tag_set_artist)(lame_t, const char*);
  void (*id3tag_set_album)(lame_t, const char*);
  void (*id3tag_set_year)(lame_t, const char*);
  void (*id3tag_set_comment)(lame_t, const char*);
  int (*id3tag_set_track)(lame_t, const char*);
  int (*id3tag_set_genre)(lame_t, const char*);
  void (*lame_set_write_id3tag_automatic)(lame_t, int);
  size_t (*lame_get_id3v2_tag)(lame_t, unsigned char*, size_t);
  size_t (*lame_get_id3v1_tag)(lame_t, unsigned char*, size_t);
  size_t (*lame_get_lametag_frame)(const lame_t, unsigned char*, size_t);
};

namespace {
// Functions are looked up by name; the number is used just in the message about a missing
// function. Add, remove or move a row together with its member in Functions.
const DLL_FUNCTION kFunctions[] = {
    {1, "lame_init"},
    {2, "lame_set_num_samples"},
    {4, "lame_set_in_samplerate"},
    {6, "lame_set_num_channels"},
    {22, "lame_set_quality"},
    {41, "lame_set_brate"},
    {75, "lame_set_VBR"},
    {77, "lame_set_VBR_q"},
    {79, "lame_set_VBR_mean_bitrate_kbps"},
    {132, "lame_get_encoder_delay"},
    {133, "lame_get_encoder_padding"},
    {139, "lame_init_params"},
    {148, "lame_encode_buffer"},
    {149, "lame_encode_buffer_interleaved"},
    {154, "lame_encode_flush"},
    {164, "lame_close"},
    {171, "lame_encode_buffer_ieee_double"},
    {172, "lame_encode_buffer_interleaved_ieee_double"},
    {2002, "id3tag_init"},
    {2007, "id3tag_set_title"},
    {2008, "id3tag_set_artist"},
    {2009, "id3tag_set_album"},
    {2010, "id3tag_set_year"},
    {2011, "id3tag_set_comment"},
    {2012, "id3tag_set_track"},
    {2013, "id3tag_set_genre"},
    {2014, "lame_set_write_id3tag_automatic"},
    {2015, "lame_get_id3v2_tag"},
    {2016, "lame_get_id3v1_tag"},
    {2017, "lame_get_lametag_frame"},
};
constexpr int kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// Negative means failure. Zero and positive results pass, so this suits LAME's setters.
void Check(int result, unsigned stringId) {
  if (result < 0) ThrowWaveFileException(stringId);
}

// Asks LAME for one of the blocks it writes around the audio (a tag or the Info frame): first
// its size, then its bytes. Empty when LAME has none.
template <typename Get>
std::vector<unsigned char> LameBlock(Get get) {
  // Given no room, LAME's getters write nothing and return the size they need.
  const size_t size = get(nullptr, 0);
  std::vector<unsigned char> block(size);
  // A second answer that differs from the first counts as no block, so half-filled bytes do not
  // reach the file.
  if (size == 0 || get(block.data(), size) != size) block.clear();
  return block;
}
}  // namespace

// Translates the negative results of the encode and flush calls. The cases have no break, since
// ThrowWaveFileException leaves by throwing.
void ThrowLameError(int result) {
  switch (result) {
    case -1: ThrowWaveFileException(CodecString::LameBufferTooSmall);
    case -2: ThrowWaveFileException(CodecString::LameNoMemory);
    case -3: ThrowWaveFileException(CodecString::LameParamsUninitialized);
    case -4: ThrowWaveFileException(CodecString::LamePsychoacoustic);
    default: ThrowWaveFileException(CodecString::LameCantEncode);
  }
}

CLameLib::CLameLib() = default;

// The encoder is closed here, in the destructor's body, because that call needs the library, which
// must still be loaded. Without a successful Load, m_fn is null and there is nothing to close.
CLameLib::~CLameLib() {
  if (m_fn && m_encoder) m_fn->lame_close(m_encoder);
  m_encoder = nullptr;
  m_fn = nullptr;
}

const DLL_FUNCTION* CLameLib::GetFunctionTable(int& count) {
  count = kFunctionCount;
  return kFunctions;
}

// Sets m_fn as the last step, so a failed first load leaves it null. The struct is made of
// pointers alone, which is what lets the address array be copied over it in one piece.
bool CLameLib::Load(const std::string& path) {
  static_assert(sizeof(Functions) == kFunctionCount * sizeof(void*));
  if (!LoadDllFunctions(m_lib, path, kFunctions, kFunctionCount, m_functionArray)) return false;
  m_functionTable = std::make_unique<Functions>();
  std::memcpy(m_functionTable.get(), m_functionArray.GetData(), sizeof(Functions));
  m_fn = m_functionTable.get();
  return true;
}

// Returns false for a cancel without a message and for other failures after reporting them. The
// cancel handler stands first so that a canceled run is not reported as a failed save.
bool CLameLib::Encode(const std::string& path, const CWave& wave, const LAME_ENC_SETTINGS& settings,
                      const CStringArray* metadata) {
  try {
    EncodeToFile(path, wave, settings, metadata);
    return true;
  } catch (const CUserException&) {
    return false;
  } catch (const CException& e) {
    ReportSaveFailure(path, e);
    return false;
  }
}

void CLameLib::EncodeToFile(const std::string& path, const CWave& wave,
                            const LAME_ENC_SETTINGS& settings, const CStringArray* metadata) {
  // Each file gets a new encoder, so tags and settings of the previous one do not carry over. The
  // member owns the handle: if something below throws, the next call or the destructor closes it.
  if (m_encoder) m_fn->lame_close(m_encoder);
  m_encoder = m_fn->lame_init();
  if (!m_encoder) ThrowWaveFileException(CodecString::LameCantInit);
  lame_t gf = m_encoder;

  // A shorter array is treated as no metadata, which keeps the fixed indexes below in range.
  if (metadata && metadata->size() >= METADATA_STRINGS) {
    m_fn->id3tag_init(gf);
    const CStringArray& md = *metadata;
    m_fn->id3tag_set_title(gf, md[METADATA_TITLE].c_str());
    m_fn->id3tag_set_artist(gf, md[METADATA_ARTIST].c_str());
    m_fn->id3tag_set_album(gf, md[METADATA_ALBUM].c_str());
    m_fn->id3tag_set_year(gf, md[METADATA_DATE].c_str());
    m_fn->id3tag_set_comment(gf, md[METADATA_COMMENT].c_str());
    m_fn->id3tag_set_track(gf, md[METADATA_TRACK].c_str());
    m_fn->id3tag_set_genre(gf, md[METADATA_GENRE].c_str());
  }

  const int channels = static_cast<int>(wave.GetChannels());
  // LAME refuses more than two channels, so the code below needs to tell just mono from
  // interleaved stereo.
  Check(m_fn->lame_set_num_channels(gf, channels), CodecString::LameCantSetChannels);
  Check(m_fn->lame_set_num_samples(gf, static_cast<unsigned long>(wave.GetFrameCount())),
        CodecString::LameCantSetSampleCount);
  Check(m_fn->lame_set_in_samplerate(gf, static_cast<int>(wave.GetSampleRate())),
        CodecString::LameCantSetSampleRate);
  Check(m_fn->lame_set_quality(gf, settings.AlgorithmQuality), CodecString::LameCantSetQuality);
  // Mode 0 is a constant bit rate, 1 an average bit rate and 2 a variable one steered by quality.
  // Another value keeps vbr_off and leaves the bit rate to LAME.
  vbr_mode mode = vbr_off;
  switch (settings.BitRateMode) {
    case 0:
      Check(m_fn->lame_set_brate(gf, settings.TargetBitRate), CodecString::LameCantSetBitRate);
      break;
    case 1:
      Check(m_fn->lame_set_VBR_mean_bitrate_kbps(gf, settings.TargetBitRate),
            CodecString::LameCantSetAvgBitRate);
      mode = vbr_abr;
      break;
    case 2:
      Check(m_fn->lame_set_VBR_q(gf, settings.TargetQuality), CodecString::LameCantSetVbrQuality);
      mode = vbr_default;
      break;
    default: break;
  }
  Check(m_fn->lame_set_VBR(gf, mode), CodecString::LameCantSetVbrMode);
  // The tags are written here rather than inside the stream, so that the position of the Info
  // frame that follows the ID3v2 tag is known.
  m_fn->lame_set_write_id3tag_automatic(gf, 0);
  // Puts the settings into effect, so it has to follow the setters and precede the tag and encode
  // calls.
  Check(m_fn->lame_init_params(gf), CodecString::LameCantInitParams);

  std::vector<unsigned char> output(OUTPUT_BUFFER_SIZE);
  const uint32_t sampleSize = wave.GetSampleSize();
  std::vector<double> doubles;
  const CSampleScale scale(sampleSize);
  // The buffer holds one block of interleaved samples, and is needed only where samples are not
  // 16-bit and must be converted.
  if (sampleSize != 2) doubles.resize(static_cast<size_t>(channels) * BLOCK_FRAMES);

  // The bytes go to the target's temporary path. An exception anywhere below skips Commit at the
  // end.
  CAtomicTarget target(path);
  CFile file;
  file.Attach(target.ReleaseDescriptor(), target.GetTempPath());
  const std::vector<unsigned char> id3v2 = LameBlock([&](unsigned char* buffer, size_t size) {
    return m_fn->lame_get_id3v2_tag(gf, buffer, size);
  });
  file.Write(id3v2.data(), id3v2.size());
  std::unique_ptr<IProgressDialog> progress = GetEngineHost().CreateProgressDialog();
  if (!progress) throw CResourceException();
  progress->SetMessage(LoadEngineString(CodecString::Encoding));
  progress->SetRange(0, 100);

  const int32_t frames = wave.GetFrameCount();
  // Rounds up, so a last partial block gets its own chunk. An empty wave gives -1 / BLOCK_FRAMES +
  // 1 = 1 for a block above one frame, hence one pass with n = 0.
  const int32_t chunks = (frames - 1) / BLOCK_FRAMES + 1;
  const uint8_t* data = wave.GetData().GetData();
  int32_t remaining = frames;
  int64_t offset = 0;
  int lastPercent = 0;
  for (int32_t chunk = 0; chunk < chunks; ++chunk) {
    const int percent = static_cast<int>(std::lround(static_cast<double>(chunk) / chunks * 100));
    // Moves the bar only when the whole percentage changes; otherwise the messages are pumped, so
    // the dialog is served before each cancel test.
    if (percent != lastPercent) {
      progress->SetPos(percent);
      lastPercent = percent;
    } else {
      progress->PumpMessages();
    }
    if (progress->IsCanceled()) ThrowUserException();
    const int n = std::min(remaining, BLOCK_FRAMES);
    int result = 0;
    if (sampleSize == 2) {
      // 16-bit audio goes to LAME as it lies in the wave.
      auto* samples = const_cast<short*>(reinterpret_cast<const short*>(data + offset));
      // n counts frames, not single samples. Mono has no right channel, so null is passed for it.
      if (channels == 1)
        result =
            m_fn->lame_encode_buffer(gf, samples, nullptr, n, output.data(), OUTPUT_BUFFER_SIZE);
      else
        result =
            m_fn->lame_encode_buffer_interleaved(gf, samples, n, output.data(), OUTPUT_BUFFER_SIZE);
    } else {
      // Other sample sizes are scaled to doubles, the range LAME's ieee_double functions take.
      // Reading moves offset forward one sample at a time.
      size_t k = 0;
      for (int f = 0; f < n; ++f) {
        for (int ch = 0; ch < channels; ++ch) {
          doubles[k++] = scale.Normalize(wave.GetSampleAt(offset));
          offset += sampleSize;
        }
      }
      // Rewinds the offset, because both branches share the step after the write. For 1000 frames
      // of 24-bit stereo it rises by 6000 bytes, drops by 6000 here and rises by 6000 below.
      offset -= static_cast<int64_t>(n) * wave.GetFrameSize();
      if (channels == 1)
        result = m_fn->lame_encode_buffer_ieee_double(gf, doubles.data(), nullptr, n, output.data(),
                                                      OUTPUT_BUFFER_SIZE);
      else
        result = m_fn->lame_encode_buffer_interleaved_ieee_double(
            gf, doubles.data(), n, output.data(), OUTPUT_BUFFER_SIZE);
    }
    // A result of zero or more is the number of bytes produced. Zero is normal: LAME holds samples
    // back until it can complete a frame.
    if (result < 0) ThrowLameError(result);
    file.Write(output.data(), static_cast<uint64_t>(result));
    offset += static_cast<int64_t>(n) * wave.GetFrameSize();
    remaining -= n;
  }
  // Fetches the frames still held inside LAME; without this the end of the audio would be lost.
  const int flushed = m_fn->lame_encode_flush(gf, output.data(), OUTPUT_BUFFER_SIZE);
  if (flushed < 0) ThrowLameError(flushed);
  file.Write(output.data(), static_cast<uint64_t>(flushed));
  // An ID3v1 tag is found by its place at the end of the file, so it must follow the flushed
  // audio.
  const std::vector<unsigned char> id3v1 = LameBlock([&](unsigned char* buffer, size_t size) {
    return m_fn->lame_get_id3v1_tag(gf, buffer, size);
  });
  file.Write(id3v1.data(), id3v1.size());
  // LAME's first frame is a placeholder until the whole stream is known: the Info (or Xing)
  // frame that replaces it gives the length, the encoder delay and padding for gapless
  // decoding, and the seek table of VBR files.
  const std::vector<unsigned char> info = LameBlock([&](unsigned char* buffer, size_t size) {
    return m_fn->lame_get_lametag_frame(gf, buffer, size);
  });
  if (!info.empty()) {
    // The placeholder starts right after the ID3v2 tag, or at 0 when there is none. It is
    // overwritten in place, so the audio behind it does not move.
    file.Seek(static_cast<int64_t>(id3v2.size()), CFile::begin);
    file.Write(info.data(), info.size());
  }
  file.Close();
  target.Commit();
}

// The encoder object lives for one export and closes its encoder on return. The result is false
// when the host names no library, the library does not load, the host supplies no settings, or
// encoding fails.
bool ExportMP3(const std::string& path, const CWave& wave, const CStringArray* metadata) {
  CLameLib lame;
  const std::string library = GetCodecHost().GetLameLibPath();
  if (library.empty() || !lame.Load(library)) return false;
  LAME_ENC_SETTINGS settings;
  if (!GetCodecHost().GetMP3EncoderSettings(settings)) return false;
  return lame.Encode(path, wave, settings, metadata);
}

}  // namespace sondrix::engine
