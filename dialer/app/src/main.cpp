// TarvixDialer: the outbound auto-dialer.
#include <signal.h>

#include <thread>

#include "dialer/app/DialerApp.h"
#include "dialer/controller/speech_session.h"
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
  return ui::RunApplication(app, argc, argv);
}
