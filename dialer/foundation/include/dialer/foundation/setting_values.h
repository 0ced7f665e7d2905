// Value holders of the settings objects. Only the user-interface thread writes settings, while
// the SIP stack's threads read them during calls: every holder makes a read that overlaps a
// write safe. Flags and numbers are atomics (read and assigned like plain values); a text is read
// as a copy taken under its own small lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace foundation {

using SettingFlag = std::atomic<bool>;
using SettingNumber = std::atomic<int32_t>;

class SettingText {
 public:
  SettingText() = default;
  SettingText(std::string value) : m_value(std::move(value)) {}
  SettingText(const SettingText&) = delete;
  SettingText& operator=(const SettingText&) = delete;

  SettingText& operator=(std::string value) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_value.swap(value);
    return *this;
  }
  SettingText& operator=(const char* value) { return *this = std::string(value); }

  // A copy of the text.
  std::string Get() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_value;
  }
  operator std::string() const { return Get(); }
  bool empty() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_value.empty();
  }
  friend bool operator==(const SettingText& text, std::string_view other) {
    std::lock_guard<std::mutex> hold(text.m_lock);
    return text.m_value == other;
  }

 private:
  mutable std::mutex m_lock;
  std::string m_value;
};

}  // namespace foundation
