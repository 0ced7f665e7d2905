/*
 * Picks what goes with an error text: a help button if it contains 450001, otherwise a red hint
 * line.
 */
#include "dialer/windows/status_check_text.h"

namespace dialer {

StatusCheckLines LinesForError(const std::string& text) {
  StatusCheckLines lines;
  lines.message = text;
  if (text.find("450001") != std::string::npos) {
    lines.showHelpButton = true;
  } else {
    lines.showRedLine = true;
    lines.redLine = kCheckSipAccountHint;
  }
  return lines;
}

}  // namespace dialer
