// The list of LADSPA plug-ins the editor offers: one entry per plug-in library of the plug-in
// folders, with the parameter values last used, and the items of the Plugin menu. Plug-in i is
// entry i and the menu item with command id FIRST_COMMAND + i.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "sondrix/engine/ArrayEx.h"
#include "sondrix/engine/LadspaPlugin.h"

namespace sondrix::engine {

class CPluginManager {
 public:
  static constexpr unsigned FIRST_COMMAND = 0xD000;
  static constexpr int MAX_PLUGINS = 0x1000;  // commands 0xD000 to 0xDFFF
  static constexpr const char* PLUGIN_EXT = ".so";

  struct CPluginInfo {
    std::string m_Name;      // the library's file name without folder and extension
    std::string m_Folder;    // the folder the library lies in
    CFloatArrayEx m_Params;  // the last parameter values, empty before the first use
  };
  // One item of the plug-in menu.
  struct CMenuItem {
    unsigned CommandId = 0;
    std::string Text;
  };
  // A plug-in library found in a plug-in folder.
  struct CFoundPlugin {
    std::string Folder;
    std::string Name;  // the file name without ".so"
    std::string Text;  // the name its first plug-in gives itself (the file's name when none)
  };

  // Fills the list from the plug-in folders (FindPlugins of GetPluginFolders, then SetPlugins).
  // Answers the number of entries.
  int Scan();
  // The plug-ins of `folders`: every "*.so" file that is a LADSPA library, sorted by the name of
  // its first plug-in. A file name found in an earlier folder hides the same name in later ones.
  // Each library is loaded to read that name, which takes a moment per plug-in: a stop request
  // ends the search early (with what was found so far). Safe on any thread.
  static std::vector<CFoundPlugin> FindPlugins(const std::vector<std::string>& folders,
                                               std::stop_token stop = {});
  // Replaces the list and the menu items by the first MAX_PLUGINS of `found`, in that order.
  void SetPlugins(const std::vector<CFoundPlugin>& found);
  int GetCount() const { return m_plugins.GetSize(); }
  const std::vector<CMenuItem>& GetMenuItems() const { return m_menu; }

  // The text of the menu item with command id FIRST_COMMAND + index (empty when none).
  void GetPluginName(int index, std::string& name) const;
  // Entry `index`'s name.
  void GetEntryName(int index, std::string& name) const;
  // The library of entry `index`: its folder, its name and ".so".
  std::string GetPluginPath(int index) const;
  void GetParams(int index, CFloatArrayEx& params) const;
  void SetParams(int index, const CFloatArrayEx& params);

  // The folders searched for plug-ins: the "PluginFolder" setting when it is set, else the
  // folders of LADSPA_PATH (separated by ':'), else the system's LADSPA folders.
  static std::vector<std::string> GetPluginFolders();

 private:
  CArrayEx<CPluginInfo> m_plugins;
  std::vector<CMenuItem> m_menu;
};

}  // namespace sondrix::engine
