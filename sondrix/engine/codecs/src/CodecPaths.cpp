// The codec paths of CWaveEdit::Read and CWaveEdit::Write. Each loads its library for the one
// operation and lets it go at the end, so a library the user adds or replaces while the editor
// runs is picked up by the next operation.
#include "sondrix/engine/CodecPaths.h"

#include "AtomicTarget.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/LameLib.h"
#include "sondrix/engine/MadLib.h"
#include "sondrix/engine/Mp4adLib.h"
#include "sondrix/engine/SndFileLib.h"

namespace sondrix::engine {

namespace codec_paths {

bool ReadMpeg(CWaveEdit& wave, const std::string& path, CStringArray* metadata) {
  if (metadata) {
    // Tags are read before decoding and kept even when decoding fails.
    CId3TagLib tags;
    if (tags.Load()) tags.ReadTags(path, *metadata);
  }
  CMadLib mad;
  if (!mad.Load(GetEngineHost().GetOptions().MP3ImportQuality)) return false;
  return mad.Decode(path, wave);
}

bool ReadAac(CWaveEdit& wave, const std::string& path) {
  const CEngineOptions options = GetEngineHost().GetOptions();
  CMp4adLib decoder;
  if (!decoder.Load(options.MP4ImportQuality, options.MP4Downmix)) return false;
  return decoder.Decode(path, wave);
}

bool SndFileLibExists() {
  return CSndFileLib::LibExists();
}

bool ReadSndFile(CWaveEdit& wave, const std::string& path, int& formatCode, PROGRESS_CB& progress,
                 CStringArray* metadata, int64_t& declaredFrames) {
  declaredFrames = -1;
  CSndFileLib lib;
  if (!lib.Load()) return false;
  try {
    return lib.Read(path, wave, formatCode, progress, metadata, &declaredFrames);
  } catch (const CUserException&) {
    return false;
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
}

bool WriteMp3(const CWaveEdit& wave, const std::string& path, const CStringArray* metadata) {
  return ExportMP3(path, wave, metadata);
}

namespace {

// Where the library keeps the resource fork of a Sound Designer II file, which holds its rate,
// channels and sample size, on a file system without forks: "._name" beside the file.
std::string ResourceForkOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + "._" + path.substr(name);
}

// Removes the resource fork of an unfinished file, unless it was kept.
class CForkCleanup {
 public:
  explicit CForkCleanup(std::string path) : m_path(std::move(path)) {}
  CForkCleanup(const CForkCleanup&) = delete;
  CForkCleanup& operator=(const CForkCleanup&) = delete;
  ~CForkCleanup() {
    if (!m_kept) ::unlink(m_path.c_str());
  }
  void Keep() { m_kept = true; }

 private:
  std::string m_path;
  bool m_kept = false;
};

}  // namespace

bool WriteSndFile(const CWaveEdit& wave, const std::string& path, int formatCode,
                  PROGRESS_CB& progress, const CStringArray* metadata) {
  CSndFileLib lib;
  if (!lib.Load()) return false;
  try {
    // The file replaces its target only once the library has finished it.
    CAtomicTarget target(path);
    // The library writes the resource fork of SD2 only for a file it opens by name.
    const bool withFork = (formatCode & SF_FORMAT_TYPEMASK) == SF_FORMAT_SD2;
    CForkCleanup fork(ResourceForkOf(target.GetTempPath()));
    if (withFork) {
      ::close(target.ReleaseDescriptor());
      if (!lib.Write(target.GetTempPath(), wave, formatCode, progress, metadata)) return false;
    } else if (!lib.WriteDescriptor(target.ReleaseDescriptor(), path, wave, formatCode, progress,
                                    metadata)) {
      return false;
    }
    if (!lib.Close()) {
      ReportSaveFailure(path, lib.GetErrorString());
      return false;
    }
    if (withFork) {
      const std::string targetFork = ResourceForkOf(target.GetTargetPath());
      if (::rename(ResourceForkOf(target.GetTempPath()).c_str(), targetFork.c_str()) != 0)
        throw CFileException::FromErrno(errno, targetFork);
      fork.Keep();
    }
    target.Commit();
    return true;
  } catch (const CUserException&) {
    return false;
  } catch (const CException& e) {
    ReportSaveFailure(path, e);
    return false;
  }
}

}  // namespace codec_paths

}  // namespace sondrix::engine
