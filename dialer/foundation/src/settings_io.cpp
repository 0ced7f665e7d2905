// LoadSettings and SaveSettings: "confserver.xml" <-> DialerSettings and the three lists the file
// carries ("disposition", "greetinglist", "transferlist").
#include <algorithm>
#include <string>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "settings_keys.h"

namespace foundation {

namespace {

using settings_keys::EmptyText;
using settings_keys::Key;

void ReadKey(XmlDocument& document, XmlElement conf, const Key& key, DialerSettings& settings) {
  XmlElement element = document.GetChild(conf, key.name);
  if (auto text = std::get_if<SettingText DialerSettings::*>(&key.member)) {
    switch (key.empty) {
      case EmptyText::StayEmpty: settings.*(*text) = document.GetText(element); break;
      case EmptyText::TakeDefault:
        settings.*(*text) = document.GetText(element, settings_keys::DefaultText(key));
        break;
      case EmptyText::TakeBlank: settings.*(*text) = document.GetText(element, " "); break;
    }
  } else if (auto flag = std::get_if<SettingFlag DialerSettings::*>(&key.member)) {
    settings.*(*flag) = document.GetBool(element, key.number != 0);
  } else if (auto number = std::get_if<SettingNumber DialerSettings::*>(&key.member)) {
    int32_t value = document.GetInt(element, key.number);
    // Out-of-range values are corrected in memory only; the element keeps the file's text.
    if (key.low < key.high) value = std::clamp(value, key.low, key.high);
    settings.*(*number) = value;
  }
}

void WriteKey(XmlDocument& document, XmlElement conf, const Key& key,
              const DialerSettings& settings) {
  XmlElement element = document.GetChild(conf, key.name);
  if (auto text = std::get_if<SettingText DialerSettings::*>(&key.member))
    document.SetText(element, (settings.*(*text)).Get());
  else if (auto flag = std::get_if<SettingFlag DialerSettings::*>(&key.member))
    document.SetBool(element, (settings.*(*flag)).load());
  else if (auto number = std::get_if<SettingNumber DialerSettings::*>(&key.member))
    document.SetInt(element, (settings.*(*number)).load());
}

// The entries of a list element are its child elements in document order, whatever their names.
// Text or comment nodes between them are not entries.
template <class Visit>
void ForEachEntry(XmlDocument& document, XmlElement list, Visit&& visit) {
  XmlNodeList nodes = document.GetChildNodes(list);
  for (int i = 0; i < nodes.GetLength(); ++i) {
    XmlElement entry = nodes.GetItem(i);
    if (entry.IsElement()) visit(entry);
  }
}

void LoadLists(XmlDocument& document, XmlElement conf) {
  // Built-ins first, so a stored entry with a built-in code never replaces the built-in texts;
  // of two stored entries with the same code the first wins.
  DispositionList* dispositions = GetDispositionList();
  dispositions->AddBuiltIns();
  ForEachEntry(document, document.GetChild(conf, "disposition"), [&](XmlElement entry) {
    int32_t code = document.GetInt(document.GetChild(entry, "status"), 0);
    std::string title = document.GetText(document.GetChild(entry, "sfield"));
    std::string description = document.GetText(document.GetChild(entry, "sdesc"));
    dispositions->AddIfCodeAbsent(code, title, description);
  });

  GreetingFileList* greetings = GetGreetingFileList();
  ForEachEntry(document, document.GetChild(conf, "greetinglist"), [&](XmlElement entry) {
    std::string description = document.GetText(document.GetChild(entry, "fdesc"));
    std::string path = document.GetText(document.GetChild(entry, "fpath"));
    greetings->Add(description, path);
  });

  TransferRuleList* rules = GetTransferRuleList();
  ForEachEntry(document, document.GetChild(conf, "transferlist"), [&](XmlElement entry) {
    std::string key = document.GetText(document.GetChild(entry, "key"));
    std::string agents = document.GetText(document.GetChild(entry, "agents"));
    rules->Add(key, agents);
  });
}

// Rewrites a list element from scratch. A list that is empty now is saved empty, so entries the
// user deleted do not come back at the next start.
template <class WriteItem>
void WriteList(XmlDocument& document, XmlElement conf, const char* name, int count,
               WriteItem&& write) {
  XmlElement list = document.GetChild(conf, name);
  document.RemoveChildElements(list);
  for (int i = 0; i < count; ++i) write(document.GetChild(list, "item" + std::to_string(i)), i);
}

void SaveLists(XmlDocument& document, XmlElement conf) {
  DispositionList* dispositions = GetDispositionList();
  WriteList(document, conf, "disposition", dispositions->GetCount(), [&](XmlElement item, int i) {
    DispositionEntry entry;
    if (!dispositions->GetAt(i, entry)) return;
    document.SetInt(document.GetChild(item, "status"), entry.code);
    document.SetText(document.GetChild(item, "sfield"), entry.title);
    document.SetText(document.GetChild(item, "sdesc"), entry.description);
  });

  GreetingFileList* greetings = GetGreetingFileList();
  WriteList(document, conf, "greetinglist", greetings->Count(), [&](XmlElement item, int i) {
    GreetingFileEntry entry;
    if (!greetings->GetAt(i, entry)) return;
    document.SetText(document.GetChild(item, "fdesc"), entry.description);
    document.SetText(document.GetChild(item, "fpath"), entry.path);
  });

  TransferRuleList* rules = GetTransferRuleList();
  WriteList(document, conf, "transferlist", rules->Count(), [&](XmlElement item, int i) {
    TransferRule entry;
    if (!rules->GetAt(i, entry)) return;
    document.SetText(document.GetChild(item, "key"), entry.key);
    document.SetText(document.GetChild(item, "agents"), entry.agents);
  });
}

}  // namespace

void LoadSettings() {
  DialerSettings& settings = *GetSettings();
  std::lock_guard<std::mutex> hold(settings.m_lock);
  XmlDocument& document = settings.m_document;
  try {
    XmlElement conf = document.GetChild(document.GetRoot(), "conf");
    for (const Key& key : settings_keys::AllKeys()) {
      if (!key.readFromFile) continue;  // conntype is written only
      ReadKey(document, conf, key, settings);
      if (std::string_view(key.name) == "vxmoonshinemodel" && settings.vxlanguage.empty())
        settings.vxlanguage = "en";
    }
    LoadLists(document, conf);
  } catch (const XmlError&) {
    // No document: members read so far keep their new values, the others their old ones.
  }
}

bool SaveSettings() {
  DialerSettings& settings = *GetSettings();
  std::lock_guard<std::mutex> hold(settings.m_lock);
  XmlDocument& document = settings.m_document;
  try {
    XmlElement conf = document.GetChild(document.GetRoot(), "conf");
    for (const Key& key : settings_keys::AllKeys()) WriteKey(document, conf, key, settings);
    SaveLists(document, conf);
    return document.Save(settings.m_path);
  } catch (const XmlError&) {
    return false;  // the file on disk stays as it was
  }
}

}  // namespace foundation
