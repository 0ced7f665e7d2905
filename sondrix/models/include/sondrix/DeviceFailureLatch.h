// Whether a failure of the sound device is worth a message box. Without a working device every
// step that hands the player a wave (opening, each edit, undo, save) fails the same way; the
// person is told once, and again only when something that could mend it changed: the device
// chosen, the player's options or the devices the system lists, or when they press Play.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sondrix {

class CDeviceFailureLatch {
 public:
  // What a failure happened with.
  struct Setting {
    std::string device;                // the chosen device id (empty: the default)
    int bufferMs = 0;                  // the player's buffer option
    std::vector<std::string> devices;  // the ids of the devices the system lists
    bool operator==(const Setting&) const = default;
  };

  // A failure under `now`: true when it is to be shown, that is when none was shown since the
  // last Rearm or the last one was shown under another setting.
  bool ShouldReport(const Setting& now);
  // The next failure is shown whatever the setting (the person asked for sound again).
  void Rearm() { m_shown.reset(); }

 private:
  std::optional<Setting> m_shown;
};

}  // namespace sondrix
