// The text records that agents and the dialer exchange in SIP MESSAGE bodies: an agent reports
// its status, hands over a contact to call, schedules a call-back or adds a Do-Not-Call number;
// the dialer tells an agent which contact it distributes or transfers to it. Contact fields are
// written "+|*", tag number, "-", text, and the body ends with "+|*".
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "dialer/foundation/contact_record.h"

namespace foundation {

class CAgentList;
class CallbackStore;
class ContactQueue;
class StringQueue;

// The record prefixes; each counts only at the first character of a body.
struct AgentProtocolMessage {
  static constexpr std::string_view Status = "AGENTSTS=";
  static constexpr std::string_view Call = "TARVIXCALL=";
  static constexpr std::string_view Callback = "TARVIXCBACK=";
  static constexpr std::string_view DoNotCall = "TARVIXDNC=";
  static constexpr std::string_view DistributedCall = "TARVIXACDCALL=";
  static constexpr std::string_view TransferredCall = "TARVIXTFCALL=";
};

// The field tags; 1 to 19 are the contact texts (ContactTextFields' agentTag).
struct AgentProtocolTags {
  static constexpr std::string_view Mark = "+|*";
  static constexpr int Key = 0;  // the CallKey, lower-case hexadecimal
  static constexpr int CallbackTime = 20;
  static constexpr int SetTime = 21;
  static constexpr int Last = 21;
  // "+|*" + tag + "-".
  static std::string Marker(int tag);
};

// The record telling an agent about the contact of a call: "TARVIXACDCALL=" when distributing,
// "TARVIXTFCALL=" when transferring, then tag 0 with the key and every non-empty field.
void BuildAgentCallMessage(std::string& message, const ContactRecord& contact, bool distribute);

// Reads the records agents send and hands them to the main window: contacts through the contact
// queue, Do-Not-Call numbers through the text queue, call-backs into the call-back store, and a
// window message for each. Records are acted on only when their sender is a known agent.
class CAgentMessageHandler {
 public:
  using Notifier = std::function<void(std::uint32_t message)>;
  using Logger = std::function<void(const std::string& line)>;

  CAgentMessageHandler();

  // How a message reaches the main window (the dialer posts it with wParam and lParam 0).
  void SetNotifier(Notifier notifier);
  // Where dropped records are logged; by default standard error.
  void SetLogger(Logger logger);
  // The objects it fills; by default the process's singletons.
  void Bind(CAgentList* agents, ContactQueue* contacts, StringQueue* numbers,
            CallbackStore* callbacks);

  // Handles one MESSAGE body from `sender` (the user part of the sender's address). True for a
  // status report, a queued contact and a stored call-back; false for everything else.
  bool ParseAgentMessage(const std::string& sender, const std::string& body);

 private:
  static ContactRecord ParseContact(std::string_view body, const std::string& sender);
  void Notify(std::uint32_t message);
  void Log(const std::string& line);

  std::mutex mutex_;  // guards the hooks and bound objects
  Notifier notifier_;
  Logger logger_;
  CAgentList* agents_;
  ContactQueue* contacts_;
  StringQueue* numbers_;
  CallbackStore* callbacks_;
};

CAgentMessageHandler* GetAgentMessageHandler();
void DestroyAgentMessageHandler();

// The SIP layer's entry: GetAgentMessageHandler()->ParseAgentMessage(sender, body).
bool ParseAgentMessage(const std::string& sender, const std::string& body);

}  // namespace foundation
