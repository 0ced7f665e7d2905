#include "foundation/utf16_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string SanitizeUtf8(std::string bytes) {
  if (platform::IsValidUtf8(bytes)) return bytes;
  return platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes));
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
  }
  Seek(static_cast<std::int64_t>(skip), SeekFrom::Begin);
}

bool CUTF16File::Refill() {
  char block[kBlockSize];
  ssize_t n;
  do {
    n = ::read(fd_, block, sizeof block);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw CFileException(path_, errno);
  if (n == 0) return false;
  if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) {
    // Keep only what is not consumed yet, then decode whole units; an odd byte waits for the
    // next block.
    units_.erase(0, unitPos_);
    unitPos_ = 0;
    std::string raw = oddByte_ + std::string(block, static_cast<size_t>(n));
    size_t whole = raw.size() & ~size_t{1};
    oddByte_ = raw.substr(whole);
    bool little = encoding_ == Encoding::Utf16Le;
    for (size_t i = 0; i < whole; i += 2) {
      auto lo = static_cast<unsigned char>(raw[little ? i : i + 1]);
      auto hi = static_cast<unsigned char>(raw[little ? i + 1 : i]);
      units_.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return whole > 0 || Refill();
  }
  bytes_.erase(0, bytePos_);
  bytePos_ = 0;
  bytes_.append(block, static_cast<size_t>(n));
  return true;
}

int CUTF16File::PeekUnit() {
  bool utf16 = encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be;
  if (utf16) {
    if (unitPos_ >= units_.size() && !Refill()) return -1;
    return units_[unitPos_];
  }
  if (bytePos_ >= bytes_.size() && !Refill()) return -1;
  return static_cast<unsigned char>(bytes_[bytePos_]);
}

void CUTF16File::ConsumeUnit() {
  if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) {
    ++unitPos_;
    position_ += 2;
  } else {
    ++bytePos_;
    position_ += 1;
  }
}

bool CUTF16File::ReadString(std::string& line) {
  lastBreak_.clear();
  if (fd_ < 0 || PeekUnit() < 0) return false;
  if (encoding_ == Encoding::Ansi) {
    std::string raw;
    for (int c = PeekUnit(); c >= 0; c = PeekUnit()) {
      ConsumeUnit();
      if (c == '\n') {
        // Appended, not assigned from a literal: GCC 12 at -O3 takes the literal's copy into
        // the member for an overlapping one (-Werror=restrict).
        lastBreak_.push_back('\n');
        break;
      }
      raw += static_cast<char>(c);
    }
    if (!lastBreak_.empty() && !raw.empty() && raw.back() == '\r') {
      raw.pop_back();
      lastBreak_.insert(lastBreak_.begin(), '\r');
    }
    line = platform::AnsiToUtf8(raw);
    return true;
  }
  std::u16string units;
  std::string bytes;
  bool utf16 = encoding_ != Encoding::Utf8;
  for (int c = PeekUnit(); c >= 0; c = PeekUnit()) {
    ConsumeUnit();
    if (IsBreak(c)) {
      lastBreak_ += static_cast<char>(c);
      int next = PeekUnit();
      if (IsBreak(next)) {
        ConsumeUnit();
        lastBreak_ += static_cast<char>(next);
      }
      break;
    }
    if (utf16)
      units += static_cast<char16_t>(c);
    else
      bytes += static_cast<char>(c);
  }
  line = utf16 ? platform::Utf16ToUtf8(units) : SanitizeUtf8(std::move(bytes));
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
    case Encoding::Utf8: return text;
    case Encoding::Ansi: break;
  }
  return platform::Utf8ToAnsi(text);
}

void CUTF16File::AppendLine(const std::string& line) {
  std::uint64_t length = GetLength();
  size_t bomLength = encoding_ == Encoding::Utf8 ? 3 : IsUnicode() ? 2 : 0;
  if (length == 0) {
    // A new file is written the way this class writes every file.
    encoding_ = Encoding::Utf16Le;
    Seek(0, SeekFrom::Begin);
    WriteUnicodeText(line + "\r\n");
    return;
  }
  std::string text = line + "\r\n";
  if (length > bomLength) {
    bool utf16 = encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be;
    unsigned char tail[2] = {0, 0};
    size_t unit = utf16 ? 2 : 1;
    if (::pread(fd_, tail, unit, static_cast<off_t>(length - unit)) != static_cast<ssize_t>(unit))
      throw CFileException(path_, errno ? errno : EIO);
    int last = !utf16                           ? tail[0]
               : encoding_ == Encoding::Utf16Le ? (tail[0] | (tail[1] << 8))
                                                : (tail[1] | (tail[0] << 8));
    if (!IsBreak(last)) text = "\r\n" + text;
  }
  SeekToEnd();
  WriteBytes(EncodeForFile(text));
}

}  // namespace foundation
