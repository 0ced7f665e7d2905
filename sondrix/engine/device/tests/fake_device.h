// A fake sound device for the player and capture tests: streams whose periods the test runs by
// hand on its own thread (the clock of the device), capture data that counts up byte by byte so
// every byte's place in a file can be checked, playback output kept for inspection, a device
// failure on demand, and a millisecond clock that jumps by a set step at every reading.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "sondrix/engine/device/DSDevice.h"

namespace sondrix::engine {

class CFakeDevice {
 public:
  class CStream : public platform::audio::Stream {
   public:
    CStream(CFakeDevice& device, platform::audio::StreamConfig config)
        : m_device(device), m_config(std::move(config)) {
      m_buffer.resize(static_cast<size_t>(m_config.periodFrames) * m_config.format.BytesPerFrame());
    }
    ~CStream() override {
      if (m_device.m_current == this) m_device.m_current = nullptr;
    }
    bool Start() override {
      m_running = true;
      return true;
    }
    void Stop() override { m_running = false; }
    bool IsRunning() const override { return m_running; }
    uint64_t FramesDone() const override { return m_frames; }
    const platform::audio::StreamConfig& Config() const override { return m_config; }

    void RunPeriod() {
      if (m_config.direction == platform::audio::Direction::Capture) {
        for (uint8_t& b : m_buffer) b = m_device.m_nextCaptureByte++;
      }
      m_config.onPeriod(m_buffer.data(), m_buffer.size());
      if (m_config.direction == platform::audio::Direction::Playback)
        m_device.played.insert(m_device.played.end(), m_buffer.begin(), m_buffer.end());
      m_frames += m_config.periodFrames;
    }
    void Fail(const std::string& message) {
      m_running = false;
      m_config.onError(message);
    }

   private:
    CFakeDevice& m_device;
    platform::audio::StreamConfig m_config;
    std::vector<uint8_t> m_buffer;
    bool m_running = false;
    uint64_t m_frames = 0;
  };

  CDSDeviceHooks Hooks() {
    CDSDeviceHooks hooks;
    hooks.openStream = [this](const platform::audio::StreamConfig& config,
                              std::string* error) -> std::unique_ptr<platform::audio::Stream> {
      if (!openError.empty()) {
        if (error) *error = openError;
        return nullptr;
      }
      ++opened;
      auto stream = std::make_unique<CStream>(*this, config);
      m_current = stream.get();
      m_periodBytes = config.periodFrames * config.format.BytesPerFrame();
      return stream;
    };
    hooks.listDevices = [](platform::audio::Direction) {
      return std::vector<platform::audio::DeviceInfo>{{"fake:0", "Fake device", false}};
    };
    hooks.clockMs = [this] { return clockMs += clockStepMs.load(); };
    return hooks;
  }

  // Runs `periods` periods of the stream opened last; false when it is not running.
  bool Tick(int periods = 1) {
    for (int i = 0; i < periods; ++i) {
      if (!m_current || !m_current->IsRunning()) return false;
      m_current->RunPeriod();
    }
    return true;
  }
  // The period size of the stream opened last (also after it was closed).
  uint32_t PeriodBytes() const { return m_periodBytes; }
  CStream* Current() const { return m_current; }

  std::vector<uint8_t> played;
  std::string openError;  // when set, opening fails with this text
  int opened = 0;
  std::atomic<double> clockMs{1000.0};
  std::atomic<double> clockStepMs{0.0};

 private:
  CStream* m_current = nullptr;
  uint32_t m_periodBytes = 0;
  uint8_t m_nextCaptureByte = 0;
};

// Pumps the calling thread's window messages until `done` answers true (false after 10 s).
inline bool PumpUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    platform::PumpPendingMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace sondrix::engine
