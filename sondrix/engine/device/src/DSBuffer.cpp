/*
 * Plays a ring of sample bytes in an endless loop through a device stream and signals an event as
 * the device passes chosen positions. The base class holds the ring, the stream and the
 * notification list; the playback class adds the cursor, volume and rate. Create opens the stream
 * and Play starts it; the device then calls OnPeriod, which reads the ring from the cursor on,
 * moves the cursor and passes the distance to NotifyPassed. Other threads reach the ring between
 * Lock and Unlock, and learn of a failed stream through the atomic lost flag.
 */
#include "sondrix/engine/device/DSBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "SampleMixer.h"

namespace sondrix::engine {

namespace audio = platform::audio;

// --- CDSBufferBase ---

CDSBufferBase::CDSBufferBase(const CDSDeviceHooks& hooks, const std::string& deviceId,
                             audio::Direction direction, uint32_t sampleRate, uint32_t channels,
                             uint32_t containerBits, uint32_t bytes)
    : m_frameSize(channels * (containerBits / 8)),
      m_sampleRate(sampleRate),
      m_hooks(hooks.WithDefaults()) {
  // The ring needs its final size before MakeConfig runs, which derives the period length from it.
  m_ring.assign(bytes, 0);
  m_config = MakeConfig(deviceId, direction, channels, containerBits);
}

CDSBufferBase::~CDSBufferBase() {
  // Subclasses stop first (their period callback must not run on a half-destroyed object); this
  // is the last safety net.
  StopStream();
}

audio::StreamConfig CDSBufferBase::MakeConfig(const std::string& deviceId,
                                              audio::Direction direction, uint32_t channels,
                                              uint32_t containerBits) {
  audio::StreamConfig config;
  config.deviceId = ResolveDeviceId(deviceId);
  config.direction = direction;
  config.format.sampleRate = m_sampleRate;
  config.format.channels = static_cast<uint16_t>(channels);
  config.format.bitsPerSample = static_cast<uint16_t>(containerBits);
  // Periods of at most 10 ms and at most a quarter of a half, so that the device passes every
  // notification position in a period of its own.
  const uint32_t halfFrames =
      m_frameSize ? static_cast<uint32_t>(m_ring.size() / 2 / m_frameSize) : 0;
  // At 44100 Hz with halves of 4410 frames this is min(1102, 441) = 441 frames. A half of fewer
  // than 4 frames would give 0 and is raised to 1.
  config.periodFrames =
      std::max<uint32_t>(1, std::min<uint32_t>(halfFrames / 4, m_sampleRate / 100));
  config.periods = 4;
  config.onPeriod = [this](uint8_t* data, size_t bytes) { OnPeriod(data, bytes); };
  // The lost flag is set before the event, so that a thread waiting for a notification wakes at
  // once and has its next Lock answered with DSERR_BUFFERLOST, rather than waiting for a position
  // that will not be passed.
  config.onError = [this](const std::string&) {
    m_lost.store(true);
    m_streamRunning.store(false);
    if (m_event) m_event->Set();
  };
  return config;
}

// Does nothing when a stream is open already, so the first start uses the one Create opened.
HRESULT CDSBufferBase::OpenStream() {
  return m_stream ? DS_OK : OpenDeviceStream(m_hooks, m_config, m_stream);
}

HRESULT CDSBufferBase::StartStream() {
  if (m_streamRunning.load()) return DS_OK;
  const HRESULT hr = OpenStream();
  if (DS_FAILED(hr)) return hr;
  // Both flags are set before the stream starts, because its callbacks may run from then on;
  // clearing the lost flag afterwards could wipe out an error just reported.
  m_lost.store(false);
  m_streamRunning.store(true);
  if (!m_stream->Start()) {
    m_streamRunning.store(false);
    m_stream.reset();
    return DSERR_GENERIC;
  }
  return DS_OK;
}

void CDSBufferBase::StopStream() {
  // A stopped stream is closed rather than kept: the next start opens a fresh one.
  if (m_stream) {
    m_stream->Stop();
    m_stream.reset();
  }
  // Cleared only after the stream is gone, since until then its error callback may still change
  // the flags.
  m_streamRunning.store(false);
  // The failed stream is gone with it; the ring and the cursor are usable again.
  m_lost.store(false);
}

// Refused while the stream runs, because the device's callback reads the list and the event and no
// lock is taken here. The event is not owned and must outlive its use by the buffer. All checks
// come before the assignments, so a refused call leaves the earlier positions in force; an empty
// list turns notifications off.
HRESULT CDSBufferBase::SetNotificationPositions(const std::vector<uint32_t>& positions,
                                                CEventHandle* event) {
  if (m_streamRunning.load()) return DSERR_INVALIDCALL;
  for (uint32_t position : positions) {
    if (position >= m_ring.size()) return DSERR_INVALIDPARAM;
  }
  if (!positions.empty() && (!event || !event->IsValid())) return DSERR_INVALIDPARAM;
  m_positions = positions;
  m_event = positions.empty() ? nullptr : event;
  return DS_OK;
}

// Gives direct access to ring bytes, in two parts when the range wraps: in a ring of 800 bytes,
// 400 bytes from offset 600 are 200 at 600 and 200 at 0. The second pair of pointers may be null
// only when nothing wraps. The lock stays held until Unlock, so the caller should copy and leave.
HRESULT CDSBufferBase::Lock(uint32_t offset, uint32_t bytes, uint8_t** part1, uint32_t* bytes1,
                            uint8_t** part2, uint32_t* bytes2) {
  if (m_lost.load()) return DSERR_BUFFERLOST;
  const uint32_t size = GetSize();
  if (!part1 || !bytes1 || offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  const uint32_t first = std::min(bytes, size - offset);
  if (first < bytes && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
  // A second Lock before Unlock finds the lock already owned; locking it again would be an error.
  if (!m_writerLock.owns_lock()) m_writerLock.lock();
  *part1 = m_ring.data() + offset;
  *bytes1 = first;
  if (part2 && bytes2) {
    *part2 = first < bytes ? m_ring.data() : nullptr;
    *bytes2 = bytes - first;
  }
  return DS_OK;
}

HRESULT CDSBufferBase::Unlock() {
  // Counted before the lock is let go and with release order, so that a thread reading the new
  // count with acquire order also sees the bytes written before it.
  m_published.fetch_add(1, std::memory_order_release);
  if (m_writerLock.owns_lock()) m_writerLock.unlock();
  return DS_OK;
}

// Sets the event once if any position lies in the `count` bytes from `from` on, across the ring's
// end too. With 800 bytes, from 700 and count 200, position 50 is at distance 150 and is passed;
// position 100 is at distance 200 and waits for the next period. Several positions in one period
// still give a single signal.
void CDSBufferBase::NotifyPassed(uint32_t from, uint64_t count) {
  if (!m_event || count == 0) return;
  const uint64_t size = m_ring.size();
  for (uint32_t position : m_positions) {
    const uint64_t distance = (position + size - from) % size;
    if (distance < count) {
      m_event->Set();
      return;
    }
  }
}

// --- CDSBuffer ---

CDSBuffer::CDSBuffer(const CDSDeviceHooks& hooks, const std::string& deviceId,
                     const WAVEFORMATEXTENSIBLE& format, uint32_t bytes)
    : CDSBufferBase(hooks, deviceId, audio::Direction::Playback, format.Format.nSamplesPerSec,
                    format.Format.nChannels, format.Format.wBitsPerSample, bytes),
      m_channels(format.Format.nChannels),
      m_sampleSize(format.Format.wBitsPerSample / 8u),
      m_ringFrames(m_frameSize ? bytes / m_frameSize : 0),
      m_frequency(format.Format.nSamplesPerSec) {}

HRESULT CDSBuffer::Create(const CDSDeviceHooks& hooks, const std::string& deviceId,
                          const WAVEFORMATEXTENSIBLE& format, uint32_t bytes,
                          std::unique_ptr<CDSBuffer>& buffer) {
  // The old buffer goes first, so its stream is closed before the new one is opened; after a
  // failure the caller holds null.
  buffer.reset();
  const WAVEFORMATEX& f = format.Format;
  const uint32_t container = f.wBitsPerSample;
  if (f.nChannels == 0 || f.nSamplesPerSec == 0 || container == 0 || container % 8 != 0 ||
      container > 32 || f.nBlockAlign != f.nChannels * (container / 8))
    return DSERR_BADFORMAT;
  // Whole frames only: OnPeriod wraps at a frame count, so a split frame at the end of the ring
  // would never be played.
  if (bytes == 0 || bytes % f.nBlockAlign != 0) return DSERR_INVALIDPARAM;
  std::unique_ptr<CDSBuffer> made(new (std::nothrow) CDSBuffer(hooks, deviceId, format, bytes));
  if (!made) return DSERR_OUTOFMEMORY;
  // Opening the stream here makes a busy device or a refused format show at creation rather than
  // at the first Play.
  const HRESULT hr = made->OpenStream();
  if (DS_FAILED(hr)) return hr;
  buffer = std::move(made);
  return DS_OK;
}

CDSBuffer::~CDSBuffer() {
  StopStream();
}

HRESULT CDSBuffer::Play() {
  return StartStream();
}

// The cursor is left alone, so a later Play goes on from the same frame.
HRESULT CDSBuffer::Stop() {
  StopStream();
  return DS_OK;
}

HRESULT CDSBuffer::SetCurrentPosition(uint32_t offset) {
  if (offset >= GetSize()) return DSERR_INVALIDPARAM;
  // The cursor holds the ring frame in its upper 32 bits and the fraction of a frame in the lower
  // 32. An offset inside a frame is rounded down: with 4-byte frames, 10 becomes frame 2 and reads
  // back as 8.
  m_cursor.store(static_cast<uint64_t>(offset / m_frameSize) << 32);
  return DS_OK;
}

HRESULT CDSBuffer::GetCurrentPosition(uint32_t* playCursor) const {
  if (IsLost()) return DSERR_BUFFERLOST;
  if (!playCursor) return DSERR_INVALIDPARAM;
  *playCursor = static_cast<uint32_t>(m_cursor.load() >> 32) * m_frameSize;
  return DS_OK;
}

HRESULT CDSBuffer::SetVolume(int32_t volume) {
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  m_volume.store(volume);
  return DS_OK;
}

HRESULT CDSBuffer::SetFrequency(uint32_t frequency) {
  if (frequency == DSBFREQUENCY_ORIGINAL)
    frequency = m_sampleRate;
  else if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
    return DSERR_INVALIDPARAM;
  m_frequency.store(frequency);
  return DS_OK;
}

void CDSBuffer::OnPeriod(uint8_t* data, size_t bytes) {
  std::lock_guard ring(m_ringMutex);
  const uint32_t outFrames = static_cast<uint32_t>(bytes / m_frameSize);
  const uint64_t cursor = m_cursor.load(std::memory_order_relaxed);
  const uint32_t fromFrame = static_cast<uint32_t>(cursor >> 32);
  const int32_t volume = m_volume.load(std::memory_order_relaxed);
  const uint32_t frequency = m_frequency.load(std::memory_order_relaxed);
  uint64_t after = 0;
  uint64_t step = 1ull << 32;
  // The fraction must be zero as well: after playing at another rate the cursor may stand between
  // two frames, which a plain copy cannot start from.
  if (volume == DSBVOLUME_MAX && frequency == m_sampleRate && (cursor & 0xFFFFFFFFu) == 0) {
    // Own rate at full volume: a plain copy out of the ring.
    uint32_t frame = fromFrame;
    uint32_t left = outFrames;
    uint8_t* out = data;
    while (left) {
      // A run ends at the ring's end: with 1000 ring frames, 441 frames from frame 900 are copied
      // as 100 and then 341, leaving the cursor at 341.
      const uint32_t run = std::min(left, m_ringFrames - frame);
      std::memcpy(out, m_ring.data() + static_cast<size_t>(frame) * m_frameSize,
                  static_cast<size_t>(run) * m_frameSize);
      out += static_cast<size_t>(run) * m_frameSize;
      left -= run;
      frame = frame + run == m_ringFrames ? 0 : frame + run;
    }
    after = static_cast<uint64_t>(frame) << 32;
  } else {
    // Ring frames per output frame in the cursor's fixed-point form: a 48000 Hz ring played at
    // 72000 moves 1.5 frames each time. The volume is in hundredths of a decibel, so -600 gives a
    // gain of about 0.5.
    step = (static_cast<uint64_t>(frequency) << 32) / m_sampleRate;
    const double gain = std::pow(10.0, volume / 2000.0);
    after = MixRing({m_ring.data(), m_ringFrames, m_channels, m_sampleSize}, cursor, step, gain,
                    data, outFrames);
  }
  m_cursor.store(after, std::memory_order_relaxed);
  // The ring frames the device took in this period, from the old cursor on: a notification
  // position among them is passed (the one under the cursor at the start too).
  const unsigned __int128 advance = static_cast<unsigned __int128>(outFrames) * step;
  // A period that goes round the whole ring passes every position, though the cursors alone could
  // show a distance of 0. Otherwise their difference counts: from 900 to 341 in 1000 frames is
  // (341 + 1000 - 900) % 1000 = 441.
  uint64_t passedFrames = m_ringFrames;
  if (advance < (static_cast<unsigned __int128>(m_ringFrames) << 32)) {
    const uint32_t toFrame = static_cast<uint32_t>(after >> 32);
    passedFrames = (static_cast<uint64_t>(toFrame) + m_ringFrames - fromFrame) % m_ringFrames;
  }
  NotifyPassed(fromFrame * m_frameSize, passedFrames * m_frameSize);
}

}  // namespace sondrix::engine
