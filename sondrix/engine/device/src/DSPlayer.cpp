/*
 * Plays a wave through a looping device buffer of two halves that a feeder thread refills. Create
 * checks the device and starts the thread, OpenWave sizes the buffer and sets its notifications,
 * and Play fills the first half before the sound starts. Each notification wakes the feeder, which
 * copies the next stretch of the wave from m_sourcePos. As that position runs ahead of what is
 * heard, GetPosition works back from the play cursor and the recorded start of each half.
 */
#include "sondrix/engine/device/DSPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sondrix/engine/Decibels.h"

namespace sondrix::engine {

namespace audio = platform::audio;

namespace {

constexpr uint32_t kFeederTimeoutMs = 5000;
// Twice this value still fits 32 bits, so the size of the whole buffer cannot overflow.
constexpr uint64_t kMaxHalfSize = 0x0FFFFFFF;

}  // namespace

uint32_t GetDefaultChannelMask(uint32_t channels) {
  static const uint32_t kMasks[] = {0x4, 0x3, 0xB, 0x33, 0x3B, 0x3F, 0x70F, 0x63F};
  if (channels >= 1 && channels <= 8) return kMasks[channels - 1];
  // Other counts get one low bit per channel: 9 gives 0x1FF and 0 gives 0. From 32 on the shift
  // would be undefined, so all bits are set directly.
  return channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1;
}

CDSPlayer::CDSPlayer(const CDSDeviceHooks& hooks) : m_hooks(hooks.WithDefaults()) {
  ResetDirectSoundErrorGuard();
}

CDSPlayer::~CDSPlayer() {
  Destroy();
}

void CDSPlayer::OnDirectSoundError(HRESULT hr) {
  ShowDirectSoundError(hr);
}

bool CDSPlayer::Create(const std::string& deviceId, platform::HWND /*owner*/) {
  Destroy();
  // The event must exist before the feeder runs, because the feeder waits on it.
  if (!m_event.Create(false, false)) return false;
  if (!m_feeder.Create(&CDSPlayer::FeederProc, this, CWorkerThread::PriorityTimeCritical, 0,
                       kFeederTimeoutMs))
    return false;
  CWorkerThread::SetThreadName(m_feeder.GetThreadHandle(), "Feeder");
  const HRESULT hr = CheckDevice(m_hooks, audio::Direction::Playback, deviceId);
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  // Only the id is kept here; the buffer is made in OpenWave, which refuses to work until
  // m_deviceOpen is set.
  m_deviceId = deviceId;
  m_deviceOpen = true;
  return true;
}

void CDSPlayer::Destroy() {
  Close();
  // A feeder still waiting for a notification must see the stop request.
  m_feeder.SetStopRequest(true);
  if (m_event.IsValid()) m_event.Set();
  m_feeder.Destroy();
  m_buffer.reset();
  m_deviceOpen = false;
}

bool CDSPlayer::SetBufferDuration(uint32_t milliseconds) {
  // The half size is worked out in OpenWave, so a new duration is refused while a buffer exists.
  if (m_buffer) return false;
  m_halfDuration = milliseconds;
  return true;
}

bool CDSPlayer::OpenWave(CWave* wave) {
  if (!m_deviceOpen || !wave) return false;
  const bool wasPlaying = m_playing;
  Close();
  // A wave without a format (a document whose last channel was deleted) has nothing to play;
  // no device would take its format, and that is no failure of the device.
  if (!wave->HasFormat()) return false;
  // The wave is not copied: the feeder reads through this pointer, so the wave must outlive the
  // playback, until Close.
  m_wave = wave;

  WAVEFORMATEXTENSIBLE format;
  wave->GetWaveFormatExtensible(format);
  if (format.dwChannelMask == 0)
    format.dwChannelMask = GetDefaultChannelMask(format.Format.nChannels);
  // Counts pairs of frames, hence 2000 and not 1000. For 100 ms at 44100 Hz this is 2205 pairs;
  // with 4-byte frames a half is 2205 * 8 = 17640 bytes.
  const uint64_t halfFrames =
      static_cast<uint64_t>(m_halfDuration) * format.Format.nSamplesPerSec / 2000;
  // The cap keeps whole pairs of frames, so that both halves and their middles stay aligned.
  const uint64_t pairBytes = 2ull * format.Format.nBlockAlign;
  m_halfSize = static_cast<uint32_t>(
      std::min(halfFrames * pairBytes, pairBytes ? kMaxHalfSize / pairBytes * pairBytes : 0));

  HRESULT hr = CDSBuffer::Create(m_hooks, m_deviceId, format, 2 * m_halfSize, m_buffer);
  // The feeder is woken at the middle of each half of the ring, H/2 and 3H/2, which is where the
  // stretches written by FillHalf begin.
  if (!DS_FAILED(hr))
    hr =
        m_buffer->SetNotificationPositions({m_halfSize / 2, m_halfSize / 2 + m_halfSize}, &m_event);
  if (DS_FAILED(hr)) {
    m_buffer.reset();
    OnDirectSoundError(hr);
    return false;
  }
  m_repeatStart = 0;
  m_repeatEnd = wave->GetData().GetSize();
  // Samples of up to 8 bits are unsigned with their zero line at 0x80; wider ones are signed.
  m_silence = wave->GetSampleBits() <= 8 ? 0x80 : 0;
  return Play(wasPlaying);
}

bool CDSPlayer::Close() {
  // Without a buffer this is false, and so is the result, but the state below is cleared all the
  // same.
  const bool stopped = Play(false);
  m_buffer.reset();
  m_playing = false;
  m_wave = nullptr;
  m_sourcePos = 0;
  return stopped;
}

void CDSPlayer::CopySource(uint8_t* dest, uint32_t bytes) {
  const uint8_t* data = m_wave->GetData().GetData();
  const int64_t size = m_wave->GetData().GetSize();
  int64_t pos = m_sourcePos.load(std::memory_order_relaxed);
  const int64_t start = m_repeatStart.load(std::memory_order_relaxed);
  const int64_t end = m_repeatEnd.load(std::memory_order_relaxed);
  if (!m_repeat.load(std::memory_order_relaxed) || m_wave->GetFrameCount() == 0 || end <= start) {
    // Past the end of the wave only silence is written, while the position still advances by the
    // full count so that GetPosition keeps moving. With 1000 bytes of data, position 900 and 400
    // bytes asked for, 100 are copied, 300 are silence and the position becomes 1300.
    const int64_t copied = std::min<int64_t>(std::max<int64_t>(size - pos, 0), bytes);
    if (copied > 0) std::memcpy(dest, data + pos, static_cast<size_t>(copied));
    std::memset(dest + copied, m_silence, static_cast<size_t>(bytes - copied));
    m_sourcePos.store(pos + bytes, std::memory_order_relaxed);
    return;
  }
  if (pos < start) pos = start;
  // Runs are cut at the loop end. For a loop from 200 to 500, position 450 and 400 bytes, the runs
  // are 50, 300 and 50, leaving the position at 250. The check above guarantees a non-empty loop,
  // without which this would not finish.
  while (bytes) {
    if (pos >= end) pos = start;
    const uint32_t run = static_cast<uint32_t>(std::min<int64_t>(end - pos, bytes));
    std::memcpy(dest, data + pos, run);
    dest += run;
    bytes -= run;
    pos += run;
  }
  m_sourcePos.store(pos, std::memory_order_relaxed);
}

bool CDSPlayer::FillHalf(int half) {
  // Must be taken before CopySource moves the position on; GetPosition measures from it.
  m_halfStart[half].store(m_sourcePos.load(std::memory_order_relaxed));
  uint8_t* part1 = nullptr;
  uint8_t* part2 = nullptr;
  uint32_t bytes1 = 0;
  uint32_t bytes2 = 0;
  // The stretches lie half a half later than the ring's own halves. With H = 1000, half 0 covers
  // 500 to 1500, and half 1 starts at 1500 and wraps, so it comes back as two parts of 500.
  HRESULT hr = m_buffer->Lock(half * m_halfSize + m_halfSize / 2, m_halfSize, &part1, &bytes1,
                              &part2, &bytes2);
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  CopySource(part1, bytes1);
  if (part2) CopySource(part2, bytes2);
  m_buffer->Unlock();
  return true;
}

unsigned CDSPlayer::FeederProc(void* param) {
  auto* player = static_cast<CDSPlayer*>(param);
  while (player->m_feeder.WaitForStart()) {
    for (;;) {
      player->m_event.Wait(INFINITE);
      // Tested after the wait, so whoever stops the feeder must set the request first and then the
      // event; that wake-up fills nothing.
      if (player->m_feeder.GetStopRequest()) break;
      // Play has filled half 0 itself and set the index to 0, so the first notification fills half
      // 1.
      const int half = (player->m_halfIndex.load() + 1) % 2;
      player->m_halfIndex.store(half);
      player->FillHalf(half);
    }
  }
  return 0;
}

bool CDSPlayer::Play(bool play) {
  if (!m_buffer) return false;
  if (play == m_playing) return true;
  if (play) {
    // Playback begins where half 0 begins, not at the start of the ring.
    HRESULT hr = m_buffer->SetCurrentPosition(m_halfSize / 2);
    if (DS_FAILED(hr)) {
      OnDirectSoundError(hr);
      return false;
    }
    int64_t pos = m_sourcePos;
    if (m_repeat && pos < m_repeatStart) pos = m_repeatStart;
    m_sourcePos = std::clamp<int64_t>(pos, 0, m_wave->GetData().GetSize());
    m_halfIndex = 0;
    // A signal left from the previous run would make the feeder switch halves too early.
    m_event.Reset();
    uint8_t* whole = nullptr;
    uint32_t wholeBytes = 0;
    hr = m_buffer->Lock(0, m_buffer->GetSize(), &whole, &wholeBytes, nullptr, nullptr);
    if (DS_FAILED(hr)) {
      OnDirectSoundError(hr);
      return false;
    }
    // Half 1 is still unfilled when the sound starts; silence keeps old audio from being heard
    // there.
    std::memset(whole, m_silence, wholeBytes);
    m_buffer->Unlock();
    // The feeder has to be running before the buffer plays, so that it is there for the first
    // notification.
    if (!FillHalf(0) || !m_feeder.Run(true)) return false;
    hr = m_buffer->Play();
    if (DS_FAILED(hr)) {
      // The feeder already waits on the event, so it is stopped here as in a normal stop.
      m_feeder.SetStopRequest(true);
      m_event.Set();
      m_feeder.Run(false);
      OnDirectSoundError(hr);
      return false;
    }
    m_playing = true;
    return true;
  }
  // The order matters: the buffer stops first, then the feeder, so neither the cursor nor the half
  // starts move while the position is read. m_playing stays true until then, because GetPosition
  // uses the cursor only while it is set. The heard position then replaces m_sourcePos, which had
  // run ahead.
  HRESULT hr = m_buffer->Stop();
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  m_feeder.SetStopRequest(true);
  m_event.Set();
  if (!m_feeder.Run(false)) return false;
  int32_t frame = 0;
  if (!GetPosition(frame)) return false;
  m_sourcePos = static_cast<int64_t>(frame) * m_wave->GetFrameSize();
  m_playing = false;
  return true;
}

bool CDSPlayer::GetPosition(int32_t& frame) {
  if (!m_buffer) return false;
  int64_t pos = m_sourcePos;
  if (m_playing) {
    uint32_t cursor = 0;
    const HRESULT hr = m_buffer->GetCurrentPosition(&cursor);
    if (DS_FAILED(hr)) {
      OnDirectSoundError(hr);
      return false;
    }
    const int64_t half = m_halfSize;
    // The reference changes at 0 and H, a quarter of the ring after a refill is due, which gives
    // the feeder time to store the new start. With H = 1000 and starts 0 and 1000, cursor 700
    // gives 200 and cursor 1200 gives 700. Once half 0 is refilled from 2000, cursor 300 gives
    // 1800.
    if (cursor < half)
      pos = m_halfStart[0].load() - half / 2 + cursor;
    else
      pos = m_halfStart[1].load() - 3 * half / 2 + cursor;
    const int64_t start = m_repeatStart;
    const int64_t end = m_repeatEnd;
    if (m_repeat && end > start) {
      // Counting back from a half's start can land before the loop, and % keeps the sign. For a
      // loop from 200 to 500, position 50 gives -150, then 150, and so 350.
      int64_t offset = (pos - start) % (end - start);
      if (offset < 0) offset += end - start;
      pos = start + offset;
    }
  }
  frame = static_cast<int32_t>(pos / m_wave->GetFrameSize());
  return true;
}

bool CDSPlayer::SetPosition(int32_t frame) {
  if (!m_buffer) return false;
  frame = std::clamp(frame, 0, m_wave->GetFrameCount());
  const bool wasPlaying = m_playing;
  // Stopping and restarting discards the audio already filled from the old position.
  if (!Play(false)) return false;
  m_sourcePos = static_cast<int64_t>(frame) * m_wave->GetFrameSize();
  return Play(wasPlaying);
}

bool CDSPlayer::SetLoopRange(int32_t startFrame, int32_t endFrame) {
  if (!m_buffer || startFrame < 0 || startFrame >= endFrame || endFrame > m_wave->GetFrameCount())
    return false;
  const bool wasPlaying = m_playing;
  // Only a loop that is being played needs a restart, to drop halves filled from the old range;
  // otherwise the Play below finds its state unchanged and returns at once.
  if (m_repeat && m_playing && !Play(false)) return false;
  m_repeatStart = static_cast<int64_t>(startFrame) * m_wave->GetFrameSize();
  m_repeatEnd = static_cast<int64_t>(endFrame) * m_wave->GetFrameSize();
  return Play(wasPlaying);
}

bool CDSPlayer::SetRepeat(bool repeat) {
  // Takes effect at the feeder's next copy; what is already in the ring plays on.
  m_repeat = repeat;
  return true;
}

bool CDSPlayer::SetVolume(double volume) {
  if (!m_buffer) return false;
  // Also maps a value that is not a number to the floor.
  if (!(volume >= 0.0001)) volume = 0.0001;
  volume = std::min(volume, 1.0);
  const HRESULT hr =
      m_buffer->SetVolume(static_cast<int32_t>(std::lround(LinearToDecibels(volume) * 100)));
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  return true;
}

bool CDSPlayer::SetPitch(double octaves) {
  if (!m_buffer) return false;
  uint32_t frequency = DSBFREQUENCY_ORIGINAL;
  if (octaves != 0) {
    // One octave up doubles the rate, 44100 to 88200, and one down halves it to 22050.
    const double hz = std::round(std::exp2(octaves) * m_wave->GetSampleRate());
    // Out of range (or not a number) goes to the buffer as an invalid rate.
    frequency = hz >= 1 && hz <= 4294967295.0 ? static_cast<uint32_t>(hz) : 0xFFFFFFFFu;
  }
  const HRESULT hr = m_buffer->SetFrequency(frequency);
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    return false;
  }
  return true;
}

bool CDSPlayer::EnumDevices(CDSDeviceInfoArray& devices) {
  devices.RemoveAll();
  for (const audio::DeviceInfo& device : audio::ListDevices(audio::Direction::Playback)) {
    // The system's default device is the one with the empty id.
    devices.Add({device.id == audio::kDefaultDeviceId ? std::string() : device.id, device.name});
  }
  return true;
}

int CDSPlayer::FindDevice(const CDSDeviceInfoArray& devices, const std::string& deviceId) {
  for (int i = 0; i < devices.GetSize(); ++i) {
    if (devices[i].deviceId == deviceId) return i;
  }
  return -1;
}

}  // namespace sondrix::engine
