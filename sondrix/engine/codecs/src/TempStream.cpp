/*
 * Gives a C stream over an unnamed temporary file and later fills a wave from it in a single read.
 * The caller owns the stream: reading it back leaves it open, even when it throws.
 */
#include "TempStream.h"

#include <unistd.h>

#include <cerrno>

#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/TempFiles.h"

namespace sondrix::engine {

FILE* OpenTempStream(std::string& name) {
  std::string folder;
  if (!GetEngineTempFolder(folder)) ThrowWaveFileException(EngineString::CantGetTempFileName);
  name = folder;
  const int fd = OpenAnonymousTempFile(folder);
  if (fd < 0) throw CFileException::FromErrno(errno, folder);
  FILE* stream = ::fdopen(fd, "w+b");
  if (!stream) {
    // The close may overwrite errno, so the cause is saved first.
    const int err = errno;
    ::close(fd);
    throw CFileException::FromErrno(err, folder);
  }
  return stream;
}

void ReadTempStreamIntoWave(FILE* stream, const std::string& name, CWave& wave, uint32_t channels,
                            uint32_t sampleRate, uint32_t sampleBits, int64_t frames) {
  const int64_t frameSize = static_cast<int64_t>(channels) * ((sampleBits + 7) / 8);
  if (frames < 0 || frames * frameSize > MAX_WAVE_BYTES)
    ThrowWaveFileException(EngineString::TooManyFrames);
  // A stream that was just written must be repositioned before it can be read, and the audio
  // starts at byte 0.
  std::rewind(stream);
  wave.Empty();
  wave.SetFormat(channels, sampleRate, sampleBits);
  // With at least a byte per frame, the limit above keeps the count within 32 bits.
  wave.SetFrameCount(static_cast<int32_t>(frames));
  const size_t bytes = static_cast<size_t>(frames * frameSize);
  if (bytes && std::fread(wave.GetData().GetData(), 1, bytes, stream) != bytes)
    throw CFileException(CFileException::endOfFile, -1, name);
}

}  // namespace sondrix::engine
