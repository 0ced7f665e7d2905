// The LADSPA host with Debian's plug-ins (ladspa-sdk, swh-plugins) and two test plug-ins of our
// own for properties no packaged plug-in has; the plug-in list of the manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stop_token>

#include "codec_test_host.h"
#include "sondrix/engine/LadspaPlugin.h"
#include "sondrix/engine/PluginManager.h"

using namespace sondrix::engine;

namespace {

const std::string kSystemPlugins = "/usr/lib/ladspa/";
const std::string kTestPlugins = std::string(CODEC_TEST_DIR) + "/plugins/";

class LadspaTest : public CodecTest {
 protected:
  // Channel ch, frame f holds (ch + 1) * 1000 + f, in 16 bits.
  static CWaveEdit Numbered(uint32_t channels, int32_t frames, uint32_t bits = 16) {
    CWaveEdit wave(channels, 44100, bits);
    wave.SetFrameCount(frames);
    for (int32_t f = 0; f < frames; ++f) {
      for (uint32_t ch = 0; ch < channels; ++ch)
        wave.SetSample(ch, f, static_cast<int32_t>((ch + 1) * 1000 + f % 1000));
    }
    return wave;
  }
  static CFloatArrayEx Values(std::initializer_list<float> values) {
    CFloatArrayEx array;
    for (float v : values) array.Add(v);
    return array;
  }
};

TEST_F(LadspaTest, MonoPluginRunsOncePerSelectedChannel) {
  CWaveEdit wave = Numbered(3, 2000);
  const CWaveEdit before = wave;
  CLadspaPlugin plugin;
  ASSERT_TRUE(plugin.Create(kSystemPlugins + "amp.so", wave.GetSampleRate()));
  EXPECT_EQ(plugin.GetName(), "Mono Amplifier");
  const CChannelSelection selection = {1, 0, 1};
  ASSERT_TRUE(plugin.CheckChannelCount(selection));
  ASSERT_TRUE(plugin.ApplyToWave(wave, {100, 1900}, selection, Values({0.5f})));
  for (int32_t f = 0; f < 2000; f += 7) {
    const bool inRange = f >= 100 && f < 1900;
    for (uint32_t ch = 0; ch < 3; ++ch) {
      const int32_t original = before.GetSample(ch, f);
      const int32_t expected = inRange && ch != 1 ? (original + 1) / 2 : original;
      EXPECT_NEAR(wave.GetSample(ch, f), expected, 1) << "channel " << ch << " frame " << f;
    }
  }
  // One pass over two channels: the bar runs once, up to half way for the first channel.
  EXPECT_EQ(codecHost.dialogs.positions, (std::vector<int>{0, 50}));
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(LadspaTest, PluginWithTwoInputsRefusesAnotherSelection) {
  CWaveEdit wave = Numbered(3, 100);
  CLadspaPlugin plugin;
  ASSERT_TRUE(plugin.Create(kSystemPlugins + "karaoke_1409.so", wave.GetSampleRate()));
  for (const CChannelSelection& selection :
       {CChannelSelection{1, 0, 0}, CChannelSelection{1, 1, 1}}) {
    codecHost.messages.clear();
    EXPECT_FALSE(plugin.ApplyToWave(wave, {0, 100}, selection, Values({-70.0f})));
    EXPECT_EQ(codecHost.Messages(),
              std::vector<std::string>{"Plugin 'Karaoke' requires 2 selected channels."});
  }
  // Two selected channels fit: the plug-in runs once over both.
  codecHost.messages.clear();
  EXPECT_TRUE(plugin.ApplyToWave(wave, {0, 100}, {1, 0, 1}, Values({-70.0f})));
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(LadspaTest, OutputsBeyondFullScaleAreClamped) {
  for (uint32_t bits : {8u, 16u, 24u, 32u}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    CWaveEdit wave(1, 8000, bits);
    wave.SetFrameCount(4);
    int32_t lo = 0, hi = 0;
    wave.GetSampleRange(lo, hi);
    wave.SetSample(0, 0, hi / 2);
    wave.SetSample(0, 1, lo / 2);
    wave.SetSample(0, 2, hi / 4);
    wave.SetSample(0, 3, 0);
    CLadspaPlugin plugin;
    ASSERT_TRUE(plugin.Create(kSystemPlugins + "amp.so", 8000));
    // Gain 3: half scale becomes 1.5 and is stored as the largest sample.
    ASSERT_TRUE(plugin.ApplyToWave(wave, {0, 4}, {1}, Values({3.0f})));
    EXPECT_EQ(wave.GetSample(0, 0), hi);
    EXPECT_EQ(wave.GetSample(0, 1), lo);
    EXPECT_NEAR(wave.GetSample(0, 2), 3.0 * (hi / 4), hi * 1e-6 + 1);
    EXPECT_EQ(wave.GetSample(0, 3), 0);
  }
}

TEST_F(LadspaTest, InPlaceBrokenPluginGetsItsOwnOutputAcrossBlocks) {
  // The one-sample delay outputs zeros when input and output share a buffer. The range is one
  // frame longer than a block, so the second block holds one frame.
  const int32_t frames = CLadspaPlugin::MONO_BLOCK + 1;
  CWaveEdit wave(1, 44100, 16);
  wave.SetFrameCount(frames);
  for (int32_t f = 0; f < frames; ++f) wave.SetSample(0, f, f % 20000 + 1);
  CLadspaPlugin plugin;
  ASSERT_TRUE(plugin.Create(kTestPlugins + "inplace_broken.so", 44100));
  ASSERT_TRUE(plugin.ApplyToWave(wave, {0, frames}, {1}, {}));
  EXPECT_EQ(wave.GetSample(0, 0), 0);
  EXPECT_EQ(wave.GetSample(0, 1), 1);
  EXPECT_EQ(wave.GetSample(0, 1000), 1000);
  EXPECT_EQ(wave.GetSample(0, frames - 1), (frames - 2) % 20000 + 1);
}

TEST_F(LadspaTest, EveryChannelStartsWithAFreshInstance) {
  // A delay that kept its instance would carry channel 0's last sample into channel 2.
  CWaveEdit wave = Numbered(3, 50);
  CLadspaPlugin plugin;
  ASSERT_TRUE(plugin.Create(kTestPlugins + "inplace_broken.so", 44100));
  ASSERT_TRUE(plugin.ApplyToWave(wave, {0, 50}, {1, 0, 1}, {}));
  EXPECT_EQ(wave.GetSample(0, 0), 0);
  EXPECT_EQ(wave.GetSample(0, 1), 1000);
  EXPECT_EQ(wave.GetSample(1, 0), 2000);
  EXPECT_EQ(wave.GetSample(2, 0), 0);
  EXPECT_EQ(wave.GetSample(2, 49), 3048);
}

TEST_F(LadspaTest, PortOfNoKnownKindMakesThePluginBroken) {
  CWaveEdit wave = Numbered(1, 10);
  CLadspaPlugin plugin;
  ASSERT_TRUE(plugin.Create(kTestPlugins + "broken_ports.so", 44100));
  CLadspaPlugin::CPortSets ports;
  EXPECT_FALSE(plugin.ClassifyPorts(ports));
  EXPECT_FALSE(plugin.ApplyToWave(wave, {0, 10}, {1}, {}));
  EXPECT_EQ(codecHost.Messages(), std::vector<std::string>{"Plugin 'Broken Ports' is broken."});
}

TEST_F(LadspaTest, LibraryWithoutPluginsIsNotCreated) {
  CLadspaPlugin plugin;
  EXPECT_FALSE(plugin.Create(kSystemPlugins + "absent_plugin.so", 44100));
  EXPECT_FALSE(plugin.Create(std::string(CODEC_TEST_DIR) + "/libsndfile.so.1", 44100));
  EXPECT_EQ(plugin.GetDescriptor(), nullptr);
}

TEST_F(LadspaTest, ManagerListsTheFolderAndKeepsParameters) {
  const std::string folder = Path("plugins");
  std::filesystem::create_directory(folder);
  for (const char* name : {"delay.so", "amp.so"})
    std::filesystem::copy_file(kSystemPlugins + name, folder + "/" + name);
  std::filesystem::create_directory(folder + "/sub.so");
  for (const char* name : {"readme.txt", "notes.so"}) {
    CFile text;
    text.Open(folder + "/" + name, CFile::modeWrite | CFile::modeCreate);
  }
  codecHost.pluginFolder = folder;

  CPluginManager manager;
  ASSERT_EQ(manager.Scan(), 2) << "only the libraries that give a plug-in";
  std::string name;
  manager.GetEntryName(0, name);
  EXPECT_EQ(name, "amp");
  // The menu names each by its plug-in's own name.
  manager.GetPluginName(0, name);
  EXPECT_EQ(name, "Mono Amplifier");
  manager.GetPluginName(1, name);
  EXPECT_EQ(name, "Simple Delay Line");
  EXPECT_EQ(manager.GetMenuItems()[1].CommandId, 0xD001u);
  manager.GetPluginName(7, name);
  EXPECT_EQ(name, "");
  EXPECT_EQ(manager.GetPluginPath(0), folder + "/amp.so");

  CFloatArrayEx params;
  manager.GetParams(0, params);
  EXPECT_TRUE(params.IsEmpty());
  manager.SetParams(0, Values({0.25f, 2.0f}));
  manager.GetParams(0, params);
  ASSERT_EQ(params.GetSize(), 2);
  EXPECT_EQ(params[1], 2.0f);
  manager.GetParams(1, params);
  EXPECT_TRUE(params.IsEmpty());

  // The listed library is the plug-in the host loads.
  CLadspaPlugin plugin;
  EXPECT_TRUE(plugin.Create(manager.GetPluginPath(0), 44100));
}

// Without a "PluginFolder" setting the plug-ins come from LADSPA_PATH's folders, else from the
// system's LADSPA folders, where Debian installs its plug-in packages.
TEST_F(LadspaTest, PluginFoldersComeFromTheSettingOrTheLadspaPath) {
  const char* saved = std::getenv("LADSPA_PATH");
  const std::string previous = saved ? saved : "";
  const struct {
    const char* setting;
    const char* ladspaPath;  // null: unset
    std::vector<std::string> folders;
  } cases[] = {
      {"/opt/mine", "/a:/b", {"/opt/mine"}},
      {"", "/a::/b/", {"/a", "/b/"}},
      {"", ":", {"/usr/local/lib/ladspa", "/usr/lib/ladspa"}},
      {"", nullptr, {"/usr/local/lib/ladspa", "/usr/lib/ladspa"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " | " + (c.ladspaPath ? c.ladspaPath : "(unset)"));
    codecHost.pluginFolder = c.setting;
    if (c.ladspaPath)
      setenv("LADSPA_PATH", c.ladspaPath, 1);
    else
      unsetenv("LADSPA_PATH");
    EXPECT_EQ(CPluginManager::GetPluginFolders(), c.folders);
  }
  if (saved)
    setenv("LADSPA_PATH", previous.c_str(), 1);
  else
    unsetenv("LADSPA_PATH");

  // Debian's plug-ins are found where the system keeps them.
  const auto found = CPluginManager::FindPlugins({"/usr/local/lib/ladspa", "/usr/lib/ladspa"});
  const auto amp =
      std::find_if(found.begin(), found.end(), [](const auto& p) { return p.Name == "amp_1181"; });
  ASSERT_NE(amp, found.end());
  EXPECT_EQ(amp->Text, "Simple amplifier");
  EXPECT_EQ(amp->Folder, "/usr/lib/ladspa");
}

// Several folders make one list in the order of the plug-ins' names (letter case aside); a
// library's file name met again in a later folder is the earlier one's, left out.
TEST_F(LadspaTest, FoldersMakeOneListAndTheFirstOfANameWins) {
  const std::string first = Path("first"), second = Path("second");
  std::filesystem::create_directory(first);
  std::filesystem::create_directory(second);
  std::filesystem::copy_file(kSystemPlugins + "inv_1429.so", first + "/inv_1429.so");
  std::filesystem::copy_file(kSystemPlugins + "amp.so", first + "/mine.so");
  std::filesystem::copy_file(kSystemPlugins + "delay.so", second + "/mine.so");
  std::filesystem::copy_file(kSystemPlugins + "sc4_1882.so", second + "/sc4_1882.so");

  const auto found = CPluginManager::FindPlugins({first, Path("absent"), second});
  std::vector<std::string> texts, paths;
  for (const auto& p : found) {
    texts.push_back(p.Text);
    paths.push_back(p.Folder + "/" + p.Name);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Inverter", "Mono Amplifier", "SC4"}));
  EXPECT_EQ(paths,
            (std::vector<std::string>{first + "/inv_1429", first + "/mine", second + "/sc4_1882"}));

  // A search told to stop lists nothing more.
  std::stop_source stop;
  stop.request_stop();
  EXPECT_TRUE(CPluginManager::FindPlugins({first, second}, stop.get_token()).empty());
}

}  // namespace
