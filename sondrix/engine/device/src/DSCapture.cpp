/*
 * Records from a looping capture buffer into a file, with one long-lived consumer thread that
 * serves one recording after another. Create starts the thread, Record makes the buffer and the
 * file and lets the consumer run, and Start sets the device going; each notification then wakes
 * the consumer, which copies the finished half out and writes it. Close halts the device, then the
 * consumer, and only then writes the remaining audio and the final header itself. The file, the
 * staging bytes and the next-half flag thus belong to the consumer while it runs and to the caller
 * once it is idle.
 */
#include "sondrix/engine/device/DSCapture.h"

#include <algorithm>
#include <cmath>

#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/device/CaptureHeader.h"

namespace sondrix::engine {

namespace audio = platform::audio;

namespace {

constexpr uint32_t kConsumerTimeoutMs = 5000;
constexpr uint64_t kMaxHalfSize = 0x0FFFFFFF;

}  // namespace

CDSCapture::CDSCapture(const CDSDeviceHooks& hooks) : m_hooks(hooks.WithDefaults()) {
  ResetDirectSoundErrorGuard();
}

CDSCapture::~CDSCapture() {
  Destroy();
}

// ReportError posts only from the consumer thread; on any other thread the caller learns of the
// failure from the return value.
void CDSCapture::OnDirectSoundError(HRESULT hr) {
  ShowDirectSoundError(hr);
  ReportError(0);
}

bool CDSCapture::Create(platform::HWND owner, const std::string& deviceId) {
  Destroy();
  if (!m_event.Create(false, false)) return false;
  if (!m_consumer.Create(&CDSCapture::ConsumerProc, this, CWorkerThread::PriorityTimeCritical, 0,
                         kConsumerTimeoutMs))
    return false;
  CWorkerThread::SetThreadName(m_consumer.GetThreadHandle(), "Consumer");
  const HRESULT hr = CheckDevice(m_hooks, audio::Direction::Capture, deviceId);
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  // Reached only when everything succeeded: after a failure m_deviceOpen is still false from
  // Destroy, so Record and CreateBuffer refuse.
  m_deviceId = deviceId;
  m_deviceOpen = true;
  m_owner = owner;
  m_halfWrittenPending = false;
  return true;
}

void CDSCapture::Destroy() {
  Close();
  m_consumer.SetStopRequest(true);
  if (m_event.IsValid()) m_event.Set();
  m_consumer.Destroy();
  m_buffer.reset();
  m_deviceOpen = false;
}

// The buffer's size and the consumer's time limits both come from this value, so it must not
// change while a buffer exists.
bool CDSCapture::SetBufferDuration(uint32_t milliseconds) {
  if (m_buffer) return false;
  m_halfDuration = milliseconds;
  return true;
}

bool CDSCapture::CreateBuffer(const CWave& format) {
  if (!m_deviceOpen) return false;
  m_buffer.reset();
  // 1000 ms at 44100 Hz are 44100 frames, which at 4 bytes each make halves of 176400 bytes and a
  // ring of 352800.
  const uint64_t halfFrames = static_cast<uint64_t>(m_halfDuration) * format.GetSampleRate() / 1000;
  // The cap keeps whole frames.
  const uint64_t frameSize = format.GetFrameSize();
  // With 6-byte frames the cap is 268435455 / 6 * 6 = 268435452 bytes. A frame size of 0 gives 0
  // instead of a division by zero.
  const uint32_t halfSize = static_cast<uint32_t>(
      std::min(halfFrames * frameSize, frameSize ? kMaxHalfSize / frameSize * frameSize : 0));
  WAVEFORMATEX pcm;
  format.GetWaveFormatEx(pcm);
  const HRESULT hr = CDSCaptureBuffer::Create(m_hooks, m_deviceId, pcm, 2 * halfSize, m_buffer);
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  m_halfSize = halfSize;
  m_captureFormat = pcm;
  return true;
}

bool CDSCapture::Record(const std::string& path, uint32_t channels, uint32_t sampleRate,
                        uint32_t sampleBits) {
  if (!m_deviceOpen) return false;
  // An earlier recording is finished before the flag and the counter are reset, because Close
  // still needs both for its flush and its header.
  Close();
  m_nextHalf = false;
  m_bytesWritten = 0;
  const CWave format(channels, sampleRate, sampleBits);
  if (!CreateBuffer(format)) return false;
  // The positions are the last byte of each half, so a signal means the half is complete: 176399
  // and 352799 for halves of 176400 bytes.
  const HRESULT hr =
      m_buffer->SetNotificationPositions({m_halfSize - 1, 2 * m_halfSize - 1}, &m_event);
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  try {
    m_file.Open(path, CFile::modeCreate | CFile::modeWrite);
    WriteCaptureFileHeader(m_file, format, 0);
  } catch (const CException& e) {
    ReportException(e);
    // Closed first, so that the Close below finds no open file and does not try to complete a
    // header in it.
    m_file.Close();
    Close();
    return false;
  }
  // Close sets the event to wake the consumer; a signal left over from that would make it write a
  // half that was never filled.
  m_event.Reset();
  return m_consumer.Run(true);
}

bool CDSCapture::Start() {
  if (!m_buffer || !m_consumer.IsRunning()) return false;
  // Raised before the device starts, so that a time-out falling just after the start already sees
  // the new count and is excused.
  ++m_startCount;
  const HRESULT hr = m_buffer->Start();
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  return true;
}

bool CDSCapture::StopBuffer() {
  if (!m_buffer) return false;
  const HRESULT hr = m_buffer->Stop();
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  return true;
}

bool CDSCapture::IsCapturing() {
  uint32_t status = 0;
  return m_buffer && !DS_FAILED(m_buffer->GetStatus(&status)) && (status & DSCBSTATUS_CAPTURING);
}

bool CDSCapture::WriteBufferBytes(uint32_t offset, uint32_t bytes,
                                  const std::function<void()>& onLocked) {
  uint8_t* part1 = nullptr;
  uint8_t* part2 = nullptr;
  uint32_t bytes1 = 0;
  uint32_t bytes2 = 0;
  HRESULT hr = m_buffer->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2);
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  if (onLocked) onLocked();
  // The vector keeps its capacity, so after the first half no memory need be allocated while the
  // device may be waiting for the lock.
  m_staging.assign(part1, part1 + bytes1);
  if (part2 && bytes2) m_staging.insert(m_staging.end(), part2, part2 + bytes2);
  hr = m_buffer->Unlock();
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  bool written = true;
  try {
    m_file.Write(m_staging.data(), m_staging.size());
    // Counted only after the write succeeded, because Close derives the header's length from this
    // number.
    m_bytesWritten += m_staging.size();
  } catch (const CException& e) {
    ReportException(e);
    written = false;
  }
  if (!written) {
    // The exception has been shown already; 0 tells the owner to stop without a second box.
    ReportError(0);
    return false;
  }
  return true;
}

// Runs while the device fills the other half, so the copy and the write together must take no
// longer than one half lasts. A false answer ends the consumer's loop for this recording.
bool CDSCapture::WriteHalf() {
  const double start = m_hooks.clockMs();
  const bool half1 = m_nextHalf.load();
  // The next half changes once this one is taken, so that after a failed lock the flush at
  // Close still starts where the unwritten audio starts.
  if (!WriteBufferBytes(half1 ? m_halfSize : 0, m_halfSize, [this, half1] { m_nextHalf = !half1; }))
    return false;
  // Rounded to whole milliseconds: with halves of 1000 ms, 1000.4 still passes and 1000.6 is an
  // overrun. The half is in the file by then.
  const double elapsed = std::round(m_hooks.clockMs() - start);
  if (elapsed > m_halfDuration) {
    ReportError(DeviceString::CaptureOverrun);
    return false;
  }
  // One message at a time: halves written faster than the owner takes them must not fill its
  // queue and keep it from its other input (a Stop click among them).
  if (m_owner && !m_halfWrittenPending.exchange(true) &&
      !platform::PostMessage(m_owner, UWM_CAPTURE_HALF_WRITTEN, 0, 0))
    m_halfWrittenPending = false;
  return true;
}

bool CDSCapture::FlushPartialHalf() {
  uint32_t readCursor = 0;
  const HRESULT hr = m_buffer->GetCurrentPosition(nullptr, &readCursor);
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  // Everything from the start of the next half up to the read cursor, in ring order. Normally
  // that is part of the next half; when a half was completed but its notification was still
  // pending as capture stopped, it is that half too, so no captured byte is dropped.
  const uint32_t size = m_buffer->GetSize();
  const uint32_t start = m_nextHalf.load() ? m_halfSize : 0;
  // With halves of 100 bytes, half 1 next and the cursor at 30, this is (30 + 200 - 100) % 200 =
  // 130: all of half 1 and 30 bytes of half 0.
  const uint32_t pending = (readCursor + size - start) % size;
  return pending == 0 || WriteBufferBytes(start, pending);
}

bool CDSCapture::Close() {
  // The device stops first, so the read cursor stands still for the flush.
  if (m_buffer) m_buffer->Stop();
  // The request is made before the event is set: the consumer checks it right after waking and
  // leaves instead of taking the signal for a finished half.
  m_consumer.SetStopRequest(true);
  if (m_event.IsValid()) m_event.Set();
  // A consumer that cannot be stopped still owns the file: leave it for a later Close.
  const bool consumerIdle = m_consumer.Run(false);
  if (m_file.IsOpen() && consumerIdle) {
    try {
      if (m_buffer) FlushPartialHalf();
      // Read after the flush, to include its bytes, and before the pad byte, which is not audio:
      // 44101 bytes of 8-bit mono get one pad byte, but the header says 44101.
      const uint64_t bytes = m_bytesWritten;
      if (bytes & 1) {
        const uint8_t pad = 0;
        m_file.Write(&pad, 1);
      }
      const CWave format(m_captureFormat.nChannels, m_captureFormat.nSamplesPerSec,
                         m_captureFormat.wBitsPerSample);
      const int64_t frames = static_cast<int64_t>(bytes / m_captureFormat.nBlockAlign);
      // The final header overwrites the provisional one in place; the audio behind it does not
      // move.
      m_file.Seek(0, CFile::begin);
      WriteCaptureFileHeader(m_file, format, frames);
    } catch (const CException& e) {
      ReportException(e);
    }
    m_file.Close();
  }
  // A consumer that is still running may be using the buffer, so it is kept along with the file.
  if (consumerIdle) m_buffer.reset();
  return true;
}

void CDSCapture::ReportError(unsigned stringId) {
  if (stringId != 0) GetEngineHost().MessageBox(LoadDeviceString(stringId), IEngineHost::MB_OK);
  if (IsConsumerThread() && m_owner) platform::PostMessage(m_owner, UWM_CAPTURE_ERROR, stringId, 0);
}

// The thread handle means something only once the thread has been created, so that is checked
// first.
bool CDSCapture::IsConsumerThread() const {
  return m_consumer.IsCreated() && pthread_equal(pthread_self(), m_consumer.GetThreadHandle());
}

unsigned CDSCapture::ConsumerProc(void* param) {
  auto* capture = static_cast<CDSCapture*>(param);
  while (capture->m_consumer.WaitForStart()) {
    // Two halves' time, 2000 ms by default. Reading it once per recording is enough, since the
    // duration cannot change while the buffer exists.
    const uint32_t timeout = 2 * capture->m_halfDuration;
    int32_t lastStartCount = 0;
    for (;;) {
      const bool signalled = capture->m_event.Wait(timeout);
      if (capture->m_consumer.GetStopRequest()) break;
      if (signalled) {
        if (!capture->WriteHalf()) break;
        lastStartCount = capture->m_startCount;
        continue;
      }
      // One time-out is allowed after each start; a second one while capturing means the
      // notifications stopped coming.
      if (capture->IsCapturing() && capture->m_startCount == lastStartCount) {
        capture->ReportError(DeviceString::RecordWriteTooLong);
        break;
      }
      lastStartCount = capture->m_startCount;
    }
  }
  return 0;
}

bool CDSCapture::EnumDevices(CDSPlayer::CDSDeviceInfoArray& devices) {
  devices.RemoveAll();
  // The default device is listed with the empty id, the form in which Create accepts it.
  for (const audio::DeviceInfo& device : audio::ListDevices(audio::Direction::Capture))
    devices.Add({device.id == audio::kDefaultDeviceId ? std::string() : device.id, device.name});
  return true;
}

}  // namespace sondrix::engine
