/*
 * Formats log lines, picks the folder for them and keeps the logging switches. A line is formatted
 * before the lock is taken; under the lock the folder is chosen afresh, the line is appended and,
 * if that fails, tried once more in the per-user folder. The switches are atomics read without the
 * lock, while the folder override is guarded by it.
 */
#include "log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "runtime_library.h"

namespace voxtrel {

namespace {

constexpr const char* kLogName = "Voxtrel.log";

std::atomic<bool> g_logEnabled{true};
std::atomic<bool> g_logTranscripts{false};

std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

std::string& FolderOverride() {
  static std::string folder;  // guarded by LogLock
  return folder;
}

// Lowers only the first text, so `b` must be given in lower case. The last comparison holds only
// when both end together, so "offline" does not equal "off".
bool EqualsNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
    if (x != *b) return false;
  }
  return *a == *b;
}

// The per-user data folder (XDG data home) followed by "Tarvix/", created owner-only.
std::string UserDataFolder() {
  std::string base;
  // A relative XDG_DATA_HOME is passed over and HOME is tried instead.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  if (base.back() != '/') base.push_back('/');
  std::string folder = base + "Tarvix/";
  // Results are ignored: mkdir fails when the folder already exists, and a real failure shows when
  // the file is opened. It makes one level only, so the parent of `base` must exist.
  mkdir(base.c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  return folder;
}

// The folder the log goes to first: the override, else the program folder when writable,
// else the per-user data folder (caller holds the log lock).
std::string FirstFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  const std::string program = ProgramFolder();
  // access only asks; the later open can still fail, which is what FallbackFolder is for.
  if (!program.empty() && access(program.c_str(), W_OK) == 0) return program;
  return UserDataFolder();
}

// Where to try next when writing in `folder` failed; empty when there is nowhere else.
std::string FallbackFolder(const std::string& folder) {
  // An override gets no second try, so a test's lines cannot end up in the user's own log.
  if (!FolderOverride().empty()) return {};
  const std::string user = UserDataFolder();
  return user != folder ? user : std::string();
}

// `folder` must not be empty, since back() is undefined on an empty string; callers check first.
std::string LogPathIn(std::string folder) {
  if (folder.back() != '/') folder.push_back('/');
  return folder + kLogName;
}

// Appends without following a link at the file name, owner-only when created, and only to
// a regular file (never blocks on a pipe planted under the name).
bool AppendLine(const std::string& path, const std::string& line) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // A short write counts as a failure, and the caller may then write the full line to the fallback
  // folder.
  if (ok) ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  return ok;
}

}  // namespace

bool LogEnabled() {
  return g_logEnabled.load();
}
void SetLogEnabled(bool enabled) {
  g_logEnabled.store(enabled);
}

// Unset means on, and so does other text, the empty string included.
bool LogSwitchFromText(const char* value) {
  if (value == nullptr) return true;
  return !(EqualsNoCase(value, "0") || EqualsNoCase(value, "false") || EqualsNoCase(value, "off"));
}

bool LogTranscripts() {
  return g_logTranscripts.load();
}
void SetLogTranscripts(bool enabled) {
  g_logTranscripts.store(enabled);
}

bool LogTranscriptsFromText(const char* value) {
  return value != nullptr && EqualsNoCase(value, "verbose");
}

// Gives the first choice without trying to write there, so a line whose write fails can still go
// to the fallback folder.
std::string LogFilePath() {
  std::lock_guard<std::mutex> hold(LogLock());
  const std::string folder = FirstFolder();
  return folder.empty() ? std::string() : LogPathIn(folder);
}

void SetLogFolderOverride(const std::string& folder) {
  std::lock_guard<std::mutex> hold(LogLock());
  FolderOverride() = folder;
}

void WriteLogLine(const char* format, ...) {
  if (!LogEnabled() || format == nullptr) return;

  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const int millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  // localtime_r fills this local struct, so threads that log at once do not share a buffer.
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                local.tm_sec, millis);

  va_list args;
  va_start(args, format);
  // A va_list cannot be walked twice, so the measuring pass uses a copy and the writing pass the
  // original.
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A format error gives a negative size; the line then holds only the time stamp.
  std::string message(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  // The extra byte is for the NUL, which lands on the string's own terminator.
  if (size > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);

  const std::string line = stamp + message + "\n";
  std::lock_guard<std::mutex> hold(LogLock());
  const std::string folder = FirstFolder();
  if (folder.empty() || AppendLine(LogPathIn(folder), line)) return;
  const std::string fallback = FallbackFolder(folder);
  if (!fallback.empty()) AppendLine(LogPathIn(fallback), line);
}

}  // namespace voxtrel
