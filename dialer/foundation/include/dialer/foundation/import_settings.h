// ImportSettings: the dialer's side of "morvane.xml", the small file in the common data folder
// through which the dialer and the database import program cooperate. Before it starts the
// import program the dialer writes its main window's id into "PARENTWND"; when the import
// program has written a campaign it records the campaign file's path in "CAMP" and notifies the
// window, and the dialer reads the path back.
//
// File: root "dialer", element "conf" with "PARENTWND" (the window id as signed decimal text),
// "HOST", "DB", "USER", "PSD" (the import program's connection values, which the dialer leaves
// as they are) and "CAMP". The file is loaded at the start of each operation and released at its
// end, so every read sees what the import program wrote last. It is written owner-only (0600):
// "PSD" holds a database password.
//
// The import program uses the same class: Load and Save move the connection values it keeps
// between runs, and it reads the window id back to notify the dialer.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "dialer/foundation/xml_document.h"

namespace foundation {

class ImportSettings {
 public:
  ImportSettings();
  ImportSettings(const ImportSettings&) = delete;
  ImportSettings& operator=(const ImportSettings&) = delete;

  // Stores the file path; nothing is loaded.
  void SetPath(const std::string& path);
  // The parent window text becomes the window id (a platform HWND) as signed 32-bit decimal.
  void SetParentWindow(uint32_t window);
  // Writes "PARENTWND" into the file, keeping every other element as it was. Nothing is written
  // when the file exists but does not parse or cannot be read. False when nothing was written.
  bool SaveParentWindow();
  // Reads "CAMP" from the file into the campaign path (empty when missing or empty). The file is
  // not written. When the file does not parse, the campaign path keeps its value.
  void ReadCampaign();
  std::string GetCampaignPath() const;

  // --- the import program's side ---
  // Reads "PARENTWND", "HOST" (default "localhost"), "DB", "USER", "PSD" and "CAMP" into the
  // members. When the file does not parse every member keeps its value; a missing file reads
  // as an empty one.
  void Load();
  // Writes all six elements from the members (creating missing ones) and keeps the rest of the
  // file. Nothing is written when the file exists but does not parse or cannot be read. False
  // when nothing was written.
  bool Save();
  std::string GetHost() const;
  void SetHost(const std::string& host);
  std::string GetDatabase() const;
  void SetDatabase(const std::string& database);
  std::string GetUser() const;
  void SetUser(const std::string& user);
  std::string GetPassword() const;
  void SetPassword(const std::string& password);
  void SetCampaignPath(const std::string& path);
  // The window id in the parent window text: its leading signed decimal number (leading blanks
  // and a sign accepted, digits up to the first other character, none give 0), as 32 bits.
  uint32_t GetParentWindow() const;

 private:
  mutable std::mutex m_lock;
  XmlDocument m_document;
  std::string m_path;
  std::string m_parentWindow;
  // The import program's connection values; the dialer never reads or writes them.
  std::string m_host = "localhost";
  std::string m_database;
  std::string m_user;
  std::string m_password;
  std::string m_campaignPath;
};

// The one object, created with the construction values on first use; never null.
ImportSettings* GetImportSettings();
void DestroyImportSettings();

}  // namespace foundation
