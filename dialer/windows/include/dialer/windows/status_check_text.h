// What the telephony engine's error box shows for an error text, decided without a display: the
// error itself, then either the "Get Help" button (for the error 450001, which has its own help
// page) or a red hint to check the SIP account.
#pragma once

#include <string>

namespace dialer {

inline constexpr const char* kCheckSipAccountHint =
    "Please double check your SIP account settings!";
// The help page of the error 450001, under the program's web address.
inline constexpr const char* kError450001HelpPage = "help/sip-error-450001.html";

struct StatusCheckLines {
  std::string message;
  bool showHelpButton = false;
  bool showRedLine = false;
  std::string redLine;
  bool operator==(const StatusCheckLines&) const = default;
};

StatusCheckLines LinesForError(const std::string& text);

}  // namespace dialer
