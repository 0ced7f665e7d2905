// Looping sound buffers on a device stream: a ring of bytes locked in one or two parts, a play or
// capture cursor, and position notifications that set an event when the device passes a byte
// offset. The player and the recorder refill and empty the ring half by half on those events.
//
// Threads: the owner calls every operation; the device stream's own thread moves the cursor,
// copies between the ring and the device, and sets the notification event. A worker that the
// notification wakes may Lock/Unlock (and read the cursor) while the buffer runs. A device that
// fails while running marks the buffer lost: Lock and GetCurrentPosition then fail with
// DSERR_BUFFERLOST and the notification event is set so that a waiting worker sees it.
//
// Hand-over of the ring's bytes between the worker and the device thread: Lock..Unlock holds the
// ring's lock and the device thread takes it for each period, so the worker never sees a half
// the device is writing, nor the device a half the worker is filling. Between Lock and Unlock
// the worker only copies (a fill, or a copy out before writing to disk), so the device thread
// waits for microseconds at most.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sondrix/engine/Wave.h"
#include "sondrix/engine/WorkerThread.h"
#include "sondrix/engine/device/DSDevice.h"

namespace sondrix::engine {

constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr uint32_t DSBFREQUENCY_ORIGINAL = 0;
constexpr uint32_t DSBFREQUENCY_MIN = 100;
constexpr uint32_t DSBFREQUENCY_MAX = 200000;
constexpr uint32_t DSCBSTATUS_CAPTURING = 0x1;
constexpr uint32_t DSCBSTATUS_LOOPING = 0x2;

class CDSBufferBase {
 public:
  CDSBufferBase(const CDSBufferBase&) = delete;
  CDSBufferBase& operator=(const CDSBufferBase&) = delete;
  virtual ~CDSBufferBase();

  uint32_t GetSize() const { return static_cast<uint32_t>(m_ring.size()); }
  // Byte offsets at which `event` is set when the device reaches them (playback) or has filled
  // them (capture). Only while the buffer is stopped (else DSERR_INVALIDCALL).
  HRESULT SetNotificationPositions(const std::vector<uint32_t>& positions, CEventHandle* event);
  // The region [offset, offset + bytes) of the ring, as one part or, when it wraps past the end,
  // two (the second from offset 0). `part2` may be null when the caller knows it cannot wrap.
  HRESULT Lock(uint32_t offset, uint32_t bytes, uint8_t** part1, uint32_t* bytes1, uint8_t** part2,
               uint32_t* bytes2);
  // Publishes what was written into (or read from) the locked parts to the device thread.
  HRESULT Unlock();
  bool IsLost() const { return m_lost.load(); }
  // How many times the ring was published by Unlock: lets an observer (a test, a meter) see
  // that a writer has finished a fill.
  uint32_t GetUnlockCount() const { return m_published.load(std::memory_order_acquire); }

 protected:
  CDSBufferBase(const CDSDeviceHooks& hooks, const std::string& deviceId,
                platform::audio::Direction direction, uint32_t sampleRate, uint32_t channels,
                uint32_t containerBits, uint32_t bytes);
  // Opens the device stream (when none is open), so that an unusable device or format shows
  // when the buffer is made.
  HRESULT OpenStream();
  // Opens the stream when none is open and starts it; clears a lost state.
  HRESULT StartStream();
  // Stops and closes the stream: no callback runs after it returns.
  void StopStream();
  // Sets the event when one of the positions lies in the ring range [from, from + count).
  void NotifyPassed(uint32_t from, uint64_t count);
  // Held by the worker between Lock and Unlock and by the device thread while it uses the ring.
  std::mutex m_ringMutex;
  // Called on the device thread for each period.
  virtual void OnPeriod(uint8_t* data, size_t bytes) = 0;

  std::vector<uint8_t> m_ring;
  uint32_t m_frameSize;
  uint32_t m_sampleRate;
  // True from a successful start until the stop or a device failure.
  std::atomic<bool> m_streamRunning{false};

 private:
  platform::audio::StreamConfig MakeConfig(const std::string& deviceId,
                                           platform::audio::Direction direction, uint32_t channels,
                                           uint32_t containerBits);

  CDSDeviceHooks m_hooks;
  platform::audio::StreamConfig m_config;
  std::unique_ptr<platform::audio::Stream> m_stream;
  std::vector<uint32_t> m_positions;
  CEventHandle* m_event = nullptr;
  std::atomic<uint32_t> m_published{0};
  std::unique_lock<std::mutex> m_writerLock{m_ringMutex, std::defer_lock};
  std::atomic<bool> m_lost{false};
};

// A looping playback buffer. Volume (hundredths of a decibel) and frequency (playback rate in Hz,
// which changes the pitch) apply while it plays.
class CDSBuffer : public CDSBufferBase {
 public:
  // Opens the device for the format (bits per sample = the container width) and makes a ring of
  // `bytes` bytes (a whole number of frames), filled with zero bytes.
  static HRESULT Create(const CDSDeviceHooks& hooks, const std::string& deviceId,
                        const WAVEFORMATEXTENSIBLE& format, uint32_t bytes,
                        std::unique_ptr<CDSBuffer>& buffer);
  ~CDSBuffer() override;

  // Plays the ring in a loop from the play cursor.
  HRESULT Play();
  HRESULT Stop();
  bool IsPlaying() const { return m_streamRunning.load(); }
  // Moves the play cursor to a byte offset (rounded down to a frame).
  HRESULT SetCurrentPosition(uint32_t offset);
  HRESULT GetCurrentPosition(uint32_t* playCursor) const;
  HRESULT SetVolume(int32_t volume);
  int32_t GetVolume() const { return m_volume.load(); }
  // 0 restores the format's own rate.
  HRESULT SetFrequency(uint32_t frequency);
  uint32_t GetFrequency() const { return m_frequency.load(); }

 private:
  CDSBuffer(const CDSDeviceHooks& hooks, const std::string& deviceId,
            const WAVEFORMATEXTENSIBLE& format, uint32_t bytes);
  void OnPeriod(uint8_t* data, size_t bytes) override;

  uint32_t m_channels;
  uint32_t m_sampleSize;
  uint32_t m_ringFrames;
  // Play cursor in frames, 32.32 fixed point, below m_ringFrames.
  std::atomic<uint64_t> m_cursor{0};
  std::atomic<int32_t> m_volume{DSBVOLUME_MAX};
  std::atomic<uint32_t> m_frequency;
};

// A looping capture buffer: the device fills the ring from the capture cursor on.
class CDSCaptureBuffer : public CDSBufferBase {
 public:
  static HRESULT Create(const CDSDeviceHooks& hooks, const std::string& deviceId,
                        const WAVEFORMATEX& format, uint32_t bytes,
                        std::unique_ptr<CDSCaptureBuffer>& buffer);
  ~CDSCaptureBuffer() override;

  // Starts capturing in a loop; the cursor goes on from where it stopped.
  HRESULT Start();
  HRESULT Stop();
  // DSCBSTATUS_CAPTURING | DSCBSTATUS_LOOPING while capturing, else 0.
  HRESULT GetStatus(uint32_t* status) const;
  // Both cursors are the offset of the next byte the device writes: every byte before it
  // (in ring order) is complete.
  HRESULT GetCurrentPosition(uint32_t* captureCursor, uint32_t* readCursor) const;

 private:
  CDSCaptureBuffer(const CDSDeviceHooks& hooks, const std::string& deviceId,
                   const WAVEFORMATEX& format, uint32_t bytes);
  void OnPeriod(uint8_t* data, size_t bytes) override;

  std::atomic<uint32_t> m_cursor{0};
};

}  // namespace sondrix::engine
