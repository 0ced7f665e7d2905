// Helpers shared by the softphone channel's tests: a window that records the messages posted to
// it, temporary folders, WAV files and MP3 fixtures made with lame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "test_support/temp_folder.h"

struct RecordedMessage {
  platform::UINT message;
  platform::WPARAM wParam;
  platform::LPARAM lParam;
  bool operator==(const RecordedMessage&) const = default;
};

// A window of the calling thread that keeps every message it receives.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  platform::HWND window() const { return window_; }
  // Dispatches what is pending and returns everything recorded so far.
  const std::vector<RecordedMessage>& Pump();
  // Dispatches messages until `done` holds or `maxMs` passed; returns `done()`.
  bool PumpUntil(const std::function<bool()>& done, int maxMs = 20000);
  void Clear() { messages_.clear(); }
  std::vector<RecordedMessage> messages_;

 private:
  platform::HWND window_ = 0;
};

// The messages of the tests' stand-in softphone windows, which play the softphone's side while
// the client waits for a conference call: first confirm the hold, then answer the new call once
// the client has queued it. The stand-ins' own numbers; no window of the dialer gets them.
inline constexpr platform::UINT kStandInConfirmHold = platform::WM_USER + 1;
inline constexpr platform::UINT kStandInAnswerCall = platform::WM_USER + 2;

using test_support::TempFolder;

// A PCM WAV file holding `frames` sample frames of a 440 Hz tone.
void WriteToneWav(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits,
                  uint32_t frames);
// Runs lame with the arguments (input and output paths appended); true when it succeeded.
bool RunLame(const std::vector<std::string>& arguments, const std::string& input,
             const std::string& output);
