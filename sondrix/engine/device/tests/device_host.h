// An engine host for the device tests: it records the message boxes (from any thread) and can
// hold a box open until the test lets it go. Each test gets a private temporary folder and a
// message window on the test thread that counts what the capture posts to its owner.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "sondrix/engine/EngineHost.h"
#include "test_support/temp_folder.h"

namespace sondrix::engine {

class CDeviceTestHost : public IEngineHost {
 public:
  int MessageBox(const std::string& text, unsigned) override {
    std::unique_lock lock(m_mutex);
    m_messages.push_back(text);
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !holdBoxes; });
    return IDOK;
  }
  std::unique_ptr<IProgressDialog> CreateProgressDialog() override { return nullptr; }
  CEngineOptions GetOptions() override { return {}; }

  std::vector<std::string> Messages() {
    std::lock_guard lock(m_mutex);
    return m_messages;
  }
  void WaitForMessageCount(size_t count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_messages.size() >= count; });
  }
  // While set, a box stays open until Release.
  void Hold() {
    std::lock_guard lock(m_mutex);
    holdBoxes = true;
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    holdBoxes = false;
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_messages;
  bool holdBoxes = false;
};

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temp.Path();
    ASSERT_FALSE(folder.empty());
    SetEngineHost(&host);
    owner = platform::CreateMessageWindow([this](platform::HWND, platform::UINT message,
                                                 platform::WPARAM wParam,
                                                 platform::LPARAM) -> platform::LRESULT {
      posted.push_back({message, wParam});
      if (onPosted) onPosted(message);
      return 0;
    });
    ASSERT_NE(owner, 0u);
  }
  void TearDown() override {
    platform::DestroyMessageWindow(owner);
    SetEngineHost(nullptr);
  }
  std::string Path(const std::string& name) const { return temp.File(name); }
  int CountPosted(platform::UINT message) const {
    int n = 0;
    for (const auto& m : posted) n += m.first == message;
    return n;
  }

  test_support::TempFolder temp{"sondrix-device-test"};
  CDeviceTestHost host;
  std::string folder;
  platform::HWND owner = 0;
  std::vector<std::pair<platform::UINT, platform::WPARAM>> posted;  // test thread only
  // What the owner does besides counting as it handles a message.
  std::function<void(platform::UINT)> onPosted;
};

}  // namespace sondrix::engine
