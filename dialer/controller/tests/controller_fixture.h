// A controller bound to a stand-in main window that records every message it gets, and whether
// it came by SendMessage (while the test was not dispatching) or by PostMessage.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/dialer_settings.h"
#include "platform/messages.h"
#include "test_support/temp_folder.h"

namespace dialer::controller {

struct ReceivedMessage {
  platform::UINT message;
  platform::WPARAM wParam;
  platform::LPARAM lParam;
  bool sent;
};

class MainWindowSink {
 public:
  MainWindowSink() {
    window_ =
        platform::CreateMessageWindow([this](platform::HWND, platform::UINT m, platform::WPARAM w,
                                             platform::LPARAM l) -> platform::LRESULT {
          if (m == platform::WM_TIMER) return 0;
          messages.push_back({m, w, l, !dispatching_});
          if (onMessage) onMessage(messages.back());
          return 0;
        });
  }
  ~MainWindowSink() { platform::DestroyMessageWindow(window_); }
  platform::HWND window() const { return window_; }

  // Dispatches what is pending now.
  void Pump() {
    dispatching_ = true;
    platform::PumpPendingMessages();
    dispatching_ = false;
  }
  // Dispatches until a message matching `pred` arrived or `ms` passed.
  bool PumpUntil(const std::function<bool(const ReceivedMessage&)>& pred, unsigned ms) {
    for (unsigned waited = 0;; waited += 20) {
      for (const auto& m : messages)
        if (pred(m)) return true;
      if (waited >= ms) return false;
      dispatching_ = true;
      platform::PumpMessagesFor(20);
      dispatching_ = false;
    }
  }
  std::vector<ReceivedMessage> Of(platform::UINT message) const {
    std::vector<ReceivedMessage> out;
    for (const auto& m : messages)
      if (m.message == message) out.push_back(m);
    return out;
  }

  std::vector<ReceivedMessage> messages;
  std::function<void(const ReceivedMessage&)> onMessage;

 private:
  platform::HWND window_ = 0;
  bool dispatching_ = false;
};

// Writes a small file that stands for a prompt and returns its path.
// The files live in one folder for the whole test program, removed when the program ends.
inline std::string MakePromptFile(const std::string& name) {
  static const test_support::TempFolder folder("ctrl-prompts");
  return folder.Write(name, "RIFF");
}

}  // namespace dialer::controller
