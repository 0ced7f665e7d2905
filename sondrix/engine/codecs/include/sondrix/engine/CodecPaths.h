// The codec readers and writers that CWaveEdit::Read and CWaveEdit::Write hand files to: the
// MPEG decoder, the AAC decoder, the MP3 encoder and the sound-file library. Each answers as the
// operation it serves: true on success, false after a cancel or an error already shown.
#pragma once

#include <string>

#include "sondrix/engine/WaveEdit.h"

namespace sondrix::engine {

namespace codec_paths {
bool ReadMpeg(CWaveEdit& wave, const std::string& path, CStringArray* metadata);
bool ReadAac(CWaveEdit& wave, const std::string& path);
// True when the sound-file library can be loaded.
bool SndFileLibExists();
// A file whose audio ends before its header's count is kept with what it holds; that count
// goes to `declaredFrames` (-1 when the file held all of it).
bool ReadSndFile(CWaveEdit& wave, const std::string& path, int& formatCode, PROGRESS_CB& progress,
                 CStringArray* metadata, int64_t& declaredFrames);
bool WriteMp3(const CWaveEdit& wave, const std::string& path, const CStringArray* metadata);
bool WriteSndFile(const CWaveEdit& wave, const std::string& path, int formatCode,
                  PROGRESS_CB& progress, const CStringArray* metadata);
}  // namespace codec_paths

}  // namespace sondrix::engine
