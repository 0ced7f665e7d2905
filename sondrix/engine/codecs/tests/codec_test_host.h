// The engine's scripted test host, plus the codec services: the Vorbis quality, scripted MP3
// encoder settings and the plug-in folder. Also small helpers that make fixtures with Debian's
// command-line tools (lame, ffmpeg) in the test's folder.
#pragma once

#include <string>
#include <vector>

#include "sondrix/engine/CodecHost.h"
#include "test_host.h"

namespace sondrix::engine {

class CCodecTestHost : public CTestHost, public ICodecHost {
 public:
  int GetVBREncodingQuality() override { return vbrQuality; }
  bool GetMP3EncoderSettings(LAME_ENC_SETTINGS& settings) override {
    ++encoderDialogs;
    settings = encoder;
    return acceptEncoder;
  }
  std::string GetPluginFolder() override { return pluginFolder; }

  int vbrQuality = 40;
  LAME_ENC_SETTINGS encoder;
  bool acceptEncoder = true;
  int encoderDialogs = 0;
  std::string pluginFolder = "/usr/lib/ladspa";
};

class CodecTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetEngineHost(&codecHost);
    codecHost.options = host.options;
  }

  static int RunTool(const std::vector<std::string>& args, const std::string& output = {}) {
    return engine::RunTool(args, output);
  }

  // A sine tone made by ffmpeg's generator: `channels` channels, `seconds` long.
  std::string MakeWithFfmpeg(const std::string& name, int rate, int channels, double seconds,
                             const std::vector<std::string>& codecArgs) {
    const std::string path = Path(name);
    std::vector<std::string> args = {"ffmpeg",
                                     "-nostdin",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=440:sample_rate=" + std::to_string(rate) +
                                         ":duration=" + std::to_string(seconds),
                                     "-ac",
                                     std::to_string(channels)};
    args.insert(args.end(), codecArgs.begin(), codecArgs.end());
    args.push_back(path);
    EXPECT_EQ(RunTool(args), 0) << "ffmpeg could not make " << name;
    return path;
  }

  CCodecTestHost codecHost;
};

}  // namespace sondrix::engine
