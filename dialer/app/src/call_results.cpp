/*
 * Puts a call's result, duration or passing status into the grid and names the file its recording
 * goes to. Results and durations reach the grid, the contact list and, while a campaign is open,
 * its database; a passing status touches the grid alone. Rows are looked up by key at the time of
 * writing, so a contact without a row still gets its result saved.
 */
#include "dialer/app/call_results.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>

#include "dialer/app/contact_grid_model.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"

namespace dialer {

using namespace ::foundation;

void CallResultWriter::SetCell(CallKey key, int column, const std::string& text) {
  int row = 0;
  if (grid_.FindRowByKey(key, row) && grid_.SetCellText(row, column, text) && cellChanged_) {
    cellChanged_(row, column);
  }
}

void CallResultWriter::WriteResult(CallKey key, const std::string& text) {
  SetCell(key, grid_.DispositionColumn(), text);
  contacts_.SetCallResult(key, text);
  if (store_.HasCampaign()) store_.SetCallResult(key, text);
}

void CallResultWriter::WriteDuration(CallKey key, const std::string& duration) {
  contacts_.SetCallDuration(key, duration);
  if (store_.HasCampaign()) store_.SetCallDuration(key, duration);
  SetCell(key, grid_.DurationColumn(), duration);
}

void CallResultWriter::ShowStatus(CallKey key, const std::string& text) {
  int row = 0;
  if (grid_.FindRowByKey(key, row) && grid_.ShowPassingStatus(key, text) && cellChanged_) {
    cellChanged_(row, grid_.DispositionColumn());
  }
}

std::string CallResultWriter::CellResult(CallKey key) const {
  std::string text;
  grid_.GetTextByKey(key, grid_.DispositionColumn(), text);
  return text;
}

// Negative seconds count as zero; 3725 gives 01:02:05.
std::string FormatCallDuration(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld",
                static_cast<long long>((seconds / 3600) % 24),
                static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
  return text;
}

// "12:3/4" becomes "12 3_4". The bytes are read as unsigned because isalnum is undefined for the
// negative values a signed char would give above 127.
std::string RecordingNamer::SafeNumber(const std::string& number) {
  std::string safe;
  for (unsigned char c : number) {
    if (c == ':') {
      safe += ' ';
    } else if (std::isalnum(c) || c == '+' || c == '-' || c == '#' || c == '*') {
      safe += static_cast<char>(c);
    } else {
      safe += '_';
    }
  }
  return safe;
}

std::string RecordingNamer::PathFor(const std::string& folder, const std::string& number,
                                    std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::ostringstream stamp;
  stamp.imbue(std::locale::classic());
  stamp << std::put_time(&local, "%m-%d-%Y_%H-%M-%S");
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  base += SafeNumber(number) + "_" + stamp.str();
  std::string path = base + ".wav";
  std::error_code ignored;
  // handedOut_ covers names whose files are not on disk yet, so a second call to one number in the
  // same second gets "-2.wav". A lookup that fails counts as no file, which lets the loop end.
  for (int n = 2; handedOut_.count(path) || std::filesystem::exists(path, ignored); ++n) {
    path = base + "-" + std::to_string(n) + ".wav";
  }
  handedOut_.insert(path);
  return path;
}

}  // namespace dialer
