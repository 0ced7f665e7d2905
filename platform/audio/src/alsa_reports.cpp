/*
 * Once the first scope has installed the handler, each ALSA report goes to the innermost scope
 * alive on the reporting thread, or to standard error when that thread has none.
 */
#include "alsa_reports.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform::audio {

namespace {

thread_local QuietAlsaReports* t_scope = nullptr;

void Report(const char* file, int line, const char* function, int error, const char* fmt, ...) {
  // A longer message is cut to 511 characters.
  char text[512];
  va_list arguments;
  va_start(arguments, fmt);
  std::vsnprintf(text, sizeof text, fmt, arguments);
  va_end(arguments);
  std::string report = text;
  if (error != 0) report += std::string(": ") + snd_strerror(error);
  if (t_scope) {
    t_scope->Keep(report);
    return;
  }
  std::fprintf(stderr, "ALSA lib %s:%i:(%s) %s\n", file, line, function, report.c_str());
}

}  // namespace

QuietAlsaReports::QuietAlsaReports() : outer_(t_scope) {
  // The handler is the process's: installed once, never swapped while other threads report.
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&Report); });
  t_scope = this;
}

QuietAlsaReports::~QuietAlsaReports() {
  // Scopes nest: the outer one receives reports again, so they must end in reverse order, on the
  // thread that made them.
  t_scope = outer_;
}

void QuietAlsaReports::Keep(const std::string& report) {
  if (first_.empty()) first_ = report;
}

}  // namespace platform::audio
