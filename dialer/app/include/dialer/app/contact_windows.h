// ContactWindows: what the main window's call handling tells the per-call contact windows. The
// windows themselves come later; until then nothing is shown and nothing is asked back, and the
// call handling works the same without them.
#pragma once

#include <string>

#include "dialer/foundation/contact_record.h"

namespace dialer {

// States a contact window shows for its call.
enum ContactCallState : int {
  ContactConnected = 0,
  ContactFinished = 1,
  ContactMachine = 2,
  ContactHuman = 3,
  ContactFailed = 4,
  ContactBusy = 5,
  ContactTransferring = 9,
  ContactDistributing = 10,
  ContactQueued = 11,
  ContactIvr = 12,
  ContactScreening = 13,
  ContactScreenedNoTransfer = 14,
  ContactPlaybackTimeout = 15,
  ContactNoHuman = 16,
};

class ContactWindows {
 public:
  virtual ~ContactWindows() = default;
  virtual void ShowDisposition(foundation::CallKey, int /*code*/, const std::string& /*suffix*/) {}
  virtual void SetDispositionText(foundation::CallKey, const std::string&) {}
  // The disposition the key's window shows; false when the key has no window.
  virtual bool GetDisposition(foundation::CallKey, std::string&) { return false; }
  // The contact of the key's window; false when the key has no window.
  virtual bool GetContact(foundation::CallKey, foundation::ContactRecord&) { return false; }
  virtual void ShowContact(foundation::CallKey, const foundation::ContactRecord&) {}
  virtual void SetCallState(foundation::CallKey, int /*state*/) {}
  // Key 0: every window.
  virtual void SelectGreeting(foundation::CallKey, int /*greeting*/) {}
  virtual void SetRecording(foundation::CallKey) {}
  // Key 0: every window (the single line's recording).
  virtual void SetRecordingFile(foundation::CallKey, const std::string&) {}
  virtual void SetProgress(foundation::CallKey, int /*percent*/) {}
  virtual void SetPlaying(foundation::CallKey, bool) {}
  virtual void DropMessage(foundation::CallKey) {}
  virtual void Remove(foundation::CallKey) {}
};

}  // namespace dialer
