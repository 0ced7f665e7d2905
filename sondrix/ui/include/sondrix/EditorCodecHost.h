// What the editor lends the codecs: the Vorbis quality of the options, the MP3 encoder settings
// asked in the encoder dialog, the plug-in folder, and the LAME library: the program folder's
// copy, a copy the user located once ("LamePath", loaded again only while it is still trusted),
// the system's copy by its soname, else one the user locates in the missing-library dialog.
#pragma once

#include "sondrix/engine/CodecHost.h"

#include <functional>
#include <string>

namespace ui {
class ProfileStore;
}

namespace sondrix {

class CEditorCodecHost : public engine::ICodecHost {
 public:
  // `store`: the settings (null: the running application's).
  explicit CEditorCodecHost(ui::ProfileStore* store = nullptr) : m_store(store) {}

  int GetVBREncodingQuality() override;
  bool GetMP3EncoderSettings(engine::LAME_ENC_SETTINGS& settings) override;
  std::string GetPluginFolder() override;
  std::string GetLameLibPath() override;

  // Whether the system's loader finds a library by its soname (replaceable by tests).
  std::function<bool(const std::string& soname)> m_systemHasLibrary;
  // Lets the user locate the library; the chosen path or empty (replaceable by tests).
  std::function<std::string()> m_locateLibrary;

 private:
  ui::ProfileStore& Store();
  ui::ProfileStore* m_store;
};

}  // namespace sondrix
