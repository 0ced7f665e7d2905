/*
 * Keeps the do-not-call numbers in memory and in the file named by the settings. Loading replaces
 * the list with the file's numbers; adding changes the list and then the file, and the first
 * number added without a configured file starts a new one.
 */
#include "dialer/app/do_not_call_file.h"

#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/utf16_file.h"

namespace dialer {

using namespace ::foundation;

void LoadDoNotCallFile(DncNumberList& list, const DialerSettings& settings) {
  list.Clear();
  list.LoadFile(settings.GetDoNotCallFile());
}

bool AddDoNotCallNumber(DncNumberList& list, DialerSettings& settings, const std::string& number,
                        const std::string& dataFolder, bool (*saveSettings)(), std::string& error) {
  // Memory comes first: the number stays in the list even when writing the file fails and false is
  // returned.
  list.AddNumber(number);
  std::string path = settings.GetDoNotCallFile();
  try {
    // A new list file: an older file of that name is replaced.
    const bool startAnew = path.empty();
    if (startAnew) {
      // The name is appended as it stands, so dataFolder must end with a separator.
      path = dataFolder + "DoNotCall.csv";
      settings.donotcall = true;
      settings.donotcallfile = path;
      if (saveSettings) saveSettings();
    }
    AppendNumberToDncFile(path, number, startAnew);
  } catch (const CFileException& failure) {
    error = failure.what();
    return false;
  }
  return true;
}

}  // namespace dialer
