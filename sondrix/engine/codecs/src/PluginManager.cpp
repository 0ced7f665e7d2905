#include "sondrix/engine/PluginManager.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "sondrix/engine/CodecHost.h"

namespace sondrix::engine {

namespace {
std::string AppendPath(std::string folder, const std::string& name) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() > tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

std::string CPluginManager::GetPluginFolder() {
  return GetCodecHost().GetPluginFolder();
}

int CPluginManager::Scan() {
  m_plugins.RemoveAll();
  m_menu.clear();
  const std::string folder = GetPluginFolder();
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string file = entry->d_name;
      struct stat st {};
      if (!EndsWith(file, PLUGIN_EXT) || ::stat(AppendPath(folder, file).c_str(), &st) != 0 ||
          !S_ISREG(st.st_mode))
        continue;
      names.push_back(file.substr(0, file.size() - std::strlen(PLUGIN_EXT)));
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  if (names.size() > static_cast<size_t>(MAX_PLUGINS))
    names.resize(static_cast<size_t>(MAX_PLUGINS));
  for (size_t i = 0; i < names.size(); ++i) {
    CPluginInfo info;
    info.m_Name = names[i];
    m_plugins.Add(info);
    m_menu.push_back({FIRST_COMMAND + static_cast<unsigned>(i), names[i]});
  }
  return m_plugins.GetSize();
}

void CPluginManager::GetPluginName(int index, std::string& name) const {
  name.clear();
  const unsigned id = FIRST_COMMAND + static_cast<unsigned>(index);
  for (const CMenuItem& item : m_menu) {
    if (item.CommandId == id) {
      name = item.Text;
      return;
    }
  }
}

void CPluginManager::GetEntryName(int index, std::string& name) const {
  name = m_plugins[index].m_Name;
}

std::string CPluginManager::GetPluginPath(int index) const {
  return AppendPath(GetPluginFolder(), m_plugins[index].m_Name) + PLUGIN_EXT;
}

void CPluginManager::GetParams(int index, CFloatArrayEx& params) const {
  params = m_plugins[index].m_Params;
}

void CPluginManager::SetParams(int index, const CFloatArrayEx& params) {
  m_plugins[index].m_Params = params;
}

}  // namespace sondrix::engine
