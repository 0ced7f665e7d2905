/*
 * Keeps import settings in memory and copies them to and from the "conf" element of an XML file.
 * The setters and getters touch only the members; the file is read or written only by the load,
 * read and save methods, which use the path last given to SetPath, so that call comes first. One
 * mutex guards the members and the shared XML document, and is held through the file work too, so
 * a getter can wait for a load or save to end.
 */
#include "dialer/foundation/import_settings.h"

#include <cctype>
#include <cstdint>

#include "singleton_holder.h"

namespace foundation {

namespace {

SingletonHolder<ImportSettings> g_instance;

}  // namespace

ImportSettings::ImportSettings() = default;

void ImportSettings::SetPath(const std::string& path) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_path = path;
}

// Kept as signed decimal text, the form the PARENTWND element takes: 0xFFFFFFFE is stored as "-2",
// and GetParentWindow turns it back into 0xFFFFFFFE.
void ImportSettings::SetParentWindow(uint32_t window) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_parentWindow = std::to_string(static_cast<int32_t>(window));
}

// Reads the file again and replaces PARENTWND alone, so values set in memory but not yet saved
// stay out of the file. Save writes all six.
bool ImportSettings::SaveParentWindow() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_document.Load(m_path)) {
    m_document.Release();
    return false;
  }
  // Stays false when an XmlError cuts the block short, so the caller learns of the failure without
  // an exception.
  bool saved = false;
  try {
    XmlElement conf = m_document.GetChild(m_document.GetRoot(), "conf");
    m_document.SetText(m_document.GetChild(conf, "PARENTWND"), m_parentWindow);
    saved = m_document.Save(m_path);
  } catch (const XmlError&) {
  }
  m_document.Release();
  return saved;
}

// Refreshes the campaign path alone; the other members keep their values, even unsaved ones. If
// the load fails or an XmlError is thrown, the old path stays.
void ImportSettings::ReadCampaign() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_document.Load(m_path)) {
    m_document.Release();
    return;
  }
  try {
    XmlElement conf = m_document.GetChild(m_document.GetRoot(), "conf");
    m_campaignPath = m_document.GetText(m_document.GetChild(conf, "CAMP"));
  } catch (const XmlError&) {
  }
  m_document.Release();
}

std::string ImportSettings::GetCampaignPath() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_campaignPath;
}

// A failed load leaves every setting as it was. The members are assigned in turn, so an XmlError
// part way keeps those already read and leaves the later ones unchanged.
void ImportSettings::Load() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_document.Load(m_path)) {
    m_document.Release();
    return;
  }
  try {
    XmlElement conf = m_document.GetChild(m_document.GetRoot(), "conf");
    m_parentWindow = m_document.GetText(m_document.GetChild(conf, "PARENTWND"));
    m_host = m_document.GetText(m_document.GetChild(conf, "HOST"), "localhost");
    m_database = m_document.GetText(m_document.GetChild(conf, "DB"));
    m_user = m_document.GetText(m_document.GetChild(conf, "USER"));
    m_password = m_document.GetText(m_document.GetChild(conf, "PSD"));
    m_campaignPath = m_document.GetText(m_document.GetChild(conf, "CAMP"));
  } catch (const XmlError&) {
  }
  m_document.Release();
}

// The file must load before it can be written: the six values are put into the document just read,
// and a failed load returns false with nothing saved.
bool ImportSettings::Save() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_document.Load(m_path)) {
    m_document.Release();
    return false;
  }
  bool saved = false;
  try {
    XmlElement conf = m_document.GetChild(m_document.GetRoot(), "conf");
    m_document.SetText(m_document.GetChild(conf, "PARENTWND"), m_parentWindow);
    m_document.SetText(m_document.GetChild(conf, "HOST"), m_host);
    m_document.SetText(m_document.GetChild(conf, "DB"), m_database);
    m_document.SetText(m_document.GetChild(conf, "USER"), m_user);
    m_document.SetText(m_document.GetChild(conf, "PSD"), m_password);
    m_document.SetText(m_document.GetChild(conf, "CAMP"), m_campaignPath);
    saved = m_document.Save(m_path);
  } catch (const XmlError&) {
  }
  m_document.Release();
  return saved;
}

std::string ImportSettings::GetHost() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_host;
}

void ImportSettings::SetHost(const std::string& host) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_host = host;
}

std::string ImportSettings::GetDatabase() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_database;
}

void ImportSettings::SetDatabase(const std::string& database) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_database = database;
}

std::string ImportSettings::GetUser() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_user;
}

void ImportSettings::SetUser(const std::string& user) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_user = user;
}

std::string ImportSettings::GetPassword() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_password;
}

void ImportSettings::SetPassword(const std::string& password) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_password = password;
}

void ImportSettings::SetCampaignPath(const std::string& path) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_campaignPath = path;
}

// Parses by hand and never throws: leading spaces are skipped, one sign is accepted, and reading
// stops at the first non-digit. Empty text or text without digits gives 0.
uint32_t ImportSettings::GetParentWindow() const {
  std::lock_guard<std::mutex> hold(m_lock);
  size_t i = 0;
  while (i < m_parentWindow.size() && std::isspace(static_cast<unsigned char>(m_parentWindow[i])))
    ++i;
  bool negative = false;
  if (i < m_parentWindow.size() && (m_parentWindow[i] == '-' || m_parentWindow[i] == '+')) {
    negative = m_parentWindow[i] == '-';
    ++i;
  }
  int64_t value = 0;
  for (; i < m_parentWindow.size() && std::isdigit(static_cast<unsigned char>(m_parentWindow[i]));
       ++i) {
    value = value * 10 + (m_parentWindow[i] - '0');
    // Capping at each digit keeps the next multiplication far from overflowing 64 bits, however
    // long the text. The cap is one above INT32_MAX so that "-2147483648" still comes out exact,
    // while "2147483648" is lowered to 2147483647.
    if (value > INT64_C(0x80000000)) value = INT64_C(0x80000000);  // clamped to 32 bits below
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

ImportSettings* GetImportSettings() {
  return g_instance.Get();
}

void DestroyImportSettings() {
  g_instance.Destroy();
}

}  // namespace foundation
