/*
 * Decodes MPEG audio files into a wave with libmad and reads their tags with libid3tag, both
 * loaded at run time. DecodeToTemp hands libmad a set of callbacks that share the CMadLib object
 * as their state: Input feeds file bytes, Filter examines the first frame for encoder delay and
 * length, and Output trims, rounds and appends samples to a temporary stream. When the decoder
 * returns, that stream is read into the wave. Tag reading is separate and fills an array of UTF-8
 * texts. Both classes need a successful Load first.
 */
#include "sondrix/engine/MadLib.h"

#include <id3tag.h>
#include <mad.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "TempStream.h"
#include "sondrix/engine/CodecStrings.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"

namespace sondrix::engine {

// ---------------------------------------------------------------- libmad

struct CMadLib::Functions {
  // Members follow the order of kMadFunctions, because Load copies the addresses over the struct
  // as one block. The callbacks of this function are, in order, input, header, filter, output,
  // error and message.
  void (*mad_decoder_init)(mad_decoder*, void*, mad_flow (*)(void*, mad_stream*),
                           mad_flow (*)(void*, const mad_header*),
                           mad_flow (*)(void*, const mad_stream*, mad_frame*),
                           mad_flow (*)(void*, const mad_header*, mad_pcm*),
                           mad_flow (*)(void*, mad_stream*, mad_frame*),
                           mad_flow (*)(void*, void*, unsigned int*));
  int (*mad_decoder_run)(mad_decoder*, mad_decoder_mode);
  int (*mad_decoder_finish)(mad_decoder*);
  void (*mad_stream_buffer)(mad_stream*, const unsigned char*, unsigned long);
  const char* (*mad_stream_errorstr)(const mad_stream*);
};

namespace {
const DLL_FUNCTION kMadFunctions[] = {
    {1, "mad_decoder_init"},  {2, "mad_decoder_run"},     {3, "mad_decoder_finish"},
    {6, "mad_stream_buffer"}, {9, "mad_stream_errorstr"},
};
constexpr int kMadFunctionCount = sizeof kMadFunctions / sizeof kMadFunctions[0];

// Positions `file` after an ID3v2 tag at its start: the tag's bytes are not audio, and a false
// frame sync inside them must not be taken for the first frame.
void SkipId3v2Tag(CFile& file, uint64_t length) {
  // A short file, another signature or a malformed header leaves start at 0, so reading begins
  // with the first byte.
  uint8_t header[10];
  uint64_t start = 0;
  // A tag's version byte is not 0xFF, and its size bytes have their top bit clear, so a chance
  // "ID3" is unlikely to pass.
  if (file.Read(header, sizeof header) == sizeof header && std::memcmp(header, "ID3", 3) == 0 &&
      header[3] != 0xFF && ((header[6] | header[7] | header[8] | header[9]) & 0x80) == 0) {
    // Each size byte carries seven bits: 00 00 02 01 means 2 * 128 + 1 = 257.
    const uint64_t size =
        static_cast<uint64_t>(header[6]) << 21 | header[7] << 14 | header[8] << 7 | header[9];
    // The stored size excludes the ten-byte header and the optional ten-byte footer. A size of 257
    // ends the tag at 267, or at 277 with a footer.
    const uint64_t end = 10 + size + ((header[5] & 0x10) ? 10 : 0);
    // A tag that claims to reach past the end of the file is ignored rather than skipped.
    if (end <= length) start = end;
  }
  file.Seek(static_cast<int64_t>(start), CFile::begin);
}

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}
}  // namespace

// Returns true once the frame is recognized as an Info frame, even if it is cut short before the
// later fields. Fields that were not reached keep the defaults of CMpegInfoFrame, so a caller must
// test delay before using it.
bool ParseMpegInfoFrame(const uint8_t* frame, size_t size, bool lsf, bool mono, bool crc,
                        CMpegInfoFrame& info) {
  info = CMpegInfoFrame();
  // The tag follows the header, the checksum and the side information.
  const size_t sideInfo = lsf ? (mono ? 9 : 17) : (mono ? 17 : 32);
  // For MPEG-1 stereo without a checksum the tag starts at 4 + 32 = 36.
  size_t at = 4 + (crc ? 2 : 0) + sideInfo;
  if (size < at + 8) return false;
  const uint8_t* tag = frame + at;
  if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0) return false;
  // The flags tell which optional fields follow. Absent fields take no space, so the position has
  // to be moved on field by field.
  const uint32_t flags = Be32(tag + 4);
  at += 8;
  if (flags & 1) {
    if (size < at + 4) return true;
    info.frames = Be32(frame + at);
    at += 4;
  }
  // These steps need no size test of their own, since nothing is read until the test below. With
  // the four fields present, the extension starts 8 + 4 + 4 + 100 + 4 = 120 bytes after the tag.
  if (flags & 2) at += 4;    // byte count
  if (flags & 4) at += 100;  // seek table
  if (flags & 8) at += 4;    // quality
  // The LAME extension: a nine-character encoder name, then at byte 21 the delay and padding
  // in twelve bits each.
  if (size < at + 24) return true;
  const uint8_t* ext = frame + at;
  // Padding bytes or other data here would give a meaningless delay, so the name must begin with
  // four letters or digits.
  for (int i = 0; i < 4; ++i) {
    if (!std::isalnum(ext[i])) return true;
  }
  // The middle byte is split between both values. Bytes 24 04 50 (hex) give a delay of 0x240 = 576
  // and a padding of 0x450 = 1104.
  info.delay = ext[21] << 4 | ext[22] >> 4;
  info.padding = (ext[22] & 0x0F) << 8 | ext[23];
  return true;
}

// The decoder's callbacks. They run inside libmad (C code), so nothing may be thrown through
// them: an exception is kept and thrown again once the decoder has returned.
struct CMadLibCallbacks {
  // Called whenever libmad has used up its buffer. Keeps the unfinished frame, appends fresh bytes
  // from the file and hands the result back.
  static mad_flow Input(void* data, mad_stream* stream) {
    auto* self = static_cast<CMadLib*>(data);
    try {
      if (self->m_endOfInput) return MAD_FLOW_STOP;
      size_t kept = 0;
      // next_frame marks the first byte not yet decoded; it is null on the first call. The rest
      // moves to the front of the same buffer, and since the two areas can overlap this takes
      // memmove.
      if (stream->next_frame) {
        kept = static_cast<size_t>(stream->bufend - stream->next_frame);
        std::memmove(self->m_inputBuffer.data(), stream->next_frame, kept);
      }
      size_t got = static_cast<size_t>(
          self->m_file.Read(self->m_inputBuffer.data() + kept, CMadLib::INPUT_BUFFER_SIZE - kept));
      if (got == 0) {
        // The decoder needs MAD_BUFFER_GUARD bytes after the last frame to decode it;
        // hand them over once, then stop.
        if (kept == 0) return MAD_FLOW_STOP;
        // DecodeToTemp allocates the buffer with this much room beyond INPUT_BUFFER_SIZE, so the
        // zeros fit behind a full buffer too.
        std::memset(self->m_inputBuffer.data() + kept, 0, MAD_BUFFER_GUARD);
        got = MAD_BUFFER_GUARD;
        self->m_endOfInput = true;
      }
      self->m_fn->mad_stream_buffer(stream, self->m_inputBuffer.data(), kept + got);
      return MAD_FLOW_CONTINUE;
    } catch (...) {
      // MAD_FLOW_BREAK ends the decoder run with an error; DecodeToTemp then throws the kept
      // exception.
      self->m_pending = std::current_exception();
      return MAD_FLOW_BREAK;
    }
  }

  // Runs on every decoded frame before its synthesis; the first one may be an Info frame.
  static mad_flow Filter(void* data, const mad_stream* stream, mad_frame* frame) {
    auto* self = static_cast<CMadLib*>(data);
    if (!self->m_firstFrame) return MAD_FLOW_CONTINUE;
    // Cleared before the tests, so the search happens once whatever they find; later frames pass
    // straight through.
    self->m_firstFrame = false;
    const mad_header& header = frame->header;
    // Info frames exist in Layer III alone, and their position is measured from the start of the
    // raw frame.
    if (header.layer != MAD_LAYER_III || !stream->this_frame) return MAD_FLOW_CONTINUE;
    CMpegInfoFrame info;
    if (!ParseMpegInfoFrame(
            stream->this_frame, static_cast<size_t>(stream->bufend - stream->this_frame),
            (header.flags & MAD_FLAG_LSF_EXT) != 0, header.mode == MAD_MODE_SINGLE_CHANNEL,
            (header.flags & MAD_FLAG_PROTECTION) != 0, info))
      return MAD_FLOW_CONTINUE;
    if (info.delay >= 0) {
      // The decoder adds its own delay to the encoder's, so both have to be dropped from the
      // start.
      self->m_skipFrames = info.delay + CMadLib::DECODER_DELAY;
      const int64_t samplesPerFrame = (header.flags & MAD_FLAG_LSF_EXT) ? 576 : 1152;
      // The result is the original length per channel: 100 MPEG-1 frames with delay 576 and
      // padding 1104 give 115200 - 1680 = 113520. Without a usable frame count m_keepFrames stays
      // as it is and the end is not trimmed.
      const int64_t length = info.frames * samplesPerFrame - info.delay - info.padding;
      if (info.frames > 0 && length > 0) self->m_keepFrames = length;
    }
    // An Info frame carries data instead of audio, so it is dropped before synthesis and adds no
    // silence.
    return MAD_FLOW_IGNORE;
  }

  // Receives one block of synthesized samples. Appends the part that survives trimming to the
  // temporary stream, as interleaved little-endian integers.
  static mad_flow Output(void* data, const mad_header* header, mad_pcm* pcm) {
    auto* self = static_cast<CMadLib*>(data);
    try {
      // The first block fixes channel count, sample rate and sample size for the whole wave.
      if (self->m_channels == 0) {
        self->m_channels = pcm->channels;
        self->m_sampleRate = header->samplerate;
        self->m_sampleBits = 8 * self->m_bytesPerSample;
        // The estimate serves the progress bar only. A file of 1,000,000 bytes at 128,000 bit/s
        // lasts 62.5 seconds, which is 2,756,250 frames at 44,100 Hz. A zero bit rate gives no
        // estimate, and then no dialog is created.
        if (header->bitrate) {
          self->m_estimatedFrames = static_cast<uint32_t>(std::lround(
              static_cast<double>(self->m_fileLength) * 8 / header->bitrate * self->m_sampleRate));
          self->m_progress = GetEngineHost().CreateProgressDialog();
          if (!self->m_progress) throw CResourceException();
          self->m_progress->SetMessage(LoadEngineString(EngineString::Reading));
          self->m_progress->SetRange(
              0, static_cast<int>(std::min<uint32_t>(self->m_estimatedFrames, 0x7FFFFFFF)));
        }
      }
      const uint32_t channels = self->m_channels;
      const uint32_t bytes = self->m_bytesPerSample;
      const int64_t frameSize = static_cast<int64_t>(channels) * bytes;
      // The encoder delay (with the decoder's) at the start and the padding at the end go.
      const int64_t first = std::min<int64_t>(self->m_skipFrames, pcm->length);
      // The skip can span several blocks: of 1500 frames, a block of 1152 takes the first 1152 and
      // the next block the other 348.
      self->m_skipFrames -= first;
      int64_t count = pcm->length - first;
      // A negative m_keepFrames means no limit. Once it reaches 0, later blocks have a count of 0
      // and write nothing.
      if (self->m_keepFrames >= 0) {
        count = std::min(count, self->m_keepFrames);
        self->m_keepFrames -= count;
      }
      // Tested in 64 bits and before the block is written, so the stream does not grow beyond what
      // a wave can hold.
      if ((static_cast<int64_t>(self->m_framesDecoded) + count) * frameSize > MAX_WAVE_BYTES)
        ThrowWaveFileException(EngineString::TooManyFrames);
      self->m_outputBlock.resize(static_cast<size_t>(count * frameSize));
      uint8_t* out = self->m_outputBlock.data();
      const int bits = static_cast<int>(self->m_sampleBits);
      // Blocks whose channel count differs from the first one keep the file's layout.
      const uint32_t pcmChannels = pcm->channels;
      for (int64_t i = first; i < first + count; ++i) {
        for (uint32_t ch = 0; ch < channels; ++ch) {
          // A mono block within a stereo file goes to both channels; surplus channels of a block
          // are left out.
          mad_fixed_t sample = pcm->samples[ch < pcmChannels ? ch : pcmChannels - 1][i];
          // Adds half an output step so that the shift below rounds instead of cutting off. For 16
          // bits, with 28 fraction bits, the step is 1 << 13 and this adds 1 << 12.
          sample += 1L << (MAD_F_FRACBITS - bits);
          // Clipping follows the rounding, because rounding up can push a sample past full scale.
          // At 16 bits the limits become 32767 and -32768.
          if (sample >= MAD_F_ONE)
            sample = MAD_F_ONE - 1;
          else if (sample < -MAD_F_ONE)
            sample = -MAD_F_ONE;
          const auto value = static_cast<uint32_t>(sample >> (MAD_F_FRACBITS + 1 - bits));
          // Writes the low byte first. The upper bytes left out hold just copies of the sign bit.
          for (uint32_t b = 0; b < bytes; ++b) *out++ = static_cast<uint8_t>(value >> (8 * b));
        }
      }
      const size_t size = self->m_outputBlock.size();
      // A block trimmed to nothing is skipped.
      if (size && std::fwrite(self->m_outputBlock.data(), 1, size, self->m_tempStream) != size)
        throw CFileException::FromErrno(errno, self->m_tempName);
      self->m_framesDecoded += static_cast<uint32_t>(count);
      if (self->m_progress) {
        if (self->m_estimatedFrames)
          self->m_progress->SetPos(
              static_cast<int>(std::min<uint32_t>(self->m_framesDecoded, 0x7FFFFFFF)));
        // No exception is kept for a cancel, so DecodeToTemp sees a negative result and ends with
        // a user exception, which Decode does not report.
        if (self->m_progress->IsCanceled()) return MAD_FLOW_BREAK;
      }
      return MAD_FLOW_CONTINUE;
    } catch (...) {
      self->m_pending = std::current_exception();
      return MAD_FLOW_BREAK;
    }
  }

  // After a recoverable error, such as lost synchronization, libmad drops the damaged frame and
  // goes on. Others are shown here, which is why Decode stays quiet about them.
  static mad_flow Error(void* data, mad_stream* stream, mad_frame*) {
    auto* self = static_cast<CMadLib*>(data);
    if (MAD_RECOVERABLE(stream->error)) return MAD_FLOW_CONTINUE;
    const char* text = self->m_fn->mad_stream_errorstr(stream);
    if (text && *text) GetEngineHost().MessageBox(text, IEngineHost::MB_OK);
    return MAD_FLOW_BREAK;
  }
};

CMadLib::CMadLib() = default;

CMadLib::~CMadLib() {
  if (m_tempStream) std::fclose(m_tempStream);
  m_progress.reset();
  m_fn = nullptr;
}

const DLL_FUNCTION* CMadLib::GetFunctionTable(int& count) {
  count = kMadFunctionCount;
  return kMadFunctions;
}

// The quality value selects the sample size: 0 gives 2 bytes and 1 gives 3, while 7 is clamped to
// 1 and so gives 3 as well.
bool CMadLib::Load(int quality) {
  static_assert(sizeof(Functions) == kMadFunctionCount * sizeof(void*));
  if (!LoadDllFunctions(m_lib, GetCodecLibPath(GetLibName()), kMadFunctions, kMadFunctionCount,
                        m_functionArray))
    return false;
  m_functionTable = std::make_unique<Functions>();
  std::memcpy(m_functionTable.get(), m_functionArray.GetData(), sizeof(Functions));
  m_fn = m_functionTable.get();
  // An option value out of range (a hand-edited or older settings file) must not reach the
  // sample conversion's shifts.
  m_bytesPerSample = static_cast<uint32_t>(std::clamp(quality, 0, 1)) + 2;
  return true;
}

// Needs an object that has not decoded before: the format, trim and frame counters are filled
// during the run and are not reset here. Open failures and decoding failures are reported, a
// cancel just returns false.
bool CMadLib::Decode(const std::string& path, CWave& wave) {
  try {
    m_file.Open(path, CFile::modeRead);
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
  try {
    DecodeToTemp(wave);
    return true;
  } catch (const CUserException&) {
    return false;
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
}

void CMadLib::DecodeToTemp(CWave& wave) {
  m_tempStream = OpenTempStream(m_tempName);
  m_inputBuffer.assign(INPUT_BUFFER_SIZE + MAD_BUFFER_GUARD, 0);
  m_fileLength = m_file.GetLength();
  SkipId3v2Tag(m_file, m_fileLength);

  mad_decoder decoder{};
  // The object is passed as the callbacks' data pointer. Null stands for the header and message
  // callbacks, which are not used.
  m_fn->mad_decoder_init(&decoder, this, CMadLibCallbacks::Input, nullptr, CMadLibCallbacks::Filter,
                         CMadLibCallbacks::Output, CMadLibCallbacks::Error, nullptr);
  // The synchronous mode runs the callbacks on this thread before returning, so the shared members
  // need no locking.
  const int result = m_fn->mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
  // Comes before both throws, so the decoder is released on failure as well.
  m_fn->mad_decoder_finish(&decoder);
  // Must precede the result test: a kept exception also makes the result negative and would
  // otherwise pass for a silent cancel.
  if (m_pending) std::rethrow_exception(m_pending);
  if (result < 0) ThrowUserException();  // cancelled, or an error the error callback has shown
  // The exact frame count is known only now, which is why the samples went through a temporary
  // stream.
  ReadTempStreamIntoWave(m_tempStream, m_tempName, wave, m_channels, m_sampleRate, m_sampleBits,
                         m_framesDecoded);
}

// ---------------------------------------------------------------- libid3tag

struct CId3TagLib::Functions {
  // Member order again mirrors the function table, here kId3Functions.
  id3_file* (*id3_file_open)(const char*, id3_file_mode);
  int (*id3_file_close)(id3_file*);
  id3_tag* (*id3_file_tag)(const id3_file*);
  id3_frame* (*id3_tag_findframe)(const id3_tag*, const char*, unsigned int);
  const id3_ucs4_t* (*id3_field_getfullstring)(const id3_field*);
  const id3_ucs4_t* (*id3_field_getstrings)(const id3_field*, unsigned int);
  unsigned int (*id3_field_getnstrings)(const id3_field*);
  id3_utf8_t* (*id3_ucs4_utf8duplicate)(const id3_ucs4_t*);
};

namespace {
// Texts are kept in UTF-8 inside the program, so the tag's text is converted to UTF-8. The
// library allocates its copies with the process's malloc (it has no free function of its own),
// so they go back through the process's free: a "free" looked up inside the library's own
// dependencies could be another allocator's than the one that allocated them.
const DLL_FUNCTION kId3Functions[] = {
    {1, "id3_file_open"},         {2, "id3_file_close"},          {3, "id3_file_tag"},
    {4, "id3_tag_findframe"},     {5, "id3_field_getfullstring"}, {6, "id3_field_getstrings"},
    {7, "id3_field_getnstrings"}, {8, "id3_ucs4_utf8duplicate"},
};
constexpr int kId3FunctionCount = sizeof kId3Functions / sizeof kId3Functions[0];

// The ID3 frame of each metadata text.
const char* const kFrameIds[METADATA_STRINGS] = {"TIT2", "TCOP", "TSSE", "TPE1", "COMM",
                                                 "TDRC", "TALB", "TOWN", "TRCK", "TCON"};
}  // namespace

CId3TagLib::CId3TagLib() = default;

// Closes the last file read while the library's functions can still be called.
CId3TagLib::~CId3TagLib() {
  if (m_fn && m_tagFile) m_fn->id3_file_close(m_tagFile);
  m_tagFile = nullptr;
  m_fn = nullptr;
}

const DLL_FUNCTION* CId3TagLib::GetFunctionTable(int& count) {
  count = kId3FunctionCount;
  return kId3Functions;
}

bool CId3TagLib::Load() {
  static_assert(sizeof(Functions) == kId3FunctionCount * sizeof(void*));
  if (!LoadDllFunctions(m_lib, GetCodecLibPath(GetLibName()), kId3Functions, kId3FunctionCount,
                        m_functionArray))
    return false;
  m_functionTable = std::make_unique<Functions>();
  std::memcpy(m_functionTable.get(), m_functionArray.GetData(), sizeof(Functions));
  m_fn = m_functionTable.get();
  return true;
}

// Returns false when the file does not open or has no tag structure, with metadata untouched.
// Otherwise it returns true even if none of the frames is present.
bool CId3TagLib::ReadTags(const std::string& path, CStringArray& metadata) {
  // The previous file stays open until here, as its tag and frames belong to it; closing it ends
  // their life.
  if (m_tagFile) m_fn->id3_file_close(m_tagFile);
  m_tagFile = m_fn->id3_file_open(path.c_str(), ID3_FILE_MODE_READONLY);
  if (!m_tagFile) return false;
  const id3_tag* tag = m_fn->id3_file_tag(m_tagFile);
  if (!tag) return false;
  // Resizing keeps existing entries, so a text without a frame in this file retains what the
  // caller's array held.
  metadata.resize(METADATA_STRINGS);
  for (int i = 0; i < METADATA_STRINGS; ++i) {
    // Index 0 asks for the first frame with this id; further ones, such as a second comment, are
    // not read.
    const id3_frame* frame = m_fn->id3_tag_findframe(tag, kFrameIds[i], 0);
    if (!frame) continue;
    const id3_ucs4_t* text = nullptr;
    // A comment frame holds encoding, language, short description and full text, so the text is
    // field 3. The other frames keep a list of strings in field 1, of which the first is taken.
    if (i == METADATA_COMMENT) {
      if (frame->nfields >= 4) text = m_fn->id3_field_getfullstring(&frame->fields[3]);
    } else if (frame->nfields >= 2) {
      text = m_fn->id3_field_getstrings(&frame->fields[1], 0);
    }
    if (!text) continue;
    // A null copy means the conversion ran out of memory; the entry is then left as it was.
    if (id3_utf8_t* copy = m_fn->id3_ucs4_utf8duplicate(text)) {
      metadata[static_cast<size_t>(i)] = reinterpret_cast<const char*>(copy);
      std::free(copy);
    }
  }
  return true;
}

}  // namespace sondrix::engine
