#include "ui/toolkit_problems.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <dlfcn.h>
#include <sys/types.h>

#include <cstdio>
#include <mutex>

namespace ui {

namespace {

std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

std::function<void(const std::string&)>& ProblemLog() {
  static std::function<void(const std::string&)> log;
  return log;
}

void HandToLog(const std::string& text) {
  std::function<void(const std::string&)> log;
  {
    std::lock_guard hold(LogLock());
    log = ProblemLog();
  }
  if (log) log(text);
}

void OnAssertionFailed(const wxString& file, int line, const wxString& function,
                       const wxString& condition, const wxString& message) {
  std::string text = file.utf8_string() + "(" + std::to_string(line) + "): assertion failed in " +
                     function.utf8_string() + "(): " + condition.utf8_string();
  if (!message.empty()) text += ": " + message.utf8_string();
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  HandToLog(text);
}

// GLib's structured logging, looked up in the library wx has loaded (its headers are not
// installed here): a log writer sees every message GLib, GDK and GTK log.
struct LogField {
  const char* key;
  const void* value;
  ssize_t length;  // -1: a string ended by NUL
};
using LogWriter = int (*)(int level, const LogField* fields, size_t count, void* data);
using SetLogWriter = void (*)(LogWriter writer, void* data, void (*freeData)(void*));
constexpr int kLevelCritical = 1 << 3;  // G_LOG_LEVEL_CRITICAL

LogWriter DefaultWriter() {
  static const auto writer =
      reinterpret_cast<LogWriter>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
  return writer;
}

std::string FieldText(const LogField* fields, size_t count, const char* key) {
  for (size_t i = 0; i < count; ++i) {
    if (std::string(fields[i].key) != key || !fields[i].value) continue;
    const char* value = static_cast<const char*>(fields[i].value);
    return fields[i].length < 0 ? std::string(value)
                                : std::string(value, static_cast<size_t>(fields[i].length));
  }
  return {};
}

// A critical message the toolkit gives for a top-level window the kit does not watch (it keeps
// its own windows from it: ui::toolkit::IgnoreSizeReportsBeforeFirstShow). wx 3.2 shows a top-level
// window first under a window manager that tells frame sizes only after realizing it at a
// placeholder size of 2 x 1 pixels, which openbox reports back; laid out at that size, a menu bar
// (its items side by side) cannot be given less than their width, so GTK says, once per frame:
//   gtk_distribute_natural_allocation: assertion 'extra_space >= 0' failed
// It is passed over only while a top-level window that is not mapped has that placeholder size;
// the same message from a control given less room than it needs still counts.
bool PlaceholderFirstShow(const std::string& message) {
  if (message != "gtk_distribute_natural_allocation: assertion 'extra_space >= 0' failed")
    return false;
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  static const auto toplevels =
      reinterpret_cast<List* (*)()>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
  static const auto freeList =
      reinterpret_cast<void (*)(List*)>(dlsym(RTLD_DEFAULT, "g_list_free"));
  static const auto width =
      reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
  static const auto height =
      reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
  static const auto mapped =
      reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
  if (!toplevels || !freeList || !width || !height || !mapped) return false;
  List* windows = toplevels();
  bool found = false;
  for (List* window = windows; window && !found; window = window->next)
    found = !mapped(window->data) && width(window->data) == 2 && height(window->data) == 1;
  freeList(windows);
  return found;
}

int WriteLogMessage(int level, const LogField* fields, size_t count, void* data) {
  if (level & kLevelCritical) {
    const std::string message = FieldText(fields, count, "MESSAGE");
    const std::string domain = FieldText(fields, count, "GLIB_DOMAIN");
    if (!PlaceholderFirstShow(message))
      HandToLog((domain.empty() ? std::string() : domain + "-") + "CRITICAL **: " + message);
  }
  return DefaultWriter()(level, fields, count, data);  // written to standard error as before
}

void WatchCriticalMessages() {
  // GLib takes one log writer per process, and ends a program that sets a second one.
  static const bool watching = [] {
    const auto setWriter =
        reinterpret_cast<SetLogWriter>(dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
    if (!setWriter || !DefaultWriter()) return false;
    setWriter(&WriteLogMessage, nullptr, nullptr);
    return true;
  }();
  (void)watching;
}

}  // namespace

void ReportToolkitProblems() {
  wxSetAssertHandler(&OnAssertionFailed);
  WatchCriticalMessages();
}

void SetProblemLog(std::function<void(const std::string& text)> log) {
  std::lock_guard hold(LogLock());
  ProblemLog() = std::move(log);
}

}  // namespace ui
