// A stand-in for the dialer's main window in the tests: a window of its own process that accepts
// WM_CAMPAIGN_READY from other processes. It writes its window id into the file named by its
// argument, then counts WM_CAMPAIGN_READY messages until message 1330 arrives, and ends with the
// count as its exit code (it is killed by an alarm after 30 s).
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/messages.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  alarm(30);
  int received = 0;
  const platform::HWND window = platform::CreateMessageWindow(
      [&received](platform::HWND, platform::UINT message, platform::WPARAM w,
                  platform::LPARAM l) -> platform::LRESULT {
        if (message == 1329 && w == 0 && l == 0) ++received;
        if (message == 1330) platform::PostQuitMessage(0);
        return 0;
      });
  platform::AllowMessageFromOtherProcesses(1329);
  platform::AllowMessageFromOtherProcesses(1330);
  const std::string path = argv[1];
  {
    std::ofstream out(path + ".new");
    out << window << '\n';
  }
  std::rename((path + ".new").c_str(), path.c_str());
  platform::RunMessageLoop();
  return received;
}
