// Which sound devices the SIP options page and the start check see for each direction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dialer/sip/SIPClient.h"

using namespace dialer::sip;

namespace {

struct Device {
  const char* name;
  unsigned inputs;
  unsigned outputs;
};

std::vector<pjmedia_aud_dev_info> Infos(const std::vector<Device>& devices) {
  std::vector<pjmedia_aud_dev_info> infos(devices.size());
  for (size_t i = 0; i < devices.size(); ++i) {
    std::strncpy(infos[i].name, devices[i].name, sizeof infos[i].name - 1);
    infos[i].input_count = devices[i].inputs;
    infos[i].output_count = devices[i].outputs;
  }
  return infos;
}

}  // namespace

TEST(SoundDeviceLists, ADeviceThatPlaysAndRecordsIsListedForBothDirections) {
  struct Case {
    const char* machine;
    std::vector<Device> devices;
    const char* capture;
    const char* playback;
  } cases[] = {
      // No sound card: the clocked null device alone carries calls.
      {"no card", {{"none", 1, 1}}, "none;", "none;"},
      {"desktop behind a sound server",
       {{"default", 1, 1}, {"pulse", 1, 1}, {"none", 1, 1}},
       "default;pulse;none;",
       "default;pulse;none;"},
      {"one-way devices",
       {{"hw:CARD=Mic,DEV=0", 1, 0}, {"hw:CARD=HDMI,DEV=3", 0, 2}},
       "hw:CARD=Mic,DEV=0;",
       "hw:CARD=HDMI,DEV=3;"},
      // Nothing to play on: the start of dialing is refused on such a machine.
      {"microphone only", {{"hw:CARD=Mic,DEV=0", 1, 0}}, "hw:CARD=Mic,DEV=0;", ""},
      {"a device without channels", {{"broken", 0, 0}}, "", ""},
  };
  for (const Case& c : cases) {
    const auto infos = Infos(c.devices);
    std::string capture = "kept;", playback = "kept;";
    AppendSoundDeviceNames(infos.data(), static_cast<unsigned>(infos.size()), capture, playback);
    EXPECT_EQ(capture, std::string("kept;") + c.capture) << c.machine;
    EXPECT_EQ(playback, std::string("kept;") + c.playback) << c.machine;
  }
}
