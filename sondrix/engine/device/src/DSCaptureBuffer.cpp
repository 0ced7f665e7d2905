/*
 * Fills a looping ring with the bytes a capture stream delivers and publishes how far it has got.
 * Create checks the format, builds the buffer and opens its stream; Start and Stop only run and
 * halt that stream. OnPeriod copies each period in under the ring mutex, then moves the cursor and
 * reports the bytes passed to the notifications.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "sondrix/engine/device/DSBuffer.h"

namespace sondrix::engine {

namespace audio = platform::audio;

namespace {

// Rounds up to whole bytes: 12 bits give 19 / 8 * 8 = 16, and 0 bits give 0, which Create rejects.
uint32_t ContainerBits(const WAVEFORMATEX& format) {
  return (format.wBitsPerSample + 7u) / 8u * 8u;
}

}  // namespace

CDSCaptureBuffer::CDSCaptureBuffer(const CDSDeviceHooks& hooks, const std::string& deviceId,
                                   const WAVEFORMATEX& format, uint32_t bytes)
    : CDSBufferBase(hooks, deviceId, audio::Direction::Capture, format.nSamplesPerSec,
                    format.nChannels, ContainerBits(format), bytes) {}

HRESULT CDSCaptureBuffer::Create(const CDSDeviceHooks& hooks, const std::string& deviceId,
                                 const WAVEFORMATEX& format, uint32_t bytes,
                                 std::unique_ptr<CDSCaptureBuffer>& buffer) {
  // The caller's old buffer goes first, so on each failure below the pointer is left empty.
  buffer.reset();
  const uint32_t container = ContainerBits(format);
  if (format.wFormatTag != WAVE_FORMAT_PCM || format.nChannels == 0 || format.nSamplesPerSec == 0 ||
      container == 0 || container > 32 || format.nBlockAlign != format.nChannels * (container / 8))
    return DSERR_BADFORMAT;
  // The ring must hold whole frames, so that a frame never straddles its end.
  if (bytes == 0 || bytes % format.nBlockAlign != 0) return DSERR_INVALIDPARAM;
  std::unique_ptr<CDSCaptureBuffer> made(new (std::nothrow)
                                             CDSCaptureBuffer(hooks, deviceId, format, bytes));
  if (!made) return DSERR_OUTOFMEMORY;
  const HRESULT hr = made->OpenStream();
  if (DS_FAILED(hr)) return hr;
  buffer = std::move(made);
  return DS_OK;
}

CDSCaptureBuffer::~CDSCaptureBuffer() {
  StopStream();
}

HRESULT CDSCaptureBuffer::Start() {
  return StartStream();
}

HRESULT CDSCaptureBuffer::Stop() {
  StopStream();
  return DS_OK;
}

HRESULT CDSCaptureBuffer::GetStatus(uint32_t* status) const {
  if (!status) return DSERR_INVALIDPARAM;
  *status = m_streamRunning.load() ? (DSCBSTATUS_CAPTURING | DSCBSTATUS_LOOPING) : 0;
  return DS_OK;
}

HRESULT CDSCaptureBuffer::GetCurrentPosition(uint32_t* captureCursor, uint32_t* readCursor) const {
  // A lost buffer leaves both outputs untouched; otherwise either pointer may be null.
  if (IsLost()) return DSERR_BUFFERLOST;
  // Acquires the device thread's writes of every byte before the cursor.
  const uint32_t cursor = m_cursor.load(std::memory_order_acquire);
  if (captureCursor) *captureCursor = cursor;
  if (readCursor) *readCursor = cursor;
  return DS_OK;
}

void CDSCaptureBuffer::OnPeriod(uint8_t* data, size_t bytes) {
  std::lock_guard ring(m_ringMutex);
  const uint32_t size = GetSize();
  const uint32_t from = m_cursor.load(std::memory_order_relaxed);
  // A period longer than the ring keeps only its newest bytes, as a looping buffer would.
  if (bytes > size) {
    data += bytes - size;
    bytes = size;
  }
  uint32_t at = from;
  size_t left = bytes;
  while (left) {
    // Each run ends at the ring's end at the latest. With a ring of 100, a cursor at 90 and 30
    // bytes, the runs are 10 and 20, and the cursor ends at 20.
    const uint32_t run = static_cast<uint32_t>(std::min<size_t>(left, size - at));
    std::memcpy(m_ring.data() + at, data, run);
    data += run;
    left -= run;
    at = at + run == size ? 0 : at + run;
  }
  // Stored only after the copying, with release order, so a reader that sees the new cursor also
  // sees the bytes before it.
  m_cursor.store(at, std::memory_order_release);
  // The event is set once the last byte of a notified position has been written.
  NotifyPassed(from, bytes);
}

}  // namespace sondrix::engine
