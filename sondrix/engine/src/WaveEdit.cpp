/*
 * Edits a wave by frame ranges: copying, cutting, inserting, overwriting and searching for zero
 * crossings. The samples sit either in the memory buffer or, for a large copy, in a temporary
 * file, and such a disk-backed wave can serve as the source of Insert and Overwrite but cannot be
 * edited itself. Methods check format, range and storage before they touch the samples, and report
 * failure by throwing. Long transfers run in chunks through a shared progress callback, where a
 * cancel turns into a user exception that unwinds the edit.
 */
#include "sondrix/engine/WaveEdit.h"

#include <algorithm>
#include <cstring>

#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/TempFiles.h"

namespace sondrix::engine {

void CWaveEdit::CFileEx::CreateTemp() {
  std::string folder;
  if (!GetEngineTempFolder(folder)) ThrowWaveFileException(EngineString::CantGetTempFileName);
  const int fd = OpenAnonymousTempFile(folder);
  // errno must be read straight after the failed open, before another call can change it. The
  // folder serves as the path in error messages.
  if (fd < 0) throw CFileException::FromErrno(errno, folder);
  Attach(fd, folder);
}

void CWaveEdit::RequireFormat() const {
  if (!HasFormat()) ThrowWaveFileException(EngineString::InvalidWave);
}

void CWaveEdit::RequireInMemory() const {
  if (IsDiskBacked()) ThrowWaveFileException(EngineString::WaveNotInMemory);
}

// The returned structure also owns the dialog that ProgressCallback may create, so it has to live
// as long as the transfer and serve just one.
PROGRESS_CB CWaveEdit::MakeProgress(unsigned messageId) {
  PROGRESS_CB progress;
  progress.callback = &CWaveEdit::ProgressCallback;
  progress.messageId = messageId;
  progress.chunkSize = PROGRESS_CHUNK;
  return progress;
}

// Runs before each chunk and answers false to stop the transfer. A dialog appears only at chunk 0
// of a transfer with several chunks; a single chunk runs without one and cannot be cancelled.
bool CWaveEdit::ProgressCallback(int chunkIndex, int chunkCount, unsigned messageId,
                                 std::unique_ptr<IProgressDialog>& dialog) {
  if (chunkIndex == 0 && chunkCount > 1 && !dialog) {
    dialog = GetEngineHost().CreateProgressDialog();
    if (!dialog) throw CResourceException();
    dialog->SetMessage(LoadEngineString(messageId));
    dialog->SetRange(0, chunkCount);
  }
  if (!dialog) return true;
  dialog->SetPos(chunkIndex);
  return !dialog->IsCanceled();
}

std::string CWaveEdit::GetChannelCountString(int channels) {
  if (channels <= 0) return {};
  if (channels == 1) return LoadEngineString(EngineString::Mono);
  if (channels == 2) return LoadEngineString(EngineString::Stereo);
  return FormatEngineText("%d ch", channels);
}

std::string CWaveEdit::GetSampleSizeString(int sampleBits) {
  return FormatEngineText("%d-bit", sampleBits);
}

std::string CWaveEdit::GetSampleRateString(int sampleRate) {
  return FormatEngineText("%d Hz", sampleRate);
}

// Asks the user about differences before an edit. A wave without a format accepts every source.
// Mismatched channels or sample sizes are shown and then refused, while a different sample rate
// may be accepted with OK; nothing is resampled here.
void CWaveEdit::CheckFormat(const CWave& source, unsigned flags) const {
  if (!HasFormat()) return;
  IEngineHost& host = GetEngineHost();
  if ((flags & CF_CHANNELS_BITS) && !IsCompatible(source)) {
    host.MessageBox(
        FormatEngineText(LoadEngineString(EngineString::FormatsDontMatch).c_str(),
                         GetSampleSizeString(static_cast<int>(source.GetSampleBits())).c_str(),
                         GetChannelCountString(static_cast<int>(source.GetChannels())).c_str(),
                         GetSampleSizeString().c_str(), GetChannelCountString().c_str()),
        IEngineHost::MB_OK);
    ThrowUserException();
  }
  if ((flags & CF_SAMPLE_SIZE) && source.GetSampleSize() != m_sampleSize) {
    host.MessageBox(
        FormatEngineText(LoadEngineString(EngineString::SampleSizesDontMatch).c_str(),
                         GetSampleSizeString(static_cast<int>(source.GetSampleBits())).c_str(),
                         GetSampleSizeString().c_str()),
        IEngineHost::MB_OK);
    ThrowUserException();
  }
  if ((flags & CF_SAMPLE_RATE) && source.GetSampleRate() != m_sampleRate) {
    const int answer = host.MessageBox(
        FormatEngineText(LoadEngineString(EngineString::SampleRatesDontMatch).c_str(),
                         GetSampleRateString(static_cast<int>(source.GetSampleRate())).c_str(),
                         GetSampleRateString().c_str()),
        IEngineHost::MB_OKCANCEL);
    if (answer != IEngineHost::IDOK) ThrowUserException();
  }
}

bool CWaveEdit::Copy(CWaveEdit& dest, const CFrameRange& range) const {
  RequireFormat();
  if (!IsValidRange(range)) ThrowWaveFileException(EngineString::RangeError);
  RequireInMemory();
  const int64_t bytes = static_cast<int64_t>(m_frameSize) * range.Length();
  const int64_t offset = static_cast<int64_t>(range.Start) * m_frameSize;
  // The fields are set one by one because SetFormat would resize the destination's old buffer,
  // which is replaced below anyway.
  dest.m_channels = m_channels;
  dest.m_sampleRate = m_sampleRate;
  dest.m_sampleBits = m_sampleBits;
  dest.m_channelMask = m_channelMask;
  dest.m_sampleSize = m_sampleSize;
  dest.m_frameSize = m_frameSize;

  // The option counts MiB, and the shift turns it into bytes: 64 becomes 67108864. A copy of
  // exactly that size already goes to disk.
  const int64_t threshold = static_cast<int64_t>(GetEngineHost().GetOptions().DiskThreshold) << 20;
  if (bytes < threshold) {
    dest.m_tempFile.SetEmpty();
    dest.m_data.SetSize(bytes);
    // An empty range skips memcpy, which must not be given null pointers even for zero bytes.
    if (bytes)
      std::memcpy(dest.m_data.GetData(), m_data.GetData() + offset, static_cast<size_t>(bytes));
    dest.m_frameCount = range.Length();
    return true;
  }
  // The destination is emptied first and receives the file only after it is completely written, so
  // a cancel or a full disk leaves it with no frames instead of a partial copy.
  dest.m_data.RemoveAll();
  dest.m_frameCount = 0;
  dest.m_tempFile.SetEmpty();
  CRefPtr<CFileEx> file;
  file.CreateObj();
  file->CreateTemp();
  PROGRESS_CB progress = MakeProgress(EngineString::Writing);
  WriteChunked(*file, m_data.GetData() + offset, bytes, &progress);
  dest.m_tempFile = file;
  dest.m_frameCount = range.Length();
  return true;
}

bool CWaveEdit::Cut(CWaveEdit& dest, const CFrameRange& range) {
  // Copying comes first: if it throws, for example on a cancel, the frames are still in place.
  Copy(dest, range);
  return DeleteFrames(range);
}

bool CWaveEdit::DeleteFrames(const CFrameRange& range) {
  RequireFormat();
  if (!IsValidRange(range) || range.Start > range.End)
    ThrowWaveFileException(EngineString::RangeError);
  RequireInMemory();
  m_data.RemoveAt(static_cast<int64_t>(range.Start) * m_frameSize,
                  static_cast<int64_t>(range.Length()) * m_frameSize);
  // Changes only after the bytes are gone, to keep the count in step with the buffer.
  m_frameCount -= range.Length();
  return true;
}

bool CWaveEdit::InsertSilence(int32_t frame, int32_t count) {
  RequireFormat();
  // A frame equal to the frame count is allowed and appends.
  if (frame < 0 || frame > m_frameCount || count < 0)
    ThrowWaveFileException(EngineString::RangeError);
  if (count == 0) return true;
  RequireInMemory();
  // Added in 64 bits, because the 32-bit sum could overflow before the comparison.
  if (static_cast<int64_t>(m_frameCount) + count > INT32_MAX)
    ThrowWaveFileException(EngineString::TooManyFrames);
  // Samples of up to 8 bits are unsigned with their midpoint at 0x80; wider ones are signed, so
  // silence is 0.
  const uint8_t silence = m_sampleBits <= 8 ? 0x80 : 0;
  m_data.InsertAt(static_cast<int64_t>(frame) * m_frameSize, silence,
                  static_cast<int64_t>(count) * m_frameSize);
  m_frameCount += count;
  return true;
}

// Reads from the start of the source's file. The rewind is needed because the file position is
// shared and still stands wherever the last write or read left it.
void CWaveEdit::ReadTempFile(const CWaveEdit& source, uint8_t* out, int64_t bytes) {
  CFileEx& file = *source.m_tempFile;
  file.Seek(0, CFile::begin);
  PROGRESS_CB progress = MakeProgress(EngineString::Reading);
  ReadChunked(file, out, bytes, &progress);
}

bool CWaveEdit::Insert(const CWaveEdit& source, int32_t frame) {
  if (!source.HasFormat()) ThrowWaveFileException(EngineString::InvalidWave);
  RequireInMemory();
  if (frame < 0 || frame > m_frameCount) ThrowWaveFileException(EngineString::RangeError);
  // A wave without a format takes over that of the source, so pasting into a new wave works
  // without setting one up.
  const bool adoptFormat = !HasFormat();
  if (!adoptFormat && !IsCompatible(source))
    ThrowWaveFileException(EngineString::IncompatibleFormats);
  const int64_t bytes = source.IsDiskBacked() ? static_cast<int64_t>(source.m_tempFile->GetLength())
                                              : source.m_data.GetSize();
  if (static_cast<int64_t>(m_frameCount) + source.m_frameCount > INT32_MAX)
    ThrowWaveFileException(EngineString::TooManyFrames);
  if (adoptFormat) {
    // Must precede SetFormat, which sizes the buffer from the current count.
    m_frameCount = 0;
    SetFormat(source.m_channels, source.m_sampleRate, source.m_sampleBits, source.m_channelMask);
  }
  // Computed only now, since adopting a format changes m_frameSize.
  const int64_t offset = static_cast<int64_t>(frame) * m_frameSize;
  // Opens a zero-filled gap that the read or copy then fills. m_frameCount grows only at the end,
  // so until then the rollback below just has to close the gap.
  m_data.InsertAt(offset, 0, bytes);
  try {
    if (source.IsDiskBacked())
      ReadTempFile(source, m_data.GetData() + offset, bytes);
    else if (bytes)
      std::memcpy(m_data.GetData() + offset, source.m_data.GetData(), static_cast<size_t>(bytes));
  } catch (...) {
    // Leave the wave as it was.
    m_data.RemoveAt(offset, bytes);
    if (adoptFormat) Empty();
    throw;
  }
  m_frameCount += source.m_frameCount;
  return true;
}

// Copies the chosen channels of a source held in memory, from its first frame on, into the
// interleaved buffer at a byte offset. Both waves must have the same layout, and the selection
// needs one entry per channel. The result is the offset after the last frame, where Overwrite
// continues with its next block.
int64_t CWaveEdit::CopySelectedChannels(const CWave& source, int64_t destOffset, int32_t frameCount,
                                        const uint8_t* selection) {
  const uint8_t* in = source.GetData().GetData();
  uint8_t* out = m_data.GetData();
  int64_t src = 0;
  for (int32_t f = 0; f < frameCount; ++f) {
    for (uint32_t ch = 0; ch < m_channels; ++ch) {
      if (selection[ch]) std::memcpy(out + destOffset, in + src, m_sampleSize);
      // Both positions advance for skipped channels too; that keeps the frames aligned and leaves
      // those destination samples as they were.
      destOffset += m_sampleSize;
      src += m_sampleSize;
    }
  }
  return destOffset;
}

// Replaces frames without changing the length, so the whole source must fit behind the given
// frame. Without a selection whole frames are copied in one go; with one, each sample is
// considered separately.
bool CWaveEdit::Overwrite(const CWaveEdit& source, int32_t frame, const uint8_t* selection) {
  if (!HasFormat() || !source.HasFormat()) ThrowWaveFileException(EngineString::InvalidWave);
  RequireInMemory();
  if (frame < 0 || static_cast<int64_t>(frame) + source.m_frameCount > m_frameCount)
    ThrowWaveFileException(EngineString::RangeError);
  if (!IsCompatible(source)) ThrowWaveFileException(EngineString::IncompatibleFormats);
  const int64_t offset = static_cast<int64_t>(frame) * m_frameSize;
  const int64_t bytes = static_cast<int64_t>(source.m_frameCount) * m_frameSize;
  if (!selection) {
    if (source.IsDiskBacked())
      ReadTempFile(source, m_data.GetData() + offset, bytes);
    else if (bytes)
      std::memcpy(m_data.GetData() + offset, source.m_data.GetData(), static_cast<size_t>(bytes));
    return true;
  }
  if (!source.IsDiskBacked()) {
    CopySelectedChannels(source, offset, source.m_frameCount, selection);
    return true;
  }
  // A disk-backed source is read back in blocks of about 1 MiB.
  const int32_t blockFrames = std::max<int32_t>(1, static_cast<int32_t>((1 << 20) / m_frameSize));
  // Rounds up. For 4-byte frames a block holds 262144 frames, so 600000 frames need 3 blocks and
  // the last one holds 75712. The minimum of one frame per block avoids a division by zero for
  // huge frames.
  const int32_t blocks = (source.m_frameCount + blockFrames - 1) / blockFrames;
  std::unique_ptr<IProgressDialog> dialog = GetEngineHost().CreateProgressDialog();
  if (!dialog) throw CResourceException();
  dialog->SetMessage(LoadEngineString(EngineString::Reading));
  dialog->SetRange(0, blocks);
  CWave block(m_channels, m_sampleRate, m_sampleBits);
  CFileEx& file = *source.m_tempFile;
  file.Seek(0, CFile::begin);
  int64_t dest = offset;
  for (int32_t i = 0; i < blocks; ++i) {
    dialog->SetPos(i);
    if (dialog->IsCanceled()) ThrowUserException();
    const int32_t frames = std::min(blockFrames, source.m_frameCount - i * blockFrames);
    block.SetFrameCount(frames);
    // No progress is passed on, because this loop moves the dialog and checks for a cancel itself.
    ReadChunked(file, block.GetData().GetData(), static_cast<int64_t>(frames) * m_frameSize,
                nullptr);
    dest = CopySelectedChannels(block, dest, frames, selection);
  }
  return true;
}

// Finds a place where at least one channel rises from below zero to zero or above, and answers the
// last frame before the rise: for -5, -1, 3 that is the frame of -1. Falling crossings do not
// count. If none is found, the frame argument keeps its value.
bool CWaveEdit::FindZeroCrossing(int32_t& frame, bool backward) const {
  RequireInMemory();
  if (m_frameCount <= 0) return false;
  const int32_t start = std::clamp(frame, 0, m_frameCount - 1);
  auto crossing = [this](int32_t f) {
    for (uint32_t ch = 0; ch < m_channels; ++ch)
      if (GetSample(ch, f) < 0 && GetSample(ch, f + 1) >= 0) return true;
    return false;
  };
  if (backward) {
    // Starts one frame earlier, so repeating the search from its own result moves on. The forward
    // search includes its start and would find the same frame again.
    for (int32_t f = start - 1; f >= 0; --f)
      if (crossing(f)) {
        frame = f;
        return true;
      }
  } else {
    // Stops at the last frame but one because the test reads f + 1. A wave of one frame therefore
    // has no crossing in either direction.
    for (int32_t f = start; f <= m_frameCount - 2; ++f)
      if (crossing(f)) {
        frame = f;
        return true;
      }
  }
  return false;
}

bool CWaveEdit::FindNearestZeroCrossing(int32_t& frame) const {
  int32_t back = frame;
  int32_t fwd = frame;
  const bool haveBack = FindZeroCrossing(back, true);
  const bool haveFwd = FindZeroCrossing(fwd, false);
  if (!haveBack && !haveFwd) return false;
  // From frame 100 with crossings at 90 and 105, the distances are 10 and 5 and the later one
  // wins. A tie goes to the earlier one.
  if (haveBack && haveFwd)
    frame = fwd - frame < frame - back ? fwd : back;
  else
    frame = haveFwd ? fwd : back;
  return true;
}

}  // namespace sondrix::engine
