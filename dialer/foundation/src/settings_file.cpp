/*
 * Remembers a settings path and loads its document under one lock; the path is kept even when
 * loading fails.
 */
#include "dialer/foundation/settings_file.h"

namespace foundation {

bool SettingsFile::SetFile(const std::string& path) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_path = path;
  return path.empty() || m_document.Load(path);
}

std::string SettingsFile::GetFile() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_path;
}

}  // namespace foundation
