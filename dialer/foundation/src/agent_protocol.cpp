/*
 * Turns contacts into tagged text for agents and acts on the text agents send back. A message
 * starts with its kind, followed for contacts by tagged fields, which the same tag lookup maps to
 * record members in both directions. ParseAgentMessage checks that the sender is a listed agent,
 * then updates the status, queues a contact or number, or stores a call-back. After a status
 * change or a queued item it notifies through a replaceable callback, which runs outside the
 * handler's lock.
 */
#include "dialer/foundation/agent_protocol.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/callback_store.h"
#include "dialer/foundation/locked_queues.h"
#include "dialer/foundation/window_messages.h"
#include "singleton_holder.h"

namespace foundation {

namespace {

SingletonHolder<CAgentMessageHandler> gHandler;

// The member carried under a tag 1..21; null for tags nothing is carried under.
std::string* TaggedMember(ContactRecord& record, int tag) {
  if (tag == AgentProtocolTags::CallbackTime) return &record.cbTime;
  if (tag == AgentProtocolTags::SetTime) return &record.setTime;
  for (const auto& field : ContactTextFields())
    if (field.agentTag == tag) return &(record.*field.member);
  return nullptr;
}

// The cast lets both overloads share one lookup; the result is const again, so the record is not
// changed through it.
const std::string* TaggedMember(const ContactRecord& record, int tag) {
  return TaggedMember(const_cast<ContactRecord&>(record), tag);
}

// The text after a tag's marker up to the next "+|*"; empty without that closing mark.
std::string TaggedText(std::string_view body, int tag, bool* present = nullptr) {
  // The marker ends in "-", so tag 1 does not match inside the marker of tag 12. In
  // "+|*1-Ann+|*2-Lee+|*" tag 1 gives "Ann". A value that itself contains "+|*" would be cut
  // there.
  std::string marker = AgentProtocolTags::Marker(tag);
  size_t at = body.find(marker);
  if (present) *present = at != std::string_view::npos;
  if (at == std::string_view::npos) return {};
  size_t from = at + marker.size();
  size_t end = body.find(AgentProtocolTags::Mark, from);
  if (end == std::string_view::npos) return {};
  return std::string(body.substr(from, end - from));
}

}  // namespace

std::string AgentProtocolTags::Marker(int tag) {
  return std::string(Mark) + std::to_string(tag) + "-";
}

// Empty fields are left out. A key of 255 travels as "ff", which ParseContact reads back in base
// 16.
void BuildAgentCallMessage(std::string& message, const ContactRecord& contact, bool distribute) {
  message =
      distribute ? AgentProtocolMessage::DistributedCall : AgentProtocolMessage::TransferredCall;
  char key[16];
  std::snprintf(key, sizeof key, "%x", static_cast<unsigned>(contact.key));
  message += AgentProtocolTags::Marker(AgentProtocolTags::Key) + key;
  for (int tag = 1; tag <= AgentProtocolTags::Last; ++tag) {
    const std::string* text = TaggedMember(contact, tag);
    if (text != nullptr && !text->empty()) message += AgentProtocolTags::Marker(tag) + *text;
  }
  // The closing mark ends the last field; without it TaggedText would read that field as empty.
  message += AgentProtocolTags::Mark;
}

CAgentMessageHandler* GetAgentMessageHandler() {
  return gHandler.Get();
}
void DestroyAgentMessageHandler() {
  gHandler.Destroy();
}

bool ParseAgentMessage(const std::string& sender, const std::string& body) {
  return GetAgentMessageHandler()->ParseAgentMessage(sender, body);
}

CAgentMessageHandler::CAgentMessageHandler()
    : agents_(GetAgentList()),
      contacts_(GetContactQueue()),
      numbers_(GetStringQueue()),
      callbacks_(GetCallbackStore()) {}

void CAgentMessageHandler::SetNotifier(Notifier notifier) {
  std::lock_guard lock(mutex_);
  notifier_ = std::move(notifier);
}

void CAgentMessageHandler::SetLogger(Logger logger) {
  std::lock_guard lock(mutex_);
  logger_ = std::move(logger);
}

// The pointers are swapped together under the lock but not owned: the objects must outlive their
// use here, including by a message already being handled.
void CAgentMessageHandler::Bind(CAgentList* agents, ContactQueue* contacts, StringQueue* numbers,
                                CallbackStore* callbacks) {
  std::lock_guard lock(mutex_);
  agents_ = agents;
  contacts_ = contacts;
  numbers_ = numbers;
  callbacks_ = callbacks;
}

// The callback is copied under the lock and called after it is released, so it may call
// SetNotifier or Bind itself without blocking on this lock.
void CAgentMessageHandler::Notify(std::uint32_t message) {
  Notifier notifier;
  {
    std::lock_guard lock(mutex_);
    notifier = notifier_;
  }
  if (notifier) notifier(message);
}

void CAgentMessageHandler::Log(const std::string& line) {
  Logger logger;
  {
    std::lock_guard lock(mutex_);
    logger = logger_;
  }
  if (logger)
    logger(line);
  else
    std::cerr << line << '\n';
}

ContactRecord CAgentMessageHandler::ParseContact(std::string_view body, const std::string& sender) {
  ContactRecord record;
  std::string key = TaggedText(body, AgentProtocolTags::Key);
  // A missing or unreadable key gives 0.
  record.key = static_cast<CallKey>(std::strtoul(key.c_str(), nullptr, 16));
  for (int tag = 1; tag <= AgentProtocolTags::Last; ++tag) {
    bool present = false;
    std::string text = TaggedText(body, tag, &present);
    if (present) *TaggedMember(record, tag) = text;
  }
  // Set after the tagged fields, so the agent is the sender whatever the body carries.
  record.agent = sender;
  return record;
}

bool CAgentMessageHandler::ParseAgentMessage(const std::string& sender, const std::string& body) {
  std::string_view view(body);
  CAgentList* agents;
  ContactQueue* contacts;
  StringQueue* numbers;
  CallbackStore* callbacks;
  {
    // One snapshot serves the whole message, so a Bind in between cannot mix old and new lists.
    std::lock_guard lock(mutex_);
    agents = agents_;
    contacts = contacts_;
    numbers = numbers_;
    callbacks = callbacks_;
  }
  // Without an agent list no sender counts as known, and the kinds handled below are dropped.
  const bool known = agents != nullptr && agents->Exists(sender);
  auto drop = [&](std::string_view kind) {
    Log("Dropped " + std::string(kind) + " record from \"" + sender + "\", who is not an agent");
    return false;
  };

  if (view.starts_with(AgentProtocolMessage::Status)) {
    if (!known) return drop("AGENTSTS=");
    // The value after the first "=": blanks, a sign and digits as the C library reads them.
    long value = std::strtol(body.c_str() + body.find('=') + 1, nullptr, 10);
    // Where long has 64 bits, 3000000000 becomes 2147483647 here instead of wrapping in the cast.
    // Text without digits has already given 0.
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    agents->SetStatus(sender, static_cast<std::int32_t>(value));
    Notify(WM_AGENT_STATUS_CHANGED);
    return true;
  }
  if (view.starts_with(AgentProtocolMessage::Call)) {
    if (!known) return drop("TARVIXCALL=");
    if (view.find(AgentProtocolTags::Marker(AgentProtocolTags::Key)) == std::string_view::npos)
      return false;
    // Pushed before the notification, so the contact is already queued when the receiver reacts.
    contacts->Push(ParseContact(view, sender));
    Notify(WM_AGENT_CONTACT_QUEUED);
    return true;
  }
  if (view.starts_with(AgentProtocolMessage::Callback)) {
    if (!known) return drop("TARVIXCBACK=");
    if (view.find(AgentProtocolTags::Marker(AgentProtocolTags::Key)) == std::string_view::npos)
      return false;
    ContactRecord record = ParseContact(view, sender);
    // The time text is checked before the store is touched; a bad one is logged with its value.
    if (callbacks == nullptr || !CallbackStore::IsTimeText(record.cbTime)) {
      Log("Dropped TARVIXCBACK= record from \"" + sender + "\": the call-back time \"" +
          record.cbTime + "\" is not YYYY-MM-DD hh:mm:ss");
      return false;
    }
    return callbacks->InsertWithTimeText(record);
  }
  if (view.starts_with(AgentProtocolMessage::DoNotCall)) {
    if (!known) return drop("TARVIXDNC=");
    numbers->Push(body.substr(body.find('=') + 1));
    Notify(WM_AGENT_DNC_QUEUED);
    return false;
  }
  return false;
}

}  // namespace foundation
