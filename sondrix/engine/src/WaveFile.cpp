// The editor's own RIFF WAVE reader and writer, with LIST/INFO metadata, and the capture headers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/File.h"
#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

namespace {

// INFO identifiers by metadata index; the licence (7) has none.
const char* const kInfoIds[METADATA_STRINGS] = {"INAM", "ICOP", "ISFT",  "IART", "ICMT",
                                                "ICRD", "IPRD", nullptr, "itrk", "IGNR"};
// The track number as other programs write it, read as well as the editor's own "itrk".
const char* const kTrackIdOthers = "ITRK";

// The metadata index of an INFO identifier, -1 for identifiers the editor does not keep.
int InfoIndex(const uint8_t* id) {
  // Both spellings of the track identifier lead to the same entry; if a file holds both, the later
  // non-empty chunk wins.
  if (std::memcmp(id, kTrackIdOthers, 4) == 0) return METADATA_TRACK;
  for (int i = 0; i < METADATA_STRINGS; ++i) {
    if (kInfoIds[i] && std::memcmp(id, kInfoIds[i], 4) == 0) return i;
  }
  return -1;
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Builds file headers in memory (the machine is little-endian, like the format).
class CByteWriter {
 public:
  // Takes exactly four characters, so shorter identifiers need their padding space, as in "fmt ".
  void Code(const char* fourcc) { m_bytes.append(fourcc, 4); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void U64(uint64_t v) { Raw(&v, 8); }
  void Raw(const void* p, size_t n) { m_bytes.append(static_cast<const char*>(p), n); }
  void Zero(size_t n) { m_bytes.append(n, '\0'); }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the WAVE writer assumes a little-endian machine");

// Turns a short read into an exception, so callers may use the whole buffer afterwards.
void ReadExact(CFile& file, void* buffer, uint64_t bytes) {
  if (file.Read(buffer, bytes) != bytes) ThrowWaveFileException(EngineString::UnexpectedEof);
}

// Reads the INFO sub-chunks of a LIST chunk whose remaining size is `listBytes`.
void ReadInfo(CFile& file, uint64_t listBytes, uint64_t fileLength, CStringArray& metadata) {
  // Every index gets an entry, so callers can look up each string without checking the size.
  metadata.assign(METADATA_STRINGS, std::string());
  bool stored = false;
  uint64_t consumed = 0;
  std::string text;
  while (consumed < listBytes) {
    uint8_t header[8];
    ReadExact(file, header, 8);
    const uint32_t size = Le32(header + 4);
    // A size beyond the end of the file is refused before anything is allocated for it.
    if (size > fileLength - std::min(fileLength, file.GetPosition()))
      ThrowWaveFileException(EngineString::UnexpectedEof);
    text.resize(size);
    ReadExact(file, text.data(), size);
    // The text ends at its first zero byte, or at the end of the chunk when other programs
    // wrote it without one.
    const int index = InfoIndex(header);
    if (size > 0 && index >= 0) {
      metadata[static_cast<size_t>(index)] = std::string(text.c_str());
      stored = true;
    }
    // RIFF chunks start at even offsets. A chunk of odd size is followed by a pad byte that its
    // size does not count: 5 bytes of text use 8 + 5 + 1 = 14.
    if (size & 1) file.Seek(1, CFile::current);
    consumed += 8 + static_cast<uint64_t>(size) + (size & 1);
  }
  // A list without a known entry ends up empty instead of holding blank strings, which HasMetadata
  // would take for metadata.
  if (!stored) metadata.clear();
}

bool HasMetadata(const CStringArray* metadata) {
  if (!metadata || metadata->empty()) return false;
  // Later code indexes all entries without checking, so a list that is neither empty nor complete
  // is refused here.
  if (metadata->size() < METADATA_STRINGS) throw CInvalidArgException();
  return true;
}

// A save's temporary beside its target: ".<name>.<8 hex digits>.tmp".
bool IsSaveTemporaryName(const std::string& name) {
  constexpr size_t kTail = 1 + 8 + 4;  // ".xxxxxxxx.tmp"
  // The shortest match has a one-character base name, as in ".a.0123abcd.tmp" with 15 characters.
  // The tail is checked from the end because the base name may contain dots itself.
  if (name.size() < 1 + 1 + kTail || name[0] != '.' ||
      name.compare(name.size() - 4, 4, ".tmp") != 0 || name[name.size() - kTail] != '.')
    return false;
  for (size_t i = name.size() - kTail + 1; i < name.size() - 4; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Creates a new file beside `target`, readable by the owner only, and answers its descriptor. A
// replaced file passes its permissions on at the end; a new file holds what may be personal
// audio (a recording), so it stays the owner's. The file is locked while the save runs, so
// RemoveStaleSaveTemporaries can tell a save in progress from one whose program died.
int CreateSiblingTempFile(const std::string& target, std::string& tempPath) {
  const size_t slash = target.find_last_of('/');
  // Staying in the target's folder keeps both on one file system, which the final rename requires.
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    tempPath = folder + "." + base + "." + suffix + ".tmp";
    // O_EXCL makes the call fail if the name exists, so no existing file is opened or truncated by
    // accident.
    const int fd =
        ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX);
      return fd;
    }
    // Only a name collision is worth another random suffix. Other errors, such as a missing folder
    // or no permission, would come back each time.
    if (errno != EEXIST) break;
  }
  throw CFileException::FromErrno(errno, target);
}

}  // namespace

// Deletes temporaries left in the folder of the given path by saves that never finished, whichever
// target they belonged to. Problems are passed over silently, since a failed cleanup must not stop
// the read or save that asked for it.
void RemoveStaleSaveTemporaries(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int folderFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsSaveTemporaryName(name)) continue;
    // Opened relative to the folder already being listed. Symbolic links are refused, and
    // O_NONBLOCK avoids waiting on a named pipe that happens to have a matching name.
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // Only the user's own files, and only those no save holds.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(folderFd, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// Gives the full size of the LIST chunk that Write emits, so both must skip the same entries and
// pad alike. A single title "Demo" needs 12 + 8 + 5 + 1 = 26 bytes: list header and type, chunk
// header, text with its zero, and pad.
uint32_t CWave::GetInfoSize(const CStringArray* metadata) {
  if (!HasMetadata(metadata)) return 0;
  uint32_t size = 12;
  for (int i = 0; i < METADATA_STRINGS; ++i) {
    const std::string& text = (*metadata)[static_cast<size_t>(i)];
    if (kInfoIds[i] && !text.empty()) {
      const uint32_t chunk = static_cast<uint32_t>(text.size()) + 1;
      size += 8 + chunk + (chunk & 1);
    }
  }
  return size;
}

// Without progress or a chunk size, everything goes out in one call. Otherwise the callback runs
// before each chunk, and its refusal becomes a user exception; chunks already written stay in the
// file for the caller to deal with.
void CWave::WriteChunked(CFile& file, const void* buffer, int64_t bytes, PROGRESS_CB* progress) {
  if (bytes <= 0) return;
  const auto* in = static_cast<const uint8_t*>(buffer);
  if (!progress || progress->chunkSize <= 0) {
    file.Write(in, static_cast<uint64_t>(bytes));
    return;
  }
  const int64_t chunk = progress->chunkSize;
  // Rounds up without adding to bytes first: 2500 bytes in chunks of 1000 give 2499 / 1000 + 1 =
  // 3, the last one holding 500.
  const int count = static_cast<int>((bytes - 1) / chunk + 1);
  for (int i = 0; i < count; ++i) {
    if (progress->callback && !progress->callback(i, count, progress->messageId, progress->dialog))
      ThrowUserException();
    const int64_t offset = static_cast<int64_t>(i) * chunk;
    file.Write(in + offset, static_cast<uint64_t>(std::min(chunk, bytes - offset)));
  }
}

// The counterpart of WriteChunked, with the same division into chunks. A file that ends early
// throws instead of leaving the rest of the buffer unfilled.
void CWave::ReadChunked(CFile& file, void* buffer, int64_t bytes, PROGRESS_CB* progress) {
  if (bytes <= 0) return;
  auto* out = static_cast<uint8_t*>(buffer);
  if (!progress || progress->chunkSize <= 0) {
    ReadExact(file, out, static_cast<uint64_t>(bytes));
    return;
  }
  const int64_t chunk = progress->chunkSize;
  const int count = static_cast<int>((bytes - 1) / chunk + 1);
  for (int i = 0; i < count; ++i) {
    if (progress->callback && !progress->callback(i, count, progress->messageId, progress->dialog))
      ThrowUserException();
    const int64_t offset = static_cast<int64_t>(i) * chunk;
    ReadExact(file, out + offset, static_cast<uint64_t>(std::min(chunk, bytes - offset)));
  }
}

// Walks the chunks of a RIFF file in order, checking the format chunk and loading the data chunk;
// unknown chunks are skipped. Passing declaredFrames means accepting a shortened file: it receives
// the frame count the header promised, or -1 if the data was complete. With a null pointer, a
// shortened file is an error.
void CWave::Read(const std::string& path, PROGRESS_CB* progress, CStringArray* metadata,
                 int64_t* declaredFrames) {
  if (declaredFrames) *declaredFrames = -1;
  RemoveStaleSaveTemporaries(path);
  CFile file;
  file.Open(path, CFile::modeRead);
  const uint64_t fileLength = file.GetLength();
  if (metadata) metadata->clear();

  uint8_t riff[12] = {};
  const uint64_t got = file.Read(riff, 12);
  if (got < 4 || std::memcmp(riff, "RIFF", 4) != 0) ThrowWaveFileException(EngineString::NotRiff);
  if (got < 12 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    ThrowWaveFileException(EngineString::NotWave);

  uint8_t format[40] = {};
  bool haveData = false;
  uint64_t position = 12;
  for (;;) {
    uint8_t header[8];
    // Fewer than 8 bytes cannot hold another chunk header, so this is the normal end of the walk.
    if (file.Read(header, 8) < 8) break;
    const uint32_t size = Le32(header + 4);
    const uint64_t start = position + 8;
    // Bytes really present behind this header; the comparison prevents the unsigned subtraction
    // from wrapping.
    const uint64_t left = fileLength > start ? fileLength - start : 0;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size > 40) ThrowWaveFileException(EngineString::InvalidFormatSize);
      // A format chunk may be shorter than the buffer. Clearing it makes missing fields read as 0,
      // which the checks below reject where the field is required.
      std::memset(format, 0, sizeof format);
      ReadExact(file, format, size);
      const uint16_t tag = Le16(format);
      // In the extensible form the real encoding is the 16-byte identifier at offset 24, and only
      // PCM is accepted.
      const bool extensiblePcm = tag == WAVE_FORMAT_EXTENSIBLE &&
                                 std::memcmp(format + 24, &KSDATAFORMAT_SUBTYPE_PCM, 16) == 0;
      if (tag != WAVE_FORMAT_PCM && !extensiblePcm)
        ThrowWaveFileException(EngineString::UnknownAudioFormat);
      if (Le16(format + 2) == 0) ThrowWaveFileException(EngineString::InvalidChannelCount);
      if (Le32(format + 4) == 0) ThrowWaveFileException(EngineString::InvalidSampleRate);
      const uint16_t bits = Le16(format + 14);
      if (bits < 8 || bits > 32) ThrowWaveFileException(EngineString::UnsupportedBitCount);
    } else if (std::memcmp(header, "LIST", 4) == 0) {
      uint8_t type[4];
      ReadExact(file, type, 4);
      if (size > 4 && std::memcmp(type, "INFO", 4) == 0 && metadata)
        ReadInfo(file, std::min<uint64_t>(size - 4, left - 4), fileLength, *metadata);
    } else if (std::memcmp(header, "data", 4) == 0) {
      const uint16_t tag = Le16(format);
      const uint16_t channels = Le16(format + 2);
      // The samples cannot be interpreted without a format, so the format chunk has to come before
      // the data chunk.
      if (tag == 0 && channels == 0) ThrowWaveFileException(EngineString::MissingFormatChunk);
      const uint32_t mask = tag == WAVE_FORMAT_EXTENSIBLE ? Le32(format + 20) : 0;
      // SetFormat sizes the buffer by the current count; with 0 it drops the old samples instead
      // of resizing them for the new format.
      m_frameCount = 0;
      SetFormat(channels, Le32(format + 4), Le16(format + 14), mask);
      // The file's own frame size must agree with the computed one, for example 6 for 24-bit
      // stereo. The divisions below are defined because the format checks demand at least one
      // channel and 8 bits.
      if (Le16(format + 12) != m_frameSize) ThrowWaveFileException(EngineString::InvalidBlockAlign);
      // Checked before allocating: the chunk must fit in the file and in the array.
      uint64_t held = size;
      if (size > left) {
        if (!declaredFrames) ThrowWaveFileException(EngineString::UnexpectedEof);
        *declaredFrames = size / m_frameSize;
        held = left;
      }
      const int64_t frames = static_cast<int64_t>(held / m_frameSize);
      const int64_t bytes = frames * m_frameSize;  // a trailing partial frame is dropped
      if (bytes > INT32_MAX) ThrowWaveFileException(EngineString::TooManyFrames);
      m_data.SetSize(bytes);
      ReadChunked(file, m_data.GetData(), bytes, progress);
      // Set only once all samples are in; until then the wave counts no frames, also when the read
      // is cancelled.
      m_frameCount = static_cast<int32_t>(frames);
      haveData = true;
    }
    // The next header is found from the declared size, however much of this chunk was read. After
    // a shortened data chunk this lies beyond the end of the file, so the next header read comes
    // back short and the loop ends.
    position = start + size + (size & 1);
    file.Seek(static_cast<int64_t>(position), CFile::begin);
  }
  if (!haveData) ThrowWaveFileException(EngineString::MissingDataChunk);
}

// Builds the complete header in memory, writes header and samples to a temporary file and renames
// that over the target. Until the rename an existing target is untouched, so an error or a cancel
// costs only the new file.
void CWave::Write(const std::string& path, PROGRESS_CB* progress,
                  const CStringArray* metadata) const {
  const bool hasMetadata = HasMetadata(metadata);
  const uint32_t dataSize = static_cast<uint32_t>(m_frameCount) * m_frameSize;
  // A disk-backed wave has frames but no samples in the buffer, and is refused before any file is
  // created.
  if (m_data.GetSize() < static_cast<int64_t>(dataSize))
    ThrowWaveFileException(EngineString::WaveNotInMemory);
  // The basic format structure has no room for a speaker mask or for a bit depth that differs from
  // the container, so either one calls for the extensible form.
  const bool extensible = m_channelMask != 0 || m_sampleBits % 8 != 0;
  const uint32_t formatSize = extensible ? 40 : 18;
  const uint32_t infoSize = GetInfoSize(metadata);

  CByteWriter header;
  header.Code("RIFF");
  // The RIFF size counts the pad byte that follows a data chunk of odd size.
  header.U32(dataSize + (dataSize & 1) + infoSize + formatSize + 20);
  header.Code("WAVE");
  header.Code("fmt ");
  header.U32(formatSize);
  if (extensible) {
    WAVEFORMATEXTENSIBLE format;
    GetWaveFormatExtensible(format);
    header.Raw(&format, sizeof format);
  } else {
    WAVEFORMATEX format;
    GetWaveFormatEx(format);
    header.Raw(&format, sizeof format);
  }
  if (hasMetadata) {
    header.Code("LIST");
    // infoSize covers the whole chunk, while the field leaves out the identifier and the size
    // itself.
    header.U32(infoSize - 8);
    header.Code("INFO");
    for (int i = 0; i < METADATA_STRINGS; ++i) {
      const std::string& text = (*metadata)[static_cast<size_t>(i)];
      if (!kInfoIds[i] || text.empty()) continue;
      const uint32_t chunk = static_cast<uint32_t>(text.size()) + 1;
      header.Code(kInfoIds[i]);
      header.U32(chunk);
      // The chunk length includes the terminating zero that c_str provides.
      header.Raw(text.c_str(), chunk);
      header.Zero(chunk & 1);
    }
  }
  header.Code("data");
  header.U32(dataSize);

  // Save to a file beside the target (a symbolic link is followed to its file) and rename it
  // over the target only when everything has been written.
  std::string target = path;
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  RemoveStaleSaveTemporaries(target);
  std::string tempPath;
  CFile file;
  file.Attach(CreateSiblingTempFile(target, tempPath), target);
  int lock = -1;  // keeps the temporary locked from its close until its rename
  try {
    file.Write(header.Bytes().data(), header.Bytes().size());
    WriteChunked(file, m_data.GetData(), dataSize, progress);
    // Writes the zero that ends the empty literal as the pad byte after odd-sized data.
    if (dataSize & 1) file.Write("", 1);
    struct stat targetStat {};
    if (::stat(target.c_str(), &targetStat) == 0)
      ::fchmod(file.GetHandle(), targetStat.st_mode & 07777);
    // Detached so that the result of close can be checked; some file systems report a failed write
    // only then, and such a file must not replace the target.
    const int fd = file.Detach();
    // The duplicate shares the open file and therefore its flock lock, which lasts until both
    // descriptors are closed. Without it, another program's cleanup could delete the temporary
    // between close and rename.
    lock = ::dup(fd);
    if (::close(fd) != 0) throw CFileException::FromErrno(errno, target);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
      throw CFileException::FromErrno(errno, target);
    if (lock >= 0) ::close(lock);
  } catch (...) {
    // Nothing can throw after a successful rename, so at this point the temporary still has its
    // own name and can be removed. The exception goes on to the caller.
    file.Close();
    ::unlink(tempPath.c_str());
    if (lock >= 0) ::close(lock);
    throw;
  }
}

// Turns the exceptions of Write into a result. A cancel gives false without a message, since the
// user asked for it; other errors are reported first.
bool CWave::WriteSafe(const std::string& path, PROGRESS_CB* progress,
                      const CStringArray* metadata) const {
  try {
    Write(path, progress, metadata);
    return true;
  } catch (const CUserException&) {
    return false;
  } catch (const CException& e) {
    ReportSaveFailure(path, e);
    return false;
  }
}

// Writes a header for a given number of frames at the file's current position, without looking at
// the samples held here. The frame count is a parameter because captured audio may be longer than
// this wave's own 32-bit count allows.
void CWave::WriteCaptureHeader(CFile& file, int64_t frameCount) const {
  const uint64_t dataSize = static_cast<uint64_t>(m_frameSize) * static_cast<uint64_t>(frameCount);
  // The plain header takes 46 bytes, and its size fields have 32 bits. With 4-byte frames,
  // 1073741812 frames still fit, and one more switches to RF64.
  if (dataSize + 46 >= 0xFFFFFFFFull) {
    WriteRF64Header(file, frameCount);
    return;
  }
  WAVEFORMATEX format;
  GetWaveFormatEx(format);
  CByteWriter header;
  header.Code("RIFF");
  // 38 is the 46-byte header less the 8 bytes that the RIFF size leaves out.
  header.U32(static_cast<uint32_t>(dataSize + (dataSize & 1) + 38));
  header.Code("WAVE");
  header.Code("fmt ");
  header.U32(18);
  header.Raw(&format, sizeof format);
  header.Code("data");
  header.U32(static_cast<uint32_t>(dataSize));
  file.Write(header.Bytes().data(), header.Bytes().size());
}

// RF64 keeps the RIFF layout but moves the real sizes into 64-bit fields of a ds64 chunk, which
// has to come first. The 32-bit fields hold 0xFFFFFFFF to send readers there.
void CWave::WriteRF64Header(CFile& file, int64_t frameCount) const {
  const uint64_t dataSize = static_cast<uint64_t>(m_frameSize) * static_cast<uint64_t>(frameCount);
  WAVEFORMATEXTENSIBLE format;
  GetWaveFormatExtensible(format);
  CByteWriter header;
  header.Code("RF64");
  header.U32(0xFFFFFFFF);
  header.Code("WAVE");
  header.Code("ds64");
  // Three 64-bit values and one 32-bit count of further table entries, which is 0 here: 3 * 8 + 4
  // = 28.
  header.U32(28);
  // The header is 104 bytes long: 12 for RF64 and WAVE, 36 for ds64, 48 for the format and 8 for
  // the data header. Without the first 8 that leaves 96.
  header.U64(dataSize + 96);
  header.U64(dataSize);
  header.U64(static_cast<uint64_t>(frameCount));
  header.U32(0);
  header.Code("fmt ");
  header.U32(40);
  header.Raw(&format, sizeof format);
  header.Code("data");
  header.U32(0xFFFFFFFF);
  file.Write(header.Bytes().data(), header.Bytes().size());
}

}  // namespace sondrix::engine
