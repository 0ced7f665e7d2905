// Start of the SIP client from the settings: sound devices, codecs, restarts and the check that
// the SIP port is free.
#include <unistd.h>

#include "platform/dialogs.h"
#include "sip_client_fixture.h"

using namespace dialer::audio;

using namespace foundation;

using namespace dialer::sip;

namespace {

// Returns the priority of the codec with exactly this id, or -1 if the endpoint has none, which
// can't be confused with the 0 of a disabled codec. Ids are the endpoint's own: "PCMU/8000/1" is
// what the codec list calls "G711 uLaw/8000/1".
int Priority(CSipClient& client, const std::string& id) {
  for (const pj::CodecInfo* info : client.Endpoint()->codecEnum())
    if (info->codecId == id) return info->priority;
  return -1;
}

}  // namespace

TEST_F(SipClientTest, StartsOnTheNullDeviceAndListsCodecsAndDevices) {
  ASSERT_TRUE(SipClientStart());
  EXPECT_TRUE(client_->IsStarted());
  EXPECT_EQ(client_->UdpTransportId(), 0);
  EXPECT_EQ(client_->TcpTransportId(), -1);  // a UDP transport makes TCP and TLS unnecessary

  // The text put in beforehand shows that the list is appended and not assigned.
  std::string codecs = "before:";
  EXPECT_TRUE(client_->GetCodecList(codecs));
  EXPECT_EQ(codecs,
            "before:G711 uLaw/8000/1;G711 "
            "aLaw/8000/1;G722/16000/1;opus/48000/2;speex/16000/1;speex/8000/1;GSM/8000/1");

  std::string capture, playback;
  EXPECT_TRUE(ListSoundDevices(capture, playback));
  // The null device plays and records: it is listed for both directions.
  EXPECT_NE(capture.find("none;"), std::string::npos) << capture;
  EXPECT_NE(playback.find("none;"), std::string::npos) << playback;
  int captureDev = 0, playbackDev = 0;
  ASSERT_EQ(pjsua_get_snd_dev(&captureDev, &playbackDev), PJ_SUCCESS);
  pjmedia_aud_dev_info devices[64];
  // Goes in as the capacity of the array and comes back as the number of devices filled in.
  unsigned count = 64;
  ASSERT_EQ(pjsua_enum_aud_devs(devices, &count), PJ_SUCCESS);
  // Must stop the test on failure, because the value indexes the array below and a negative one
  // would read outside it.
  ASSERT_GE(captureDev, 0);
  EXPECT_STREQ(devices[captureDev].name, "none");
  EXPECT_EQ(captureDev, playbackDev);
  EXPECT_EQ(SelectSoundDevices("none", "none"), PJ_SUCCESS);  // already selected: unchanged
}

TEST_F(SipClientTest, CodecPrioritiesFollowTheListAndUnnamedCodecsAreDisabled) {
  ASSERT_TRUE(SipClientStart());
  ApplyCodecPriorities("G711 uLaw/8000/1;G711 aLaw/8000/1;");
  // The first entry gets 255 and the next one less; a codec the list doesn't name gets 0.
  EXPECT_EQ(Priority(*client_, "PCMU/8000/1"), 255);
  EXPECT_EQ(Priority(*client_, "PCMA/8000/1"), 254);
  for (const char* other :
       {"G722/16000/1", "opus/48000/2", "speex/16000/1", "speex/8000/1", "GSM/8000/1"})
    EXPECT_EQ(Priority(*client_, other), 0) << other;

  ApplyCodecPriorities("");  // changes nothing
  EXPECT_EQ(Priority(*client_, "PCMU/8000/1"), 255);

  // An unknown codec still takes its step; the list read back gives every codec its place.
  ApplyCodecPriorities("GSM/8000/1;nosuch/1/1;g711 alaw/8000/1");
  EXPECT_EQ(Priority(*client_, "GSM/8000/1"), 255);
  // GSM took 255 and the unknown entry used up 254, so the third entry gets 253. It matched
  // although its case differs from the codec's name.
  EXPECT_EQ(Priority(*client_, "PCMA/8000/1"), 253);
  EXPECT_EQ(Priority(*client_, "PCMU/8000/1"), 0);

  std::string list;
  client_->GetCodecList(list);
  ApplyCodecPriorities(list);
  // The list read back names every codec, so applying it must leave neither gaps nor ties:
  // priorities fall by one from 255 in the order codecEnum returns. With the seven codecs of the
  // test above they end at 249.
  int expected = 255;
  for (const pj::CodecInfo* info : client_->Endpoint()->codecEnum())
    EXPECT_EQ(info->priority, expected--) << info->codecId;
}

TEST_F(SipClientTest, SecondStartWithTheSamePortAndStunDoesNothingAndAChangedPortRestarts) {
  DialerSettings& s = *GetSettings();
  s.stunserver = "stun.example.net";
  ASSERT_TRUE(SipClientStart());
  const int firstPort = client_->PortInUse();

  // Differs from the first server name only in case, which must not count as a change. The new
  // codec list serves as a probe: its effect would reveal a restart.
  s.stunserver = "STUN.Example.NET";
  s.acodecs = "GSM/8000/1;";
  ASSERT_TRUE(SipClientStart());
  EXPECT_EQ(Priority(*client_, "GSM/8000/1"), 0) << "codecs are applied only by a real (re)start";

  s.sipport = siptest::FreePortBlock(3);  // the SIP port and the ports after it
  ASSERT_TRUE(SipClientStart());
  EXPECT_NE(client_->PortInUse(), firstPort);
  EXPECT_EQ(client_->PortInUse(), s.sipport.load());
  // The list set before the skipped start takes effect now, which shows that the changed port led
  // to a real restart.
  EXPECT_EQ(Priority(*client_, "GSM/8000/1"), 255);
  const auto info = client_->Endpoint()->transportGetInfo(client_->UdpTransportId());
  EXPECT_NE(info.localName.find(":" + std::to_string(s.sipport.load())), std::string::npos)
      << info.localName;
}

TEST_F(SipClientTest, PortHeldByAnotherProcessIsReportedWithItsNameAndPidAndNothingStarts) {
  const int port = GetSettings()->sipport;
  siptest::TempDir dir("holder");
  const std::string ready = dir.path() + "/ready";
  // The script binds the UDP port first and creates the ready file afterwards, so the file's
  // existence proves that the port is held. It then sleeps to keep the port until the test stops
  // it.
  siptest::Process holder({"python3", "-c",
                           "import socket,sys,time\n"
                           "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                           "s.bind(('127.0.0.1'," +
                               std::to_string(port) +
                               "))\n"
                               "open(sys.argv[1],'w').close()\n"
                               "time.sleep(60)\n",
                           ready});
  ASSERT_TRUE(siptest::WaitFor([&] { return access(ready.c_str(), F_OK) == 0; }, 10000));
  char exe[4096];
  // The link gives the real binary, whose name may differ from the "python3" that was started, for
  // example python3.11; hence the expected name is looked up. readlink adds no terminating zero,
  // so the string is built from the returned length.
  const ssize_t n =
      readlink(("/proc/" + std::to_string(holder.pid()) + "/exe").c_str(), exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string name(exe, static_cast<size_t>(n));
  name = name.substr(name.rfind('/') + 1);

  // Must exist before the start, so that it takes the message box the failed start shows and keeps
  // it for the checks.
  platform::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(SipClientStart());
  EXPECT_FALSE(client_->IsStarted());
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(shown[0].request.flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
  EXPECT_EQ(shown[0].request.text,
            "Error: The port [ " + std::to_string(port) + " ] is occupied by process [ " + name +
                " ](PID[" + std::to_string(holder.pid()) + "]).  Please EXIT the process [ " +
                name + " ] and RESTART Tarvix to have the issue fixed!");

  holder.Stop();  // the next start succeeds once the port is free
  EXPECT_TRUE(SipClientStart());
  // The settings weren't touched, so the same port must be in use after the failed attempt.
  EXPECT_EQ(client_->PortInUse(), port);
}
