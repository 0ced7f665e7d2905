// A campaign dialled end to end with real peers on loopback, the main window's call handling
// driven by the controller's messages without a display: kamailio as registrar and proxy, a
// baresip callee that says "Hello?", one that plays a voicemail greeting ending with a beep, one
// that never answers (gone without unregistering), a sipp callee that answers "486 Busy Here", a
// Do-Not-Call number and a number nobody has.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialer/controller/call_messages.h"
#include "peer_campaign.h"
#include "siptest/peers.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using namespace sip;
namespace {

namespace fs = std::filesystem;

// Writes down, for every result written to the grid, what the contact list held at that moment.
class OrderCheckingView : public CallProgressView {
 public:
  OrderCheckingView(ContactGridModel& grid, ContactList& contacts)
      : grid_(grid), contacts_(contacts) {}
  void CellChanged(int row, int column) override {
    if (column != grid_.DispositionColumn()) return;
    ContactRecord record;
    contacts_.FindByKey(grid_.GetRowKey(row), record);
    const std::string cell = grid_.GetCellText(row, column);
    if (record.callresult == cell && !cell.empty()) listWrittenFirst.push_back(cell);
  }
  std::vector<std::string> listWrittenFirst;

 private:
  ContactGridModel& grid_;
  ContactList& contacts_;
};

std::string Speech(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string raw = dir + "/" + name + "-raw.wav";
  const std::string out = dir + "/" + name + ".wav";
  if (siptest::Run({"espeak-ng", "-s", "150", "-w", raw, text}) != 0) return {};
  if (siptest::Run({"sox", raw, "-r", "8000", "-c", "1", "-b", "16", out}) != 0) return {};
  return out;
}

// Seconds from the start of `samples` to the first 100 ms block in which `hz` carries most of
// the power; -1 when it never does.
double ToneOnset(const siptest::Wav& wav, double hz) {
  const size_t block = wav.sampleRate / 10;
  for (size_t at = 0; at + block <= wav.samples.size(); at += block / 2) {
    std::vector<std::int16_t> part(wav.samples.begin() + static_cast<long>(at),
                                   wav.samples.begin() + static_cast<long>(at + block));
    if (siptest::Rms(part) > 300 && siptest::ToneShare(part, wav.sampleRate, hz) > 0.5) {
      return static_cast<double>(at) / wav.sampleRate;
    }
  }
  return -1;
}

TEST(CallHandlingPeerTest, CampaignResultsPromptsAndRecordings) {
  siptest::TempDir media{"dialer-calls"};
  siptest::Kamailio kam;
  const std::string hello = Speech(media.path(), "hello", "Hello?");
  const std::string greeting =
      Speech(media.path(), "greeting",
             "Hi, you have reached the voice mailbox of John Smith. Please "
             "leave your name and number after the tone.");
  ASSERT_FALSE(hello.empty() || greeting.empty()) << "espeak-ng or sox failed";
  const double greetingSeconds =
      static_cast<double>(siptest::ReadWav(greeting).samples.size()) / 8000.0;
  const std::string beep = siptest::MakeToneWav(media.path(), 1000, 0.4);
  const std::string helloLong = media.path() + "/hello-long.wav";
  const std::string voicemail = media.path() + "/voicemail.wav";
  ASSERT_EQ(siptest::Run({"sox", hello, helloLong, "pad", "0.5", "12"}), 0);
  ASSERT_EQ(siptest::Run({"sox", greeting, beep, voicemail, "pad", "0", "12"}), 0);
  const double beepEnd = greetingSeconds + 0.4;

  siptest::Baresip human(kam, "1002", helloLong);
  siptest::Baresip machine(kam, "1003", voicemail);
  {
    siptest::Baresip gone(kam, "1005", helloLong);
    gone.Kill();  // still registered: the proxy forwards to it and nobody ever answers
  }
  siptest::SippCallee busy(kam, "1004", siptest::SippCallee::RejectingScenario(486, "Busy Here"));

  testing::DialThroughTestProxy(kam);
  DialerSettings& s = *GetSettings();
  s.waitforanswer = 6;
  s.concurr = 2;
  s.redial = 0;
  s.donotcall = true;
  s.vad = true;
  s.threshold = 2;
  s.detectbeep = true;
  s.msgimm = false;
  s.msgtohuman = true;
  s.autohnafmsg = true;
  s.msgtohumanfile = siptest::MakeToneWav(media.path(), 600, 1.5);
  s.leavemsgtotam = true;
  s.hangupamline = false;
  s.hangupnokey = false;
  s.leavemsgtotamfile = siptest::MakeToneWav(media.path(), 500, 2.0);
  s.msgpercent = false;
  s.autorec = true;
  s.transfercall = false;
  const std::string records = media.path() + "/records";
  fs::create_directories(records);
  s.recfolder = records;

  testing::PeerCampaign campaign("peers.xml");
  campaign.dnc.AddNumber("2025550111");
  const CallKey kHuman = campaign.AddContact("human", "1002");
  const CallKey kMachine = campaign.AddContact("voicemail", "1003");
  const CallKey kSilent = campaign.AddContact("never answers", "1005");
  const CallKey kListed = campaign.AddContact("do not call", "2025550111");
  const CallKey kInvalid = campaign.AddContact("nobody", "1090");
  const CallKey kBusy = campaign.AddContact("busy", "1004");

  OrderCheckingView view(campaign.grid, campaign.contacts);
  testing::PeerCallHandling main(campaign);
  ASSERT_TRUE(main.controller.Init(main.window));
  ASSERT_TRUE(testing::RegisterAtTestProxy(main.controller));
  main.StartDialing(view);
  ASSERT_EQ(main.model->GetState(), DialingAutoRunning);
  ASSERT_TRUE(testing::PumpUntil([&] { return main.PassOver(); }, 50000))
      << human.Output() << machine.Output() << busy.Output();

  auto storedResult = [&](CallKey key) {
    CppSQLite3Query query;
    if (!campaign.store.SelectAll(query)) return std::string("<no query>");
    for (; !query.eof(); query.nextRow()) {
      ContactRecord record;
      ContactStore::ReadRow(query, record);
      if (record.unID == ContactRowKey(key)) return record.callresult;
    }
    return std::string("<no row>");
  };
  const std::vector<std::pair<CallKey, std::string>> expected = {
      {kHuman, "Call Succeeded"},
      {kMachine, "Answering Machine Succeeded"},
      {kSilent, "No answer (Request Terminated)"},
      {kListed, "DNC Number"},
      {kInvalid, "Call Failed (Not Found)"},
      {kBusy, "Line is Busy (Busy Here)"},
  };
  for (const auto& [key, text] : expected) {
    SCOPED_TRACE(text);
    std::string cell;
    campaign.grid.GetTextByKey(key, campaign.grid.DispositionColumn(), cell);
    ContactRecord record;
    ASSERT_TRUE(campaign.contacts.FindByKey(key, record));
    EXPECT_EQ(cell, text);
    EXPECT_EQ(record.callresult, text);
    EXPECT_EQ(storedResult(key), text);
  }
  EXPECT_TRUE(view.listWrittenFirst.empty())
      << "the contact list had the result before the grid: " << view.listWrittenFirst.front();
  std::string duration;
  campaign.grid.GetTextByKey(kHuman, campaign.grid.DurationColumn(), duration);
  EXPECT_EQ(duration.size(), 8u) << duration;

  // The human heard the human prompt; the machine got its message after the beep had stopped.
  const auto heardByHuman = human.RecordedFiles();
  ASSERT_FALSE(heardByHuman.empty());
  EXPECT_GE(ToneOnset(siptest::ReadWav(heardByHuman.back()), 600), 0) << "no human prompt";
  const auto heardByMachine = machine.RecordedFiles();
  ASSERT_FALSE(heardByMachine.empty());
  const double messageAt = ToneOnset(siptest::ReadWav(heardByMachine.back()), 500);
  EXPECT_GE(messageAt, beepEnd - 0.05) << "the message started into the beep";
  EXPECT_LE(messageAt, beepEnd + 0.6) << "the message started late";

  // One recording per answered call, each inside the recordings folder.
  std::set<std::string> recordings;
  for (const auto& entry : fs::directory_iterator(records)) {
    recordings.insert(entry.path().filename().string());
  }
  EXPECT_EQ(recordings.size(), 2u);
  for (const std::string& name : recordings) {
    EXPECT_TRUE(name.rfind("1002_", 0) == 0 || name.rfind("1003_", 0) == 0) << name;
  }
}

}  // namespace
}  // namespace dialer
