// SettingsFile: the common head of the settings objects that keep their values in an XML file of
// their own ("confserver.xml", "cbtrange.xml"): a lock held for a whole load or save, the file's
// document and its path. The document is loaded once when the path is set and kept for the life
// of the object.
#pragma once

#include <mutex>
#include <string>

#include "dialer/foundation/xml_document.h"

namespace foundation {

class SettingsFile {
 public:
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Stores the path and, when it is not empty, loads the document (a missing file is a new
  // document; a file that does not parse leaves an empty one, kept aside at the first save; a
  // file that cannot be read leaves an empty one and is never saved over). False in the last
  // two cases, for the caller to tell the user.
  bool SetFile(const std::string& path);
  std::string GetFile() const;

 protected:
  SettingsFile() = default;
  ~SettingsFile() = default;

  mutable std::mutex m_lock;
  XmlDocument m_document;
  std::string m_path;
};

}  // namespace foundation
