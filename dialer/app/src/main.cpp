// TarvixDialer: the outbound auto-dialer.
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "dialer/app/DialerApp.h"
#include "dialer/controller/speech_session.h"
#include "dialer/foundation/reminder_start.h"
#include "dialer/foundation/window_messages.h"
#include "ui/toolkit_problems.h"

namespace {

// The desktop session ends programs with SIGTERM: the dialer then ends as File > Exit does, so
// the campaign backup and the settings are written.
void EndOnTerminate() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);  // every thread started later inherits the mask
  std::thread([set] {
    int signal = 0;
    while (sigwait(&set, &signal) == 0) {
      platform::HWND window = dialer::GetMainWindowId();
      if (window == 0 || !platform::PostMessage(window, foundation::WM_END_DIALER, 0, 0))
        _exit(143);
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  EndOnTerminate();
  // A failed assertion of the toolkit goes to the dialer's log too, beside standard error.
  ui::SetProblemLog(&dialer::controller::SpeechLog);
  dialer::CDialerApp app;
  // The reminder's mark is the dialer's own: the toolkit gets the other arguments.
  std::vector<char*> arguments(argv, argv + argc);
  const auto mark = std::find_if(arguments.begin(), arguments.end(), [](const char* argument) {
    return std::strcmp(argument, foundation::kStartedByReminder) == 0;
  });
  if (mark != arguments.end()) {
    app.SetStartedByReminder();
    arguments.erase(mark);
  }
  arguments.push_back(nullptr);
  return ui::RunApplication(app, static_cast<int>(arguments.size()) - 1, arguments.data());
}
