// The exceptions the engine throws: a user's cancel travels as CUserException and is never
// reported; every other CException carries the text the user sees (GetErrorMessage).
#pragma once

#include <exception>
#include <string>

namespace sondrix::engine {

class CException : public std::exception {
 public:
  // The text shown when the exception is reported to the user.
  virtual std::string GetErrorMessage() const = 0;
  const char* what() const noexcept override;

 private:
  mutable std::string m_what;
};

// The user cancelled: aborts the current command silently.
class CUserException : public CException {
 public:
  std::string GetErrorMessage() const override;
};

class CMemoryException : public CException {
 public:
  std::string GetErrorMessage() const override;
};

// A thread, event or dialog could not be created.
class CResourceException : public CException {
 public:
  std::string GetErrorMessage() const override;
};

// A caller broke an operation's contract (for example a metadata array of fewer than ten texts).
class CInvalidArgException : public CException {
 public:
  std::string GetErrorMessage() const override;
};

// An operation was asked for something it does not do (for example a clipping threshold of 0).
class CNotSupportedException : public CException {
 public:
  std::string GetErrorMessage() const override;
};

// A file operation failed; `osError` is the errno value (-1 when none applies).
class CFileException : public CException {
 public:
  enum Cause { none = 0, genericException, fileNotFound, accessDenied, diskFull, endOfFile };
  CFileException(Cause cause, int osError, std::string fileName = {})
      : m_cause(cause), m_osError(osError), m_fileName(std::move(fileName)) {}
  // Builds the exception for an errno value, choosing the cause from it.
  static CFileException FromErrno(int err, const std::string& fileName);

  std::string GetErrorMessage() const override;
  Cause GetCause() const { return m_cause; }
  int GetOsError() const { return m_osError; }
  const std::string& GetFileName() const { return m_fileName; }

 private:
  Cause m_cause;
  int m_osError;
  std::string m_fileName;
};

// An engine error whose text is the engine string `stringId` (sondrix/engine/EngineStrings.h).
class CWaveFileException : public CFileException {
 public:
  explicit CWaveFileException(unsigned stringId) : CFileException(none, -1), m_stringId(stringId) {}
  std::string GetErrorMessage() const override;
  unsigned GetStringId() const { return m_stringId; }

 private:
  unsigned m_stringId;
};

[[noreturn]] void ThrowWaveFileException(unsigned stringId);
[[noreturn]] void ThrowUserException();

// Shows the exception's text to the user through the engine host; a CUserException is not shown.
void ReportException(const CException& e);
// Shows why the file at `path` could not be saved (or exported) under a first line that names
// it: the exception's text, or the text given; a CUserException is not shown.
void ReportSaveFailure(const std::string& path, const CException& e);
void ReportSaveFailure(const std::string& path, const std::string& reason);

}  // namespace sondrix::engine
