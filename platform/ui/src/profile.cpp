/*
 * Keeps a program's settings as sections and entries in one .ini file, through wxFileConfig. Open
 * names the file and makes the config object that reads and writes go through, so it runs before a
 * store is handed out. Integers, text and bytes share one key scheme, with bytes stored as hex
 * text. A write or delete that succeeds in memory goes on to Flush, so it reaches the disk before
 * the call returns.
 */
#include "ui/profile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace ui {

namespace {

std::string ConfigHome() {
  // A relative XDG_CONFIG_HOME is passed over, since the file's place would then hang on the
  // working directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config";
}

wxString Key(const std::string& section, const std::string& entry) {
  // The leading slash makes the path absolute, so the config object's current group plays no part.
  return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(entry);
}

}  // namespace

ProfileStore::ProfileStore(const std::string& program) {
  // With HOME=/home/user, no XDG_CONFIG_HOME and the program "demo", the file is
  // /home/user/.config/demo/demo.ini.
  Open(ConfigHome() + "/" + program + "/" + program + ".ini");
}

std::unique_ptr<ProfileStore> ProfileStore::AtPath(const std::string& path) {
  std::unique_ptr<ProfileStore> store(new ProfileStore());
  store->Open(path);
  return store;
}

ProfileStore::~ProfileStore() = default;

void ProfileStore::Open(const std::string& path) {
  m_path = path;
  std::error_code ec;
  // An error lands in ec instead of being thrown, and opening goes on.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(path),
                                            wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  // The values are the user's own: nobody else reads them.
  m_config->SetUmask(0077);
}

std::optional<std::string> ProfileStore::ReadString(const std::string& section,
                                                    const std::string& entry) const {
  wxString value;
  if (!m_config->Read(Key(section, entry), &value)) return std::nullopt;
  return value.utf8_string();
}

std::optional<long> ProfileStore::ReadInt(const std::string& section,
                                          const std::string& entry) const {
  long value = 0;
  if (!m_config->Read(Key(section, entry), &value)) return std::nullopt;
  return value;
}

std::optional<std::vector<unsigned char>> ProfileStore::ReadBinary(const std::string& section,
                                                                   const std::string& entry) const {
  auto text = ReadString(section, entry);
  // Two digits make a byte, so an odd length cannot be whole data. Empty text gives an empty
  // vector, which differs from the nullopt of a missing entry.
  if (!text || text->size() % 2) return std::nullopt;
  std::vector<unsigned char> data;
  data.reserve(text->size() / 2);
  for (size_t i = 0; i < text->size(); i += 2) {
    char pair[3] = {(*text)[i], (*text)[i + 1], 0};
    char* end = nullptr;
    const unsigned long byte = std::strtoul(pair, &end, 16);
    // strtoul stops at the first character that is not a hex digit: "0G" ends after one, and the
    // whole value is refused.
    if (end != pair + 2) return std::nullopt;
    data.push_back(static_cast<unsigned char>(byte));
  }
  return data;
}

bool ProfileStore::WriteString(const std::string& section, const std::string& entry,
                               const std::string& value) {
  return m_config->Write(Key(section, entry), wxString::FromUTF8(value)) && Flush();
}

bool ProfileStore::WriteInt(const std::string& section, const std::string& entry, long value) {
  return m_config->Write(Key(section, entry), value) && Flush();
}

bool ProfileStore::WriteBinary(const std::string& section, const std::string& entry,
                               const std::vector<unsigned char>& data) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  text.reserve(data.size() * 2);
  for (unsigned char b : data) {
    // High half first, as ReadBinary expects: 0x3C becomes "3C".
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return WriteString(section, entry, text);
}

bool ProfileStore::DeleteEntry(const std::string& section, const std::string& entry) {
  // The false keeps a section in place after its last entry is gone.
  return m_config->DeleteEntry(Key(section, entry), false) && Flush();
}

bool ProfileStore::Flush() {
  // The file is written through a temporary one that takes the old file's mode (a new one gets
  // 0600 from the umask above): an older file readable by others is tightened before the values
  // are written, never after.
  struct stat info {};
  // Mode 0644 leaves 044 under the mask and is tightened; 0600 leaves 0. When there is no file
  // yet, stat fails and this step is skipped.
  if (::stat(m_path.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
    ::chmod(m_path.c_str(), 0600);
  return m_config->Flush();
}

}  // namespace ui
