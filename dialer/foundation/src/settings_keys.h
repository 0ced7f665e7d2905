// The key table of "confserver.xml": every key with its member, default, empty-element rule and
// limits, in the order in which LoadSettings reads the keys.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "dialer/foundation/dialer_settings.h"

namespace foundation {

namespace settings_keys {

// What a read makes of a text key whose element is missing or empty.
enum class EmptyText {
  StayEmpty,    // the member becomes the empty text; the element stays empty
  TakeDefault,  // the construction default is taken and written into the element
  TakeBlank,    // a single blank is taken and written (countrycode)
};

using Member = std::variant<SettingText DialerSettings::*, SettingFlag DialerSettings::*,
                            SettingNumber DialerSettings::*>;

struct Key {
  const char* name;
  Member member;
  int32_t number = 0;            // default of a flag (0/1) or a number
  const char* text = "";         // default of a text
  bool inProgramFolder = false;  // the text default is a file in the program folder
  EmptyText empty = EmptyText::TakeDefault;
  int32_t low = 0, high = 0;  // a number is clamped to low..high when low < high
  bool readFromFile = true;   // false for conntype, which is only written
};

std::span<const Key> AllKeys();

// The construction default of a text key.
std::string DefaultText(const Key& key);

}  // namespace settings_keys

}  // namespace foundation
