// One contact of a campaign or one scheduled call-back, held by value. Every store, list and queue
// of the dialer hands these on; each holder keeps its own copy.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace foundation {

// The identity of a contact row and of its call while the dialer runs.
using CallKey = std::uint32_t;

struct ContactRecord {
  // Texts are UTF-8. The order is the record's own; note that both tables keep `others` before
  // `recfilepath`, the reverse of the order here.
  std::string fname;
  std::string lname;
  std::string phone;
  std::string mobilephone;
  std::string otherphone;
  std::string email;
  std::string website;
  std::string fax;
  std::string company;
  std::string jobtitle;
  std::string street;
  std::string city;
  std::string state;
  std::string country;
  std::string zip;
  std::string note;
  std::string callresult;
  std::string callstart;
  std::string callduration;
  std::string recfilepath;
  std::string others;
  std::string agent;    // the agent who sent the record
  CallKey key = 0;      // campaign: the row's CallKey; call-back: the row's uid
  std::string unID;     // the row's text key exactly as read from the database
  std::string cbTime;   // call-back due time, "%Y-%m-%d %H:%M:%S"
  std::string setTime;  // when the call-back was scheduled, "%Y-%m-%d %H:%M:%S"

  // All texts empty, key 0.
  void Clear();

  // Doubles every single quote in the first 21 texts (fname .. others) of `record`; agent, unID,
  // cbTime and setTime stay as they are. Callers pass their own copy.
  static void EscapeQuotes(ContactRecord& record);

  bool operator==(const ContactRecord&) const = default;
};

// Where each of the 21 contact texts lives outside memory. Empty names and tag -1 mean "not kept
// there". This is the one description of the text columns of the campaign table: its SQL, its
// column order and the stores' bindings are all derived from it
// (dialer/foundation/contact_table.h).
struct ContactFieldInfo {
  std::string ContactRecord::*member;
  const char* name;              // member name, also the column name in `contacts` and `callbacks`
  const char* oldLayoutElement;  // element of the older campaign layout
  int agentTag;                  // tag number in the agent text protocol
  const char* sqlType;           // the column's declared type in `contacts`
  int tableColumn;               // the column's position in `contacts` (0 is the key `unID`)
};

// The 21 texts in record order (fname .. recfilepath, others).
std::span<const ContactFieldInfo> ContactTextFields();

}  // namespace foundation
