#include "dialer/foundation/utf16_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace foundation {

CFileException::CFileException(const std::string& path, int error)
    : std::runtime_error(path + ": " + std::strerror(error)), error_(error) {}

namespace {

bool IsBreak(int unit) {
  return unit == '\r' || unit == '\n';
}

// Bytes that are not UTF-8 become U+FFFD.
std::string SanitizeUtf8(const std::string& bytes) {
  return platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes));
}

// The length of the UTF-8 sequence that `lead` starts (1 for a byte that starts none).
size_t SequenceLength(unsigned char lead) {
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Where the last character of `bytes` begins when the bytes end inside it; bytes.size() when the
// last character is whole (or no character at all, which the check of the rest rejects).
size_t StartOfCutCharacter(std::string_view bytes) {
  size_t start = bytes.size();
  for (int back = 0; back < 3 && start > 0; ++back) {
    const auto c = static_cast<unsigned char>(bytes[--start]);
    if ((c & 0xC0) != 0x80) {
      return start + SequenceLength(c) > bytes.size() ? start : bytes.size();
    }
  }
  return bytes.size();
}

}  // namespace

CUTF16File::CUTF16File(const std::string& path, unsigned flags) : path_(path) {
  int oflags = O_CLOEXEC;
  if (flags & modeReadWrite)
    oflags |= O_RDWR;
  else if (flags & modeWrite)
    oflags |= O_WRONLY;
  else
    oflags |= O_RDONLY;
  if (flags & modeCreate) {
    oflags |= O_CREAT;
    if (!(flags & modeNoTruncate)) oflags |= O_TRUNC;
  }
  // Owner-only: these files hold contacts, numbers not to call and reports.
  fd_ = ::open(path.c_str(), oflags, 0600);
  if (fd_ < 0) throw CFileException(path, errno);
  bool writeOnly = (flags & modeWrite) && !(flags & modeReadWrite);
  if (!writeOnly && GetLength() > 1) DetectEncoding();
}

CUTF16File::~CUTF16File() {
  Close();
}

void CUTF16File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::uint64_t CUTF16File::GetLength() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

void CUTF16File::DetectEncoding() {
  unsigned char head[3] = {0, 0, 0};
  ssize_t n = ::pread(fd_, head, 3, 0);
  size_t skip = 0;
  if (n >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
    encoding_ = Encoding::Utf16Le;
    skip = 2;
  } else if (n >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
    encoding_ = Encoding::Utf16Be;
    skip = 2;
  } else if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
    encoding_ = Encoding::Utf8;
    skip = 3;
  } else if (n < 0) {
    throw CFileException(path_, errno);
  } else if (RestIsUtf8(0)) {
    encoding_ = Encoding::Utf8Unmarked;
  }
  Seek(static_cast<std::int64_t>(skip), SeekFrom::Begin);
}

bool CUTF16File::RestIsUtf8(std::uint64_t from) {
  std::string block;
  std::string carried;  // the start of a character cut by the end of the last block
  for (;;) {
    block.resize(kBlockSize);
    ssize_t n;
    do {
      n = ::pread(fd_, block.data(), block.size(), static_cast<off_t>(from));
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw CFileException(path_, errno);
    if (n == 0) return carried.empty();
    from += static_cast<std::uint64_t>(n);
    block.resize(static_cast<size_t>(n));
    block.insert(0, carried);
    const size_t whole = StartOfCutCharacter(block);
    if (!platform::IsValidUtf8(std::string_view(block).substr(0, whole))) return false;
    carried.assign(block, whole);
  }
}

bool CUTF16File::Refill() {
  const bool utf16 = IsUtf16();
  for (;;) {
    // A UTF-16 byte left over from the last block goes first.
    const size_t carried = utf16 ? oddByte_.size() : 0;
    readBlock_.resize(kBlockSize + 1);
    if (carried) readBlock_[0] = oddByte_[0];
    ssize_t n;
    do {
      n = ::read(fd_, readBlock_.data() + carried, kBlockSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw CFileException(path_, errno);
    if (n == 0) return false;
    if (!utf16) {
      bytes_.erase(0, bytePos_);
      bytePos_ = 0;
      bytes_.append(readBlock_.data(), static_cast<size_t>(n));
      return true;
    }
    // Keep only what is not consumed yet, then decode whole units; an odd byte waits for the
    // next block.
    const size_t total = carried + static_cast<size_t>(n);
    const size_t whole = total & ~size_t{1};
    oddByte_.assign(readBlock_.data() + whole, total - whole);
    units_.erase(0, unitPos_);
    unitPos_ = 0;
    const size_t old = units_.size();
    units_.resize(old + whole / 2);
    const auto* raw = reinterpret_cast<const unsigned char*>(readBlock_.data());
    char16_t* out = units_.data() + old;
    if (encoding_ == Encoding::Utf16Le) {
      for (size_t i = 0; i < whole; i += 2)
        *out++ = static_cast<char16_t>(raw[i] | raw[i + 1] << 8);
    } else {
      for (size_t i = 0; i < whole; i += 2)
        *out++ = static_cast<char16_t>(raw[i] << 8 | raw[i + 1]);
    }
    if (whole > 0) return true;
  }
}

int CUTF16File::PeekUnit() {
  if (IsUtf16()) {
    if (unitPos_ >= units_.size() && !Refill()) return -1;
    return units_[unitPos_];
  }
  if (bytePos_ >= bytes_.size() && !Refill()) return -1;
  return static_cast<unsigned char>(bytes_[bytePos_]);
}

void CUTF16File::ConsumeUnit() {
  if (IsUtf16()) {
    ++unitPos_;
    position_ += 2;
  } else {
    ++bytePos_;
    position_ += 1;
  }
}

bool CUTF16File::TakeUnitsToBreak(std::u16string& out) {
  for (;;) {
    if (unitPos_ >= units_.size() && !Refill()) return false;
    const char16_t* begin = units_.data() + unitPos_;
    const char16_t* end = units_.data() + units_.size();
    const char16_t* p = begin;
    while (p != end && *p != u'\r' && *p != u'\n') ++p;
    out.append(begin, p);
    unitPos_ += static_cast<size_t>(p - begin);
    position_ += 2 * static_cast<std::uint64_t>(p - begin);
    if (p != end) return true;
  }
}

bool CUTF16File::TakeBytesToBreak(std::string& out, bool crBreaks) {
  for (;;) {
    if (bytePos_ >= bytes_.size() && !Refill()) return false;
    const char* begin = bytes_.data() + bytePos_;
    const size_t available = bytes_.size() - bytePos_;
    const char* p;
    if (crBreaks) {
      p = begin;
      const char* end = begin + available;
      while (p != end && *p != '\r' && *p != '\n') ++p;
      if (p == end) p = nullptr;
    } else {
      p = static_cast<const char*>(std::memchr(begin, '\n', available));
    }
    const size_t taken = p ? static_cast<size_t>(p - begin) : available;
    out.append(begin, taken);
    bytePos_ += taken;
    position_ += taken;
    if (p) return true;
  }
}

void CUTF16File::ConsumeBreak(int first, bool oneBreak) {
  ConsumeUnit();
  lastBreak_ += static_cast<char>(first);
  const int next = PeekUnit();
  if (oneBreak ? first == '\r' && next == '\n' : IsBreak(next)) {
    ConsumeUnit();
    lastBreak_ += static_cast<char>(next);
  }
}

bool CUTF16File::ReadString(std::string& line) {
  return ReadLine(line, false);
}

bool CUTF16File::ReadLineToAnyBreak(std::string& line) {
  return ReadLine(line, true);
}

bool CUTF16File::ReadLine(std::string& line, bool eachBreak) {
  lastBreak_.clear();
  if (fd_ < 0 || PeekUnit() < 0) return false;
  if (encoding_ == Encoding::Ansi || encoding_ == Encoding::Utf8Unmarked) {
    std::string& raw = lineBytes_;
    raw.clear();
    if (eachBreak) {
      if (TakeBytesToBreak(raw, true)) ConsumeBreak(PeekUnit(), true);
    } else if (TakeBytesToBreak(raw, false)) {
      ConsumeUnit();
      // Appended, not assigned from a literal: GCC 12 at -O3 takes the literal's copy into
      // the member for an overlapping one (-Werror=restrict).
      lastBreak_.push_back('\n');
      if (!raw.empty() && raw.back() == '\r') {
        raw.pop_back();
        lastBreak_.insert(lastBreak_.begin(), '\r');
      }
    }
    // UTF-8 (checked when the file was opened) and plain ASCII need no conversion: the line
    // takes the bytes over.
    if (encoding_ == Encoding::Utf8Unmarked || std::all_of(raw.begin(), raw.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x80;
        }))
      line.swap(raw);
    else
      line = platform::AnsiToUtf8(raw);
    return true;
  }
  if (encoding_ == Encoding::Utf8) {
    std::string& raw = lineBytes_;
    raw.clear();
    if (TakeBytesToBreak(raw, true)) ConsumeBreak(PeekUnit(), eachBreak);
    if (platform::IsValidUtf8(raw))
      line.swap(raw);
    else
      line = SanitizeUtf8(raw);
    return true;
  }
  std::u16string& units = lineUnits_;
  units.clear();
  if (TakeUnitsToBreak(units)) ConsumeBreak(PeekUnit(), eachBreak);
  // ASCII units become bytes as they are; from the first other unit on the converter decodes
  // (pairs, unpaired surrogates), so the text is the same as converting the whole line.
  line.clear();
  line.reserve(units.size());
  size_t i = 0;
  while (i < units.size() && units[i] < 0x80) line.push_back(static_cast<char>(units[i++]));
  if (i < units.size()) line += platform::Utf16ToUtf8(std::u16string_view(units).substr(i));
  return true;
}

void CUTF16File::DropReadBuffers() {
  bytes_.clear();
  bytePos_ = 0;
  units_.clear();
  unitPos_ = 0;
  oddByte_.clear();
}

std::uint64_t CUTF16File::Seek(std::int64_t offset, SeekFrom from) {
  int whence = from == SeekFrom::Begin ? SEEK_SET : from == SeekFrom::End ? SEEK_END : SEEK_CUR;
  if (from == SeekFrom::Current) {
    offset += static_cast<std::int64_t>(position_);
    whence = SEEK_SET;
  }
  off_t pos = ::lseek(fd_, offset, whence);
  if (pos < 0) throw CFileException(path_, errno);
  DropReadBuffers();
  position_ = static_cast<std::uint64_t>(pos);
  return position_;
}

void CUTF16File::WriteBytes(const std::string& bytes) {
  if (!bytes_.empty() || !units_.empty() || !oddByte_.empty())
    Seek(static_cast<std::int64_t>(position_), SeekFrom::Begin);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CFileException(path_, errno);
    done += static_cast<size_t>(n);
  }
  position_ += bytes.size();
}

void CUTF16File::WriteText(const std::string& text, bool) {
  WriteUnicodeText(text);
}

void CUTF16File::WriteUnicodeText(const std::string& text) {
  std::string bytes = position_ == 0 ? std::string("\xFF\xFE") : std::string();
  bytes += platform::Utf8ToUtf16LeBytes(text);
  WriteBytes(bytes);
}

std::string CUTF16File::EncodeForFile(const std::string& text) const {
  switch (encoding_) {
    case Encoding::Utf16Le: return platform::Utf8ToUtf16LeBytes(text);
    case Encoding::Utf16Be: {
      std::string bytes = platform::Utf8ToUtf16LeBytes(text);
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
      return bytes;
    }
    case Encoding::Utf8:
    case Encoding::Utf8Unmarked: return text;
    case Encoding::Ansi: break;
  }
  return platform::Utf8ToAnsi(text);
}

void CUTF16File::AppendLine(const std::string& line) {
  std::uint64_t length = GetLength();
  size_t bomLength = encoding_ == Encoding::Utf8 ? 3 : IsUtf16() ? 2 : 0;
  if (length == 0) {
    // A new file is written the way this class writes every file.
    encoding_ = Encoding::Utf16Le;
    Seek(0, SeekFrom::Begin);
    WriteUnicodeText(line + "\r\n");
    return;
  }
  std::string text = line + "\r\n";
  const bool utf16 = IsUtf16();
  // A byte after the last whole unit is no character to the reader (it drops it): the new text
  // starts on the unit boundary before it and writes over it, so that it reads back.
  if (utf16) length &= ~std::uint64_t{1};
  if (length > bomLength) {
    unsigned char tail[2] = {0, 0};
    size_t unit = utf16 ? 2 : 1;
    if (::pread(fd_, tail, unit, static_cast<off_t>(length - unit)) != static_cast<ssize_t>(unit))
      throw CFileException(path_, errno ? errno : EIO);
    int last = !utf16                           ? tail[0]
               : encoding_ == Encoding::Utf16Le ? (tail[0] | (tail[1] << 8))
                                                : (tail[1] | (tail[0] << 8));
    if (!IsBreak(last)) text = "\r\n" + text;
  }
  Seek(static_cast<std::int64_t>(length), SeekFrom::Begin);
  WriteBytes(EncodeForFile(text));
}

}  // namespace foundation
