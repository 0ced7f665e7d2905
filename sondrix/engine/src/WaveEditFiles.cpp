// CWaveEdit::Read and CWaveEdit::Write: the choice of reader and writer for a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "sondrix/engine/CodecPaths.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/WaveEdit.h"

namespace sondrix::engine {

namespace {
// The file's extension with its dot, lower-cased; empty when the name has none.
std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/a.b/take" has no extension, while
  // "/a.b/take.WAV" gives ".wav".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext;
}
std::string FileNameOf(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is returned.
  return path.substr(path.find_last_of('/') + 1);
}

// Seconds as a person reads them: "60 s", "0.85 s".
std::string SecondsText(double seconds) {
  // Two decimals are always printed, so the trimming stops at the point at the latest: "60.00"
  // shrinks to "60." and then "60".
  std::string text = FormatEngineText("%.2f", seconds);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + " s";
}

}  // namespace

void CWaveEdit::ReportTruncatedFile(const std::string& path, int64_t declaredFrames) const {
  // A rate of 0 is replaced by 1 to keep the divisions defined. At 44100 Hz, 37485 frames held and
  // 2646000 declared are reported as 0.85 s and 60 s.
  const double rate = GetSampleRate() ? GetSampleRate() : 1;
  const std::string held = SecondsText(GetFrameCount() / rate);
  GetEngineHost().MessageBox(
      FormatEngineMessage(LoadEngineString(EngineString::TruncatedFile), FileNameOf(path),
                          SecondsText(static_cast<double>(declaredFrames) / rate), held),
      IEngineHost::MB_OK);
}

// Opens the file once just to learn whether that works, and shows the reason if not. Opening a
// folder for reading succeeds on POSIX systems, so folders need the separate fstat test.
// O_NONBLOCK keeps a named pipe without a writer from blocking the open.
bool CWaveEdit::CheckCanRead(const std::string& path) {
  int error = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd < 0)
    error = errno;
  else if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    error = EISDIR;
  if (fd >= 0) ::close(fd);
  if (!error) return true;
  const std::string name = FileNameOf(path);
  if (error == EISDIR) {
    GetEngineHost().MessageBox(
        FormatEngineMessage(LoadEngineString(EngineString::FolderNotFile), name),
        IEngineHost::MB_OK);
    return false;
  }
  GetEngineHost().MessageBox(FormatEngineMessage(LoadEngineString(EngineString::CannotOpen), name) +
                                 "\n\n" + CFileException::FromErrno(error, path).GetErrorMessage(),
                             IEngineHost::MB_OK);
  return false;
}

// Chooses the reader by extension for MPEG and AAC files. Everything else goes to the RIFF reader
// first and, if that refuses the file, to the sound file library. formatCode stays 0 for files
// read by the RIFF reader, and Write takes 0 as the request for its RIFF writer.
bool CWaveEdit::Read(const std::string& path, int& formatCode, CStringArray* metadata) {
  formatCode = 0;
  // Every reader would call such a file no sound file, or give only the library's words.
  if (!CheckCanRead(path)) return false;
  const std::string ext = LowerExtension(path);
  if (ext == ".mp1" || ext == ".mp2" || ext == ".mp3" || ext == ".mpa") {
    if (!codec_paths::ReadMpeg(*this, path, metadata)) return false;
    formatCode = MP3_FORMAT_CODE;
    return true;
  }
  if (ext == ".aac" || ext == ".mp4" || ext == ".m4a") return codec_paths::ReadAac(*this, path);

  PROGRESS_CB progress = MakeProgress(EngineString::Reading);
  try {
    // The samples are about to be read into memory, so a temporary file from earlier contents is
    // let go.
    m_tempFile.SetEmpty();
    // Stays -1 unless the data chunk claims more than the file holds.
    int64_t declaredFrames = -1;
    CWave::Read(path, &progress, metadata, &declaredFrames);
    // A file cut short (a copy or a recording that stopped early) opens with what it holds.
    if (declaredFrames >= 0) ReportTruncatedFile(path, declaredFrames);
    return true;
  } catch (const CUserException&) {
    // A cancel ends the read here without a message and without trying the library.
    return false;
  } catch (const CException& e) {
    // With the library present, the exception is dropped and control falls through to the second
    // attempt below. Without it, this error is the final answer and is shown.
    if (!codec_paths::SndFileLibExists()) {
      GetEngineHost().MessageBox(
          FormatEngineMessage(LoadEngineString(EngineString::NotASoundFile), FileNameOf(path)) +
              "\n\n" + e.GetErrorMessage(),
          IEngineHost::MB_OK);
      return false;
    }
  }
  // Files the own reader refuses (RF64, compressed WAVE, other formats) go to the library.
  PROGRESS_CB retry = MakeProgress(EngineString::Reading);
  int64_t declaredFrames = -1;
  if (!codec_paths::ReadSndFile(*this, path, formatCode, retry, metadata, declaredFrames))
    return false;
  if (declaredFrames >= 0) ReportTruncatedFile(path, declaredFrames);
  return true;
}

bool CWaveEdit::Write(const std::string& path, int formatCode, const CStringArray* metadata) {
  // The extension wins over formatCode here, so a path ending in ".mp3" is encoded as MP3 whatever
  // code is passed.
  if (LowerExtension(path) == ".mp3") return codec_paths::WriteMp3(*this, path, metadata);
  if (formatCode != 0) {
    PROGRESS_CB progress = MakeProgress(EngineString::Writing);
    return codec_paths::WriteSndFile(*this, path, formatCode, progress, metadata);
  }
  return WriteRIFFWithProgress(path, metadata);
}

bool CWaveEdit::WriteRIFFWithProgress(const std::string& path, const CStringArray* metadata) {
  PROGRESS_CB progress = MakeProgress(EngineString::Writing);
  // WriteSafe shows errors itself, so false means either a cancel or a failure the user has
  // already seen.
  return WriteSafe(path, &progress, metadata);
}

}  // namespace sondrix::engine
