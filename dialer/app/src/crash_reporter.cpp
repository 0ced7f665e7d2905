/*
 * Leaves a small text report when the program dies of one of five fatal signals, with a header,
 * the signal, the fault address and a backtrace. Install does the work that may allocate and fills
 * a global state; the handler only reads that state, writes the file and lets the signal end the
 * program. Uninstall puts the earlier handlers and signal stack back. As the state is shared by
 * the whole process, one reporter can be active at a time.
 */
#include "dialer/app/crash_reporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/folders.h"

namespace dialer {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// Everything the handler needs, prepared at install time (no allocation in the handler).
struct ReporterState {
  // Kept with its trailing slash, so the handler can append the file name directly.
  char folder[1024] = {};
  char header[256] = {};
  struct sigaction previous[kSignalCount] = {};
  stack_t altStack = {};
  stack_t previousStack = {};
  bool active = false;
};
ReporterState g_state;
// The handler runs on this stack, so that a report is possible even when the normal stack has
// overflowed.
alignas(16) char g_stack[64 * 1024];

// Appends text to a fixed buffer; the result stays terminated.
void Append(char* buffer, size_t size, const char* text) {
  // The buffer must be terminated on entry. Text that does not fit is cut, with one byte kept for
  // the terminator.
  size_t used = strlen(buffer);
  while (*text && used + 1 < size) buffer[used++] = *text++;
  buffer[used] = '\0';
}

void AppendNumber(char* buffer, size_t size, unsigned long long value, int base = 10) {
  char digits[32];
  int n = 0;
  // Digits come out lowest first and are turned round below: 26 in base 16 gives 'a', then '1',
  // and ends as "1a". Testing at the end lets 0 print as "0".
  do {
    const int digit = static_cast<int>(value % static_cast<unsigned>(base));
    digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    value /= static_cast<unsigned>(base);
  } while (value && n < 31);
  char text[34] = {};
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  Append(buffer, size, text);
}

void WriteAll(int fd, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    const ssize_t written = write(fd, text, left);
    // A write may be interrupted or take only part of the text, so it goes on from where it
    // stopped; other errors give up quietly.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  // The name is built from the process id and the time in seconds, as in crash-4321-1000.txt, with
  // no allocation.
  char path[1200] = {};
  Append(path, sizeof path, g_state.folder);
  Append(path, sizeof path, "crash-");
  AppendNumber(path, sizeof path, static_cast<unsigned long long>(getpid()));
  Append(path, sizeof path, "-");
  AppendNumber(path, sizeof path, static_cast<unsigned long long>(time(nullptr)));
  Append(path, sizeof path, ".txt");
  // A new file only (never through a link planted there), readable by the user alone.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    char line[512] = {};
    Append(line, sizeof line, g_state.header);
    Append(line, sizeof line, "\nsignal ");
    AppendNumber(line, sizeof line, static_cast<unsigned long long>(signal));
    Append(line, sizeof line, " (");
    Append(line, sizeof line, sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
    Append(line, sizeof line, ")\naddress 0x");
    AppendNumber(line, sizeof line,
                 reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    Append(line, sizeof line, "\nstack:\n");
    WriteAll(fd, line);
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Writes straight to the file, where backtrace_symbols would allocate memory.
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
  }
  // The default course: the program ends by the same signal (and dumps core where it would).
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  errno = savedErrno;
  // The signal is blocked while its own handler runs, so it takes effect when the handler returns.
  raise(signal);
}

}  // namespace

bool CrashReporter::Install(const std::string& folder, const std::string& application,
                            const std::string& version) {
  if (installed_ || g_state.active) return false;
  std::string where = folder;
  if (where.empty()) return false;
  if (where.back() != '/') where += '/';
  // Leaves room for the terminator, so the folder is not cut when it is copied.
  if (where.size() >= sizeof g_state.folder) return false;
  if (!platform::FileExists(where)) {
    if (!platform::CreateFolderTree(where)) return false;
    // Only a folder made here is closed to other users; an existing one keeps its permissions.
    chmod(where.c_str(), 0700);
  }
  // Append adds to what is there, so text from an earlier Install has to go first.
  g_state = ReporterState{};
  Append(g_state.folder, sizeof g_state.folder, where.c_str());
  Append(g_state.header, sizeof g_state.header, application.c_str());
  Append(g_state.header, sizeof g_state.header, " ");
  Append(g_state.header, sizeof g_state.header, version.c_str());
  // backtrace loads its unwinder on first use: do that now, not inside the handler.
  void* warmUp[2];
  backtrace(warmUp, 2);

  g_state.altStack.ss_sp = g_stack;
  g_state.altStack.ss_size = sizeof g_stack;
  g_state.altStack.ss_flags = 0;
  // The signal stack is set per thread, so this covers the thread that calls Install.
  sigaltstack(&g_state.altStack, &g_state.previousStack);
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK selects the stack set above. SA_RESETHAND restores the default on entry, so the
    // same fault inside the handler ends the program and does not start it again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigaction(kSignals[i], &action, &g_state.previous[i]);
  }
  g_state.active = true;
  installed_ = true;
  return true;
}

void CrashReporter::Uninstall() {
  if (!installed_) return;
  // The handlers go back first, while the stack they use is still in place.
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_state.previous[i], nullptr);
  sigaltstack(&g_state.previousStack, nullptr);
  g_state.active = false;
  installed_ = false;
}

}  // namespace dialer
