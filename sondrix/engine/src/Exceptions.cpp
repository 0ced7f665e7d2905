/*
 * Turns failures into message text and shows it through the engine host. Exception types build
 * their text on demand in GetErrorMessage; what() and the report functions draw on it. Cancelling
 * travels as a CUserException, which the report functions taking an exception drop silently, since
 * the user asked for it.
 */
#include "sondrix/engine/Exceptions.h"

#include <cerrno>
#include <cstring>

#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"

namespace sondrix::engine {

const char* CException::what() const noexcept {
  // Building the text may itself throw, for instance when memory is short, and an exception
  // leaving a noexcept function would end the program. The text is kept in m_what so that the
  // returned pointer stays valid after the call.
  try {
    m_what = GetErrorMessage();
  } catch (...) {
    return "engine error";
  }
  return m_what.c_str();
}

std::string CUserException::GetErrorMessage() const {
  return "Cancelled.";
}

std::string CMemoryException::GetErrorMessage() const {
  return "Out of memory.";
}

std::string CResourceException::GetErrorMessage() const {
  return "A required resource was unavailable.";
}

std::string CInvalidArgException::GetErrorMessage() const {
  return "Encountered an improper argument.";
}

std::string CNotSupportedException::GetErrorMessage() const {
  return "Unsupported operation.";
}

// Sorts the error number into a broad cause but keeps the number too, because the message text is
// made from it.
CFileException CFileException::FromErrno(int err, const std::string& fileName) {
  Cause cause = genericException;
  switch (err) {
    case ENOENT:
    case ENOTDIR: cause = fileNotFound; break;
    case EACCES:
    case EPERM:
    case EROFS: cause = accessDenied; break;
    case ENOSPC:
    case EDQUOT: cause = diskFull; break;
    default: break;
  }
  return CFileException(cause, err, fileName);
}

std::string CFileException::GetErrorMessage() const {
  // Zero or a negative number means no system error is known. ENOENT on "/a.wav" typically reads
  // "No such file or directory: '/a.wav'."
  std::string reason = m_osError > 0 ? std::strerror(m_osError) : "An unknown error occurred";
  if (m_fileName.empty()) return reason + ".";
  return reason + ": '" + m_fileName + "'.";
}

std::string CWaveFileException::GetErrorMessage() const {
  return LoadEngineString(m_stringId);
}

void ThrowWaveFileException(unsigned stringId) {
  throw CWaveFileException(stringId);
}

void ThrowUserException() {
  throw CUserException();
}

void ReportException(const CException& e) {
  if (dynamic_cast<const CUserException*>(&e)) return;
  GetEngineHost().MessageBox(e.GetErrorMessage(), IEngineHost::MB_OK);
}

void ReportSaveFailure(const std::string& path, const CException& e) {
  if (dynamic_cast<const CUserException*>(&e)) return;
  ReportSaveFailure(path, e.GetErrorMessage());
}

void ReportSaveFailure(const std::string& path, const std::string& reason) {
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  std::string text = FormatEngineMessage(LoadEngineString(EngineString::CannotSave), name);
  if (!reason.empty()) text += "\n\n" + reason;
  GetEngineHost().MessageBox(text, IEngineHost::MB_OK);
}

}  // namespace sondrix::engine
