/*
 * Supplies codec settings from the engine host when that object also implements ICodecHost, and
 * from fixed defaults otherwise.
 */
#include "sondrix/engine/CodecHost.h"

#include "sondrix/engine/DynamicLib.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/LameLib.h"

namespace sondrix::engine {

namespace {
class CDefaultCodecHost : public ICodecHost {
 public:
  int GetVBREncodingQuality() override { return 40; }
  // Answers true without touching the settings, so the caller's own values stay in force.
  bool GetMP3EncoderSettings(LAME_ENC_SETTINGS&) override { return true; }
  std::string GetPluginFolder() override { return {}; }
};
}  // namespace

std::string ICodecHost::GetLameLibPath() {
  return GetCodecLibPath(CLameLib::GetLibName());
}

ICodecHost& GetCodecHost() {
  static CDefaultCodecHost defaults;
  // A pointer cast gives null, not an exception, for a host without ICodecHost.
  auto* host = dynamic_cast<ICodecHost*>(&GetEngineHost());
  return host ? *host : defaults;
}

}  // namespace sondrix::engine
