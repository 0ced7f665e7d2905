// Playback of the active document's wave. The player never copies the wave: a looping buffer of
// two halves is refilled straight from the wave's memory by the time-critical "Feeder" thread,
// which the buffer's position notifications wake. It supports a loop range, volume, pitch (the
// playback rate in octaves), seeking while playing and a choice of device, and reports the frame
// being heard. It never stops by itself at the end of the audio: the caller decides.
//
// Buffer layout (half = one half's bytes): half 0 occupies [half/2, 3*half/2), half 1 occupies
// [3*half/2, 2*half) followed by [0, half/2). The notifications sit at the starts of the halves,
// and playback starts at half/2, so the feeder fills half 1 at once while half 0 sounds; from then
// on each notification makes it refill the half that has just finished.
//
// Threads: every public operation runs on the user-interface thread; the feeder fills halves. The
// state the two share is atomic; the user-interface thread changes positions only after stopping
// the feeder through the worker handshake. The wave's data must not change while it plays.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/messages.h"
#include "sondrix/engine/ArrayEx.h"
#include "sondrix/engine/Object.h"
#include "sondrix/engine/Wave.h"
#include "sondrix/engine/WorkerThread.h"
#include "sondrix/engine/device/DSBuffer.h"
#include "sondrix/engine/device/DSDevice.h"

namespace sondrix::engine {

// The speaker mask used when a wave has none: 1 channel front centre, 2 front left and right,
// up to 8 (7.1); any other count n gives (1 << n) - 1.
uint32_t GetDefaultChannelMask(uint32_t channels);

class CDSPlayer : public WObject {
 public:
  // One output or input device: its stable id (empty for the system's default device) and a
  // readable description.
  struct CDSDeviceInfo {
    std::string deviceId;
    std::string description;
  };
  using CDSDeviceInfoArray = CArrayEx<CDSDeviceInfo>;

  explicit CDSPlayer(const CDSDeviceHooks& hooks = {});
  virtual ~CDSPlayer();
  CDSPlayer(const CDSPlayer&) = delete;
  CDSPlayer& operator=(const CDSPlayer&) = delete;

  // Shows the device error box (one at a time, see ShowDirectSoundError).
  virtual void OnDirectSoundError(HRESULT hr);

  // Opens the device (empty id: the default device) and starts the feeder thread. A device
  // failure is shown and answers false; a thread failure answers false silently.
  bool Create(const std::string& deviceId, platform::HWND owner);
  void Destroy();
  bool IsCreated() const { return m_deviceOpen; }
  // The half duration in milliseconds (default 100); refused while a wave is open.
  bool SetBufferDuration(uint32_t milliseconds);
  uint32_t GetBufferDuration() const { return m_halfDuration; }

  // Makes `wave` (not owned) the wave played; playback resumes from its start when it was
  // running. A wave without a format closes the player and answers false, without an error.
  bool OpenWave(CWave* wave);
  bool Close();
  bool IsOpen() const { return m_buffer != nullptr; }
  CWave* GetWave() const { return m_wave; }

  // Starts (true) or stops (false) playback.
  bool Play(bool play);
  bool IsPlaying() const { return m_playing; }
  // The frame being heard; past the end of a non-repeating wave it keeps growing.
  bool GetPosition(int32_t& frame);
  // Moves playback to `frame` (clamped to the wave), playing on when it was playing.
  bool SetPosition(int32_t frame);
  bool Rewind() { return SetPosition(0); }
  // Loops over [start, end) frames while repeat is on; needs 0 <= start < end <= frame count.
  bool SetLoopRange(int32_t startFrame, int32_t endFrame);
  bool SetRepeat(bool repeat);
  bool GetRepeat() const { return m_repeat.load(); }
  // v in 0..1 (clamped to 0.0001..1), set as round(20 * log10(v) * 100) hundredths of a decibel.
  bool SetVolume(double volume);
  // Playback rate 2^p times the wave's rate; exactly 0 restores the wave's own rate.
  bool SetPitch(double octaves);

  static bool EnumDevices(CDSDeviceInfoArray& devices);
  static int FindDevice(const CDSDeviceInfoArray& devices, const std::string& deviceId);

  // The playback buffer (null without a wave); for tests and diagnostics.
  const CDSBuffer* GetBuffer() const { return m_buffer.get(); }
  uint32_t GetHalfSize() const { return m_halfSize; }

 private:
  static unsigned FeederProc(void* param);
  bool FillHalf(int half);
  void CopySource(uint8_t* dest, uint32_t bytes);

  CDSDeviceHooks m_hooks;
  bool m_deviceOpen = false;
  std::string m_deviceId;
  std::unique_ptr<CDSBuffer> m_buffer;
  CWorkerThread m_feeder;
  CWave* m_wave = nullptr;
  CEventHandle m_event;
  uint32_t m_halfSize = 0;
  uint32_t m_halfDuration = 100;
  std::atomic<int> m_halfIndex{0};
  // Byte offsets into the wave's data.
  std::atomic<int64_t> m_sourcePos{0};
  std::atomic<int64_t> m_halfStart[2] = {0, 0};
  std::atomic<int64_t> m_repeatStart{0};
  std::atomic<int64_t> m_repeatEnd{0};
  bool m_playing = false;
  std::atomic<bool> m_repeat{false};
  uint8_t m_silence = 0;
};

}  // namespace sondrix::engine
