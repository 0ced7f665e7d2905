// The list of LADSPA plug-ins the editor offers: one entry per plug-in library of the plug-in
// folder, with the parameter values last used, and the items of the Plugin menu. Plug-in i is
// entry i and the menu item with command id FIRST_COMMAND + i.
#pragma once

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
    CFloatArrayEx m_Params;  // the last parameter values, empty before the first use
  };
  // One item of the plug-in menu.
  struct CMenuItem {
    unsigned CommandId = 0;
    std::string Text;
  };

  // Fills the list from the plug-in folder: every "*.so" file, sorted by name, at most
  // MAX_PLUGINS; the menu text of each is its name. Answers the number of entries.
  int Scan();
  int GetCount() const { return m_plugins.GetSize(); }
  const std::vector<CMenuItem>& GetMenuItems() const { return m_menu; }

  // The text of the menu item with command id FIRST_COMMAND + index (empty when none).
  void GetPluginName(int index, std::string& name) const;
  // Entry `index`'s name.
  void GetEntryName(int index, std::string& name) const;
  // The library of entry `index`: the plug-in folder, the name and ".so".
  std::string GetPluginPath(int index) const;
  void GetParams(int index, CFloatArrayEx& params) const;
  void SetParams(int index, const CFloatArrayEx& params);

  // The "PluginFolder" setting (default: the program folder's "Plugins").
  static std::string GetPluginFolder();

 private:
  CArrayEx<CPluginInfo> m_plugins;
  std::vector<CMenuItem> m_menu;
};

}  // namespace sondrix::engine
