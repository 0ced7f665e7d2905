// A binary file on a POSIX descriptor, the engine's one way of reading and writing files.
// Every failure throws CFileException with the errno value and the file's name.
#pragma once

#include <cstdint>
#include <string>

namespace sondrix::engine {

class CFile {
 public:
  enum OpenFlags : unsigned {
    modeRead = 0x0,
    modeWrite = 0x1,
    modeReadWrite = 0x2,
    modeCreate = 0x1000,  // create, or truncate an existing file
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  // Opens `path`; new files get mode 0600.
  void Open(const std::string& path, unsigned flags);
  // Takes ownership of an open descriptor; `name` is used in error texts.
  void Attach(int fd, const std::string& name);
  void Close();
  // Gives up the descriptor without closing it.
  int Detach();
  bool IsOpen() const { return m_fd >= 0; }
  int GetHandle() const { return m_fd; }
  const std::string& GetFilePath() const { return m_path; }

  // Reads up to `count` bytes; fewer only at the end of the file.
  uint64_t Read(void* buffer, uint64_t count);
  void Write(const void* buffer, uint64_t count);
  uint64_t Seek(int64_t offset, SeekPosition from);
  uint64_t GetPosition() const;
  uint64_t GetLength() const;
  void Flush();

 private:
  [[noreturn]] void ThrowErrno() const;

  int m_fd = -1;
  std::string m_path;
};

}  // namespace sondrix::engine
