#include "ui/toolkit_problems.h"

#include "toolkit_log_watch.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/string.h>

#include <dlfcn.h>
#include <sys/types.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace ui {

namespace {

std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

using TextCall = std::function<void(const std::string&)>;

TextCall& ProblemLog() {
  static TextCall log;
  return log;
}

TextCall& MessageWatch() {
  static TextCall watch;
  return watch;
}

// Calls the problem log or the watch, taken under the lock, outside it.
void Hand(TextCall& (*which)(), const std::string& text) {
  TextCall call;
  {
    std::lock_guard hold(LogLock());
    call = which();
  }
  if (call) call(text);
}

void HandToLog(const std::string& text) {
  Hand(&ProblemLog, text);
}

void HandToWatch(const std::string& line) {
  Hand(&MessageWatch, line);
}

void OnAssertionFailed(const wxString& file, int line, const wxString& function,
                       const wxString& condition, const wxString& message) {
  std::string text = file.utf8_string() + "(" + std::to_string(line) + "): assertion failed in " +
                     function.utf8_string() + "(): " + condition.utf8_string();
  if (!message.empty()) text += ": " + message.utf8_string();
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  HandToLog(text);
  HandToWatch(text);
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
constexpr int kLevelWarning = 1 << 4;   // G_LOG_LEVEL_WARNING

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
// This tells it from the same message of a control given less room than it needs: it comes
// while a top-level window that is not mapped has that placeholder size. It is kept out of the
// problem log, and the message written gets kPlaceholderNote at its end, by which the tests'
// rule passes it over (test_support/toolkit_complaints.h).
constexpr const char* kPlaceholderNote =
    " (a window laid out at its placeholder size before its first show)";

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

// GLib's names of its levels, as its messages on standard error show them.
const char* LevelName(int level) {
  if (level & (1 << 2)) return "ERROR";
  if (level & kLevelCritical) return "CRITICAL";
  if (level & kLevelWarning) return "WARNING";
  return "Message";
}

int WriteLogMessage(int level, const LogField* fields, size_t count, void* data) {
  std::string message = FieldText(fields, count, "MESSAGE");
  const std::string domain = FieldText(fields, count, "GLIB_DOMAIN");
  std::vector<LogField> noted;
  if ((level & kLevelCritical) && PlaceholderFirstShow(message)) {
    message += kPlaceholderNote;
    noted.assign(fields, fields + count);
    for (LogField& field : noted)
      if (std::string(field.key) == "MESSAGE") field = {field.key, message.c_str(), -1};
    fields = noted.data();
  } else if (level & kLevelCritical) {
    HandToLog((domain.empty() ? std::string() : domain + "-") + "CRITICAL **: " + message);
  }
  // GLib's informational and debug messages are written only on request: not handed on.
  constexpr int kLevelInfoOrDebug = (1 << 6) | (1 << 7);
  if (!(level & kLevelInfoOrDebug))
    HandToWatch((domain.empty() ? std::string("** ") : domain + "-") + LevelName(level) +
                " **: " + message);
  return DefaultWriter()(level, fields, count, data);  // written to standard error as before
}

void WatchLogMessages() {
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
  WatchLogMessages();
}

void SetProblemLog(std::function<void(const std::string& text)> log) {
  std::lock_guard hold(LogLock());
  ProblemLog() = std::move(log);
}

void WatchToolkitMessages(std::function<void(const std::string& line)> watch) {
  std::lock_guard hold(LogLock());
  MessageWatch() = std::move(watch);
}

namespace detail {

namespace {

// In front of wx's own log target: each message goes there as before, and then to the watch as
// the line wx writes for it. It owns the target it stands in front of, as wx owns it.
class WatchingLog : public wxLog {
 public:
  explicit WatchingLog(wxLog* previous) : m_previous(previous) {}
  ~WatchingLog() override { delete m_previous; }
  void Flush() override {
    if (m_previous) m_previous->Flush();
  }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message,
                   const wxLogRecordInfo& info) override {
    if (m_previous) m_previous->LogRecord(level, message, info);
    const char* prefix = level == wxLOG_Debug     ? "Debug: "
                         : level == wxLOG_Trace   ? "Trace: "
                         : level == wxLOG_Warning ? "Warning: "
                         : level <= wxLOG_Error   ? "Error: "
                                                  : "";
    HandToWatch(prefix + message.utf8_string());
  }

 private:
  wxLog* m_previous;
};

}  // namespace

void WatchToolkitLog() {
  {
    std::lock_guard hold(LogLock());
    if (!MessageWatch()) return;
  }
  wxLog* previous = wxLog::GetActiveTarget();
  wxLog::SetActiveTarget(new WatchingLog(previous));
}

}  // namespace detail

}  // namespace ui
