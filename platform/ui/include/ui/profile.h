// ProfileStore: the per-user settings file that stands in for the registry's program keys
// (sections of named values in the wxFileConfig format under ~/.config/<program>/).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxFileConfig;

namespace ui {

class ProfileStore {
 public:
  // Opens (or starts) the settings file of the program: $XDG_CONFIG_HOME (default ~/.config)
  // /<program>/<program>.ini. The file is written owner-only.
  explicit ProfileStore(const std::string& program);
  // For tests and special files: the exact path.
  static std::unique_ptr<ProfileStore> AtPath(const std::string& path);
  ~ProfileStore();

  std::optional<std::string> ReadString(const std::string& section, const std::string& entry) const;
  std::optional<long> ReadInt(const std::string& section, const std::string& entry) const;
  std::optional<std::vector<unsigned char>> ReadBinary(const std::string& section,
                                                       const std::string& entry) const;
  bool WriteString(const std::string& section, const std::string& entry, const std::string& value);
  bool WriteInt(const std::string& section, const std::string& entry, long value);
  bool WriteBinary(const std::string& section, const std::string& entry,
                   const std::vector<unsigned char>& data);
  bool DeleteEntry(const std::string& section, const std::string& entry);
  // Writes the file now (every Write does so already).
  bool Flush();
  const std::string& Path() const { return m_path; }

 private:
  ProfileStore() = default;
  void Open(const std::string& path);
  std::string m_path;
  std::unique_ptr<wxFileConfig> m_config;
};

}  // namespace ui
