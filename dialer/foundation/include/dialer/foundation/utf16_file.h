// The dialer's text file. Reading tells the file's encoding by its byte-order mark (FF FE UTF-16
// little-endian, FE FF UTF-16 big-endian, EF BB BF UTF-8) and hands out lines as UTF-8. A file
// without a mark is UTF-8 when all its bytes are well-formed UTF-8 (what spreadsheets and scripts
// write here, where the system's own encoding is UTF-8) and otherwise 8-bit text in the ANSI code
// page (files written elsewhere). Writing produces UTF-16 little-endian text that starts with
// FF FE.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace foundation {

// Raised when a file cannot be opened, read or written.
class CFileException : public std::runtime_error {
 public:
  CFileException(const std::string& path, int error);
  int Error() const { return error_; }

 private:
  int error_;
};

class CUTF16File {
 public:
  // Open flags, combinable in the framework's way.
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareDenyWrite = 0x0020,
    modeNoTruncate = 0x0100,
    modeCreate = 0x1000,
    typeText = 0x4000,
  };
  // Utf8Unmarked: no mark, every byte well-formed UTF-8 (plain ASCII included).
  enum class Encoding { Ansi, Utf16Le, Utf16Be, Utf8, Utf8Unmarked };
  enum class SeekFrom { Begin, Current, End };

  // Opens `path`; throws CFileException on failure. Unless the file is opened write-only, a file
  // longer than one byte is classified by its byte-order mark and reading starts behind it; a
  // file without a mark is read through once to tell UTF-8 from ANSI, and a read error there
  // throws too.
  CUTF16File(const std::string& path, unsigned flags);
  virtual ~CUTF16File();
  CUTF16File(const CUTF16File&) = delete;
  CUTF16File& operator=(const CUTF16File&) = delete;

  // The next line without its line break; false at the end of the file. A read error throws
  // CFileException.
  // Files with a mark: a line ends at CR or LF, and one more CR or LF directly after it belongs to
  // the same break (so an empty line between two breaks is not returned). Files without one: a
  // line ends at LF, a CR right before it is dropped, and ANSI bytes are decoded with the ANSI
  // code page.
  virtual bool ReadString(std::string& line);

  // Writes the text as UTF-16 little-endian units (FF FE first when the position is 0). The flag
  // changes nothing; it is kept for the callers that pass it.
  virtual void WriteText(const std::string& text, bool flag = false);
  virtual void WriteUnicodeText(const std::string& text);

  // Appends `line` and "\r\n" at the end of the file in the file's own encoding (an empty file
  // gets UTF-16 little-endian with FF FE). When the file's last character is not a line break, a
  // "\r\n" goes first, so the new line never joins the last one. A UTF-16 file's odd last byte,
  // which the reader drops, is written over.
  void AppendLine(const std::string& line);

  virtual std::uint64_t Seek(std::int64_t offset, SeekFrom from);
  std::uint64_t SeekToEnd() { return Seek(0, SeekFrom::End); }
  std::uint64_t GetPosition() const { return position_; }
  std::uint64_t GetLength() const;
  void Close();

  Encoding GetEncoding() const { return encoding_; }
  // A byte-order mark was found.
  bool IsUnicode() const {
    return encoding_ != Encoding::Ansi && encoding_ != Encoding::Utf8Unmarked;
  }

 protected:
  // The next line without its line break, whatever the encoding ended by a line feed, a carriage
  // return and line feed, or a carriage return alone, one break at a time (so an empty line
  // between two breaks is returned); false at the end of the file. LastLineBreak() tells the
  // break. For readers that must give the text back exactly as it was written (CSV cells).
  bool ReadLineToAnyBreak(std::string& line);

  // The line-break characters (UTF-8) that the last ReadString or ReadLineToAnyBreak consumed;
  // empty at the end of the file without a break.
  const std::string& LastLineBreak() const { return lastBreak_; }

 private:
  // Large enough that reading a file costs few system calls; lines are cut out of it in place.
  static constexpr size_t kBlockSize = 64 * 1024;

  void DetectEncoding();
  // Whether the whole file, from `from` on, is well-formed UTF-8.
  bool RestIsUtf8(std::uint64_t from);
  bool IsUtf16() const { return encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be; }
  bool Refill();
  // The units up to the next break into `out` (appended); true when a break ended them.
  bool TakeUnitsToBreak(std::u16string& out);
  bool TakeBytesToBreak(std::string& out, bool crBreaks);
  // Reads a line; `eachBreak`: a carriage return alone ends a line in every encoding, and each
  // break is one LF, CR LF or CR (ReadLineToAnyBreak), else as ReadString says.
  bool ReadLine(std::string& line, bool eachBreak);
  // Consumes the break starting with `first`, and one more CR or LF after it (`oneBreak`: only the
  // LF of a CR LF).
  void ConsumeBreak(int first, bool oneBreak = false);
  int PeekUnit();
  void ConsumeUnit();
  void DropReadBuffers();
  void WriteBytes(const std::string& bytes);
  std::string EncodeForFile(const std::string& text) const;
  std::string UnitToUtf8(int unit) const;

  std::string path_;
  int fd_ = -1;
  Encoding encoding_ = Encoding::Ansi;
  std::uint64_t position_ = 0;  // bytes of the file consumed by reads or written
  // Bytes read ahead (8-bit files) or UTF-16 units decoded ahead; only one is used per file.
  std::string bytes_;
  size_t bytePos_ = 0;
  std::u16string units_;
  size_t unitPos_ = 0;
  std::string oddByte_;  // a UTF-16 byte whose partner is in the next block
  std::string lastBreak_;
  // Kept between calls so reading line after line reuses their memory.
  std::string readBlock_;
  std::string lineBytes_;
  std::u16string lineUnits_;
};

}  // namespace foundation
