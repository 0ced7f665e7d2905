// Until the codec libraries are bound, no codec is available: MPEG and AAC files and the
// sound-file library's formats are refused (the caller answers false).
#include "CodecPaths.h"

namespace codec_paths {
bool ReadMpeg(CWaveEdit&, const std::string&, CStringArray*) { return false; }
bool ReadAac(CWaveEdit&, const std::string&) { return false; }
bool SndFileLibExists() { return false; }
bool ReadSndFile(CWaveEdit&, const std::string&, int&, PROGRESS_CB&, CStringArray*) { return false; }
bool WriteMp3(const CWaveEdit&, const std::string&, const CStringArray*) { return false; }
bool WriteSndFile(const CWaveEdit&, const std::string&, int, PROGRESS_CB&, const CStringArray*) { return false; }
}  // namespace codec_paths
