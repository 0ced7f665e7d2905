/*
 * Searches folders for LADSPA plug-in libraries and keeps those that load as a numbered list with
 * matching menu items. Scan runs the whole path: it picks the folders, lets FindPlugins collect
 * and sort the candidates, and stores them with SetPlugins. FindPlugins only returns its result,
 * so the stored list changes in SetPlugins alone. An index means the same plug-in in the list and
 * in the menu.
 */
#include "sondrix/engine/PluginManager.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "sondrix/engine/CodecHost.h"

namespace sondrix::engine {

namespace {

// Where LADSPA libraries are installed when LADSPA_PATH does not say (the interface's own
// suggestion; Debian's plug-in packages use the second).
const char* const kSystemFolders[] = {"/usr/local/lib/ladspa", "/usr/lib/ladspa"};

std::string AppendPath(std::string folder, const std::string& name) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

// The text must be longer than the tail, so a file named just ".so" is refused and no library name
// is empty.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() > tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The names of the folder's regular "*.so" files without the extension, sorted.
std::vector<std::string> LibraryNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened counts as empty, so a missing one does not end the search.
  if (!dir) return names;
  const std::string ext = CPluginManager::PLUGIN_EXT;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string file = entry->d_name;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted too.
    if (!EndsWith(file, ext) || ::stat(AppendPath(folder, file).c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    names.push_back(file.substr(0, file.size() - ext.size()));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Folded(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Menu texts in case-blind order (ASCII letters); the file name decides between equal texts.
bool MenuOrder(const CPluginManager::CFoundPlugin& a, const CPluginManager::CFoundPlugin& b) {
  const std::string x = Folded(a.Text), y = Folded(b.Text);
  return x != y ? x < y : a.Name < b.Name;
}

}  // namespace

// The user's own folder replaces the others; LADSPA_PATH comes next, and the system folders are
// the last resort.
std::vector<std::string> CPluginManager::GetPluginFolders() {
  const std::string setting = GetCodecHost().GetPluginFolder();
  if (!setting.empty()) return {setting};
  std::vector<std::string> folders;
  if (const char* path = std::getenv("LADSPA_PATH"); path && *path) {
    const std::string list = path;
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      // Empty parts are skipped: ":/a::/b" gives "/a" and "/b". A path of colons alone falls
      // through to the system folders.
      if (end > start) folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    if (!folders.empty()) return folders;
  }
  return {std::begin(kSystemFolders), std::end(kSystemFolders)};
}

std::vector<CPluginManager::CFoundPlugin> CPluginManager::FindPlugins(
    const std::vector<std::string>& folders, std::stop_token stop) {
  std::vector<CFoundPlugin> found;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    for (const std::string& name : LibraryNames(folder)) {
      // A stopped search returns what it has so far, unsorted.
      if (stop.stop_requested()) return found;
      // The first folder that has a name wins. The name is taken before loading, so a file that
      // fails to load still hides later ones of the same name.
      if (!seen.insert(name).second) continue;
      // Only a library that gives a plug-in can be applied; its first plug-in is the one used.
      CLadspaPlugin plugin;
      if (!plugin.LoadDescriptor(AppendPath(folder, name) + PLUGIN_EXT)) continue;
      std::string text = plugin.GetName();
      found.push_back({folder, name, text.empty() ? name : text});
    }
  }
  std::sort(found.begin(), found.end(), MenuOrder);
  return found;
}

void CPluginManager::SetPlugins(const std::vector<CFoundPlugin>& found) {
  m_plugins.RemoveAll();
  m_menu.clear();
  // The list arrives in menu order from FindPlugins, so the limit cuts off the end of the menu.
  const size_t count = std::min(found.size(), static_cast<size_t>(MAX_PLUGINS));
  for (size_t i = 0; i < count; ++i) {
    CPluginInfo info;
    info.m_Name = found[i].Name;
    info.m_Folder = found[i].Folder;
    // Both lists grow together, which keeps entry i tied to command FIRST_COMMAND + i. The new
    // entries do not take over parameters set on the old ones.
    m_plugins.Add(info);
    m_menu.push_back({FIRST_COMMAND + static_cast<unsigned>(i), found[i].Text});
  }
}

int CPluginManager::Scan() {
  SetPlugins(FindPlugins(GetPluginFolders()));
  return m_plugins.GetSize();
}

// Gives the menu text, found by command number; an index without an item leaves the name empty.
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

// Gives the library's file name rather than its menu text. The index goes straight into the list,
// so it must be below the count Scan returned.
void CPluginManager::GetEntryName(int index, std::string& name) const {
  name = m_plugins[index].m_Name;
}

std::string CPluginManager::GetPluginPath(int index) const {
  return AppendPath(m_plugins[index].m_Folder, m_plugins[index].m_Name) + PLUGIN_EXT;
}

void CPluginManager::GetParams(int index, CFloatArrayEx& params) const {
  params = m_plugins[index].m_Params;
}

void CPluginManager::SetParams(int index, const CFloatArrayEx& params) {
  m_plugins[index].m_Params = params;
}

}  // namespace sondrix::engine
