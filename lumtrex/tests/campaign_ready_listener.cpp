// A stand-in for the dialer's main window in the tests: a window of its own process that accepts
// WM_CAMPAIGN_READY from other processes. It writes its window id into the file named by its
// argument, then counts WM_CAMPAIGN_READY messages until kStopListening arrives, and ends with the
// count as its exit code (it is killed by an alarm after 30 s).
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "campaign_ready_listener.h"
#include "dialer/foundation/window_messages.h"
#include "platform/messages.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  alarm(30);
  int received = 0;
  const platform::HWND window = platform::CreateMessageWindow(
      [&received](platform::HWND, platform::UINT message, platform::WPARAM w,
                  platform::LPARAM l) -> platform::LRESULT {
        if (message == foundation::WM_CAMPAIGN_READY && w == 0 && l == 0) ++received;
        if (message == kStopListening) platform::PostQuitMessage(0);
        return 0;
      });
  platform::AllowMessageFromOtherProcesses(foundation::WM_CAMPAIGN_READY);
  platform::AllowMessageFromOtherProcesses(kStopListening);
  const std::string path = argv[1];
  {
    std::ofstream out(path + ".new");
    out << window << '\n';
  }
  std::rename((path + ".new").c_str(), path.c_str());
  platform::RunMessageLoop();
  return received;
}
