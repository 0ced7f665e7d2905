/*
 * Gives the softphone tests a window that records its messages, tone files to encode, and a way to
 * run lame. The window's handler appends each message to a vector, and the pump methods dispatch
 * pending messages and then let the test inspect the result. WAV files are written field by field
 * in little-endian order, and lame runs as a child process that is waited for.
 */
#include "test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/processes.h"

namespace {

// Every test process gets its own runtime folder, so the named blocks of tests that run at the same
// time do not meet.
// The folder goes when the process ends.
struct PrivateRuntimeFolder {
  test_support::TempFolder folder{"softphone-run", "/tmp"};
  PrivateRuntimeFolder() {
    // Replaces an inherited value; without a folder, the inherited one stays.
    if (!folder.Path().empty()) ::setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
  }
};
const PrivateRuntimeFolder kPrivateRuntimeFolder;

// Low byte first on any host: 0x1234 in 2 bytes is written as 34 12.
void PutLe(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

MessageRecorder::MessageRecorder() {
  (void)kPrivateRuntimeFolder;
  // The handler holds `this`, so the recorder must stay at one address while its window exists.
  window_ = platform::CreateMessageWindow(
      [this](platform::HWND, platform::UINT m, platform::WPARAM w, platform::LPARAM l) {
        messages_.push_back({m, w, l});
        return platform::LRESULT(0);
      });
}

MessageRecorder::~MessageRecorder() {
  platform::DestroyMessageWindow(window_);
}

const std::vector<RecordedMessage>& MessageRecorder::Pump() {
  platform::PumpPendingMessages();
  return messages_;
}

// `done` is tested before the first dispatch and once more after the deadline, so a late success
// still counts.
bool MessageRecorder::PumpUntil(const std::function<bool()>& done, int maxMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (!done() && std::chrono::steady_clock::now() < end) {
    platform::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

void WriteToneWav(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits,
                  uint32_t frames) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t blockAlign = channels * bits / 8;
  const uint32_t dataSize = frames * blockAlign;
  out.write("RIFF", 4);
  // The 36 is "WAVE" (4), the format chunk (24) and the data chunk's header (8).
  PutLe(out, 36 + dataSize, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  PutLe(out, rate * blockAlign, 4);
  PutLe(out, blockAlign, 2);
  PutLe(out, bits, 2);
  out.write("data", 4);
  PutLe(out, dataSize, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    double v = std::sin(2 * M_PI * 440.0 * i / rate) * 0.5;
    for (uint16_t c = 0; c < channels; ++c) {
      // 8-bit samples are unsigned around 128, here 65 to 191; `bits` must be 8 or 16.
      if (bits == 16)
        PutLe(out, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)), 2);
      else
        out.put(static_cast<char>(128 + static_cast<int>(v * 127)));
    }
  }
}

bool RunLame(const std::vector<std::string>& arguments, const std::string& input,
             const std::string& output) {
  std::vector<std::string> argv{"lame", "--quiet"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(input);
  argv.push_back(output);
  int pid = platform::SpawnProcess(argv);
  if (pid <= 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  // Death by a signal counts as failure too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
