// Recording from a capture device straight into a WAVE file. A looping capture buffer of two
// halves signals the end of each half; the time-critical "Consumer" thread writes the finished
// half to the file and tells the owner window that more audio arrived. The file starts with a
// provisional header (room for the RF64 header included, see sondrix/engine/device/CaptureHeader.h)
// and gets its final header, with the true length, when the recording is closed.
//
// Messages to the owner window:
//   WM_APP + 5, no parameters: a half was written to the file. It is not posted again until the
//   owner, handling it, calls AcknowledgeHalfWritten: at most one waits in the owner's queue,
//   however fast the halves come.
//   WM_APP + 6, wParam = string id of the error already shown (0 when it was a device error box
//   or a file error): the consumer gave up; the owner must stop the recording (Close).
//
// Threads: every public operation runs on the user-interface thread; the consumer writes halves,
// counts bytes and may show error boxes. Close stops the consumer before touching the file.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "sondrix/engine/File.h"
#include "sondrix/engine/Object.h"
#include "sondrix/engine/Wave.h"
#include "sondrix/engine/WorkerThread.h"
#include "sondrix/engine/device/DSBuffer.h"
#include "sondrix/engine/device/DSDevice.h"
#include "sondrix/engine/device/DSPlayer.h"

namespace sondrix::engine {

constexpr platform::UINT UWM_CAPTURE_HALF_WRITTEN = platform::WM_APP + 5;
constexpr platform::UINT UWM_CAPTURE_ERROR = platform::WM_APP + 6;

class CDSCapture : public WObject {
 public:
  explicit CDSCapture(const CDSDeviceHooks& hooks = {});
  virtual ~CDSCapture();
  CDSCapture(const CDSCapture&) = delete;
  CDSCapture& operator=(const CDSCapture&) = delete;

  // Shows the device error box, then reports error 0 (see ReportError).
  virtual void OnDirectSoundError(HRESULT hr);

  // Opens the capture device (empty id: the default device) and starts the consumer thread.
  // `owner` (may be 0) receives the messages above.
  bool Create(platform::HWND owner, const std::string& deviceId);
  void Destroy();
  bool IsCreated() const { return m_deviceOpen; }
  // The half duration in milliseconds (default 1000); refused while a buffer exists.
  bool SetBufferDuration(uint32_t milliseconds);
  uint32_t GetBufferDuration() const { return m_halfDuration; }
  // Makes the capture buffer for the format of `format` (two halves of the half duration).
  bool CreateBuffer(const CWave& format);

  // Opens `path` with a provisional header and arms the consumer; capture does not run yet.
  bool Record(const std::string& path, uint32_t channels, uint32_t sampleRate, uint32_t sampleBits);
  // Starts (or resumes) capturing.
  bool Start();
  // Pauses capturing.
  bool StopBuffer();
  bool IsCapturing();
  // Stops, writes the audio still in the buffer, completes the file's header and closes it.
  // Safe to call when nothing is recording.
  bool Close();

  // The owner calls this as it handles WM_APP + 5: the next half written tells it again.
  void AcknowledgeHalfWritten() { m_halfWrittenPending = false; }

  // Audio bytes written to the file so far (read by the record dialog for its display).
  uint64_t GetBytesWritten() const { return m_bytesWritten.load(std::memory_order_relaxed); }
  const WAVEFORMATEX& GetCaptureFormat() const { return m_captureFormat; }
  uint32_t GetHalfSize() const { return m_halfSize; }

  static bool EnumDevices(CDSPlayer::CDSDeviceInfoArray& devices);

 protected:
  // Shows the text of `stringId` (unless 0); on the consumer thread also posts WM_APP + 6.
  void ReportError(unsigned stringId);
  // Writes one finished half (consumer thread).
  bool WriteHalf();
  // Locks `bytes` buffer bytes from `offset` on (they may wrap), copies them out and unlocks,
  // then writes and counts them; `onLocked` (may be empty) runs once the lock succeeded. The
  // device thread waits for the copy only, never for the disk.
  bool WriteBufferBytes(uint32_t offset, uint32_t bytes,
                        const std::function<void()>& onLocked = {});
  // Writes the bytes captured since the last written half.
  bool FlushPartialHalf();

  CDSDeviceHooks m_hooks;
  bool m_deviceOpen = false;
  std::string m_deviceId;
  std::unique_ptr<CDSCaptureBuffer> m_buffer;
  CWorkerThread m_consumer;
  CEventHandle m_event;
  platform::HWND m_owner = 0;
  uint32_t m_halfDuration = 1000;
  uint32_t m_halfSize = 0;
  // False when half 0 is the next to be written.
  std::atomic<bool> m_nextHalf{false};
  std::atomic<int32_t> m_startCount{0};
  CFile m_file;
  std::atomic<uint64_t> m_bytesWritten{0};
  // A WM_APP + 5 is on its way to the owner, who has not yet taken it.
  std::atomic<bool> m_halfWrittenPending{false};
  WAVEFORMATEX m_captureFormat{};
  // The bytes of one write on their way from the ring to the file.
  std::vector<uint8_t> m_staging;

 private:
  static unsigned ConsumerProc(void* param);
  bool IsConsumerThread() const;
};

}  // namespace sondrix::engine
