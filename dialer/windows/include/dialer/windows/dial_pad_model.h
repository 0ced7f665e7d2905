// What the dial pad decides, without a display: its twelve keys (button, pictures, tone file),
// the display text, and where a pressed key goes: a DTMF digit into the pad's call over SIP, or
// the key's tone file played into the desktop softphone's call.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "dialer/foundation/contact_record.h"

namespace dialer {

struct DialPadKey {
  char key;
  int buttonId;
  unsigned bitmaps[3];   // the key's pictures: mouse over, mouse away, pressed
  const char* toneFile;  // under the program folder
};

// The keys in the order of their buttons' ids: 1 to 9, "*", 0, "#".
const std::array<DialPadKey, 12>& DialPadKeys();
// The key of a button id, null for any other id.
const DialPadKey* DialPadKeyOfButton(int buttonId);

inline constexpr int kConnectionSoftphone = 1;

// Where the pad sends a key; the window binds these to the session controller and the desktop
// softphone's audio sender.
struct DialPadOutputs {
  std::function<void(const std::string& digit, foundation::CallKey key)> sendDtmf;
  std::function<bool(const std::string& toneFile)> playTone;
  std::function<int()> connectionType;  // 2 SIP, 1 the desktop softphone
};

class DialPadModel {
 public:
  // `programFolder` ends with '/'; empty when it could not be found (then no tone plays).
  DialPadModel(DialPadOutputs outputs, std::string programFolder);

  // A key was pressed: its character is appended to the display, then sent.
  void Press(char key);
  void Clear() { m_display.clear(); }
  const std::string& Display() const { return m_display; }

  void SetCallKey(foundation::CallKey key) { m_callKey = key; }
  foundation::CallKey GetCallKey() const { return m_callKey; }

 private:
  DialPadOutputs m_outputs;
  std::string m_programFolder;
  std::string m_display;
  foundation::CallKey m_callKey = 0;
};

}  // namespace dialer
