// A new user's first campaign, run by the built TarvixDialer in its own process: a fresh home on
// a machine without a sound card, the settings holding a SIP account at kamailio, and a campaign
// of callees (baresip) that answer with recorded greetings: people, voicemail with a beep and
// without one, a call-screening assistant and automated menus. Start Dialing is pressed with the
// pointer, the pass runs to its end, File > Exit ends the program, and then the campaign's
// database and the callees' recordings tell what happened: every number dialled once, a result
// and a duration for each, machine messages heard after the beep, and how many verdicts match
// the callees' kinds (reported, not judged: the legacy detector's skill is no fault of the
// program's).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "dialer/foundation/dialer_settings.h"
#include "dialer_home.h"
#include "dialer_main_window.h"
#include "stored_campaign.h"
#include "siptest/peers.h"
#include "test_support/process_time.h"
#include "ui_test/activation_check.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace foundation;
using program_test::ReadCampaign;
using program_test::StoredRow;
using Clock = std::chrono::steady_clock;

constexpr const char* kBarTitle = "Dialing Control";
constexpr const char* kContactTitle = "Contact Information";
constexpr unsigned kBeepHz = 1000;
constexpr double kBeepSeconds = 0.4;
// The messages the dialer leaves, as tones a recording tells apart.
constexpr unsigned kMachineMessageHz = 500;
constexpr unsigned kHumanMessageHz = 700;

enum class Kind { Person, VoicemailBeep, Voicemail, Screening, Menu };

struct Callee {
  const char* user;
  Kind kind;
  const char* greeting;
};

const Callee kCallees[] = {
    {"1101", Kind::Person, "Hello?"},
    {"1102", Kind::VoicemailBeep,
     "Hi, you have reached John Smith. I can't take your call right now. Please leave your name "
     "and number after the tone."},
    {"1103", Kind::Screening,
     "Hi, the person you are calling is using a screening service and will get a copy of this "
     "message. Go ahead and say your name and why you are calling."},
    {"1104", Kind::Person, "Hello, this is Maria."},
    {"1105", Kind::Voicemail,
     "Hi, this is Sarah. Sorry I missed your call, leave me a message and I will call you back."},
    {"1106", Kind::Menu,
     "Thank you for calling Acme Insurance. For sales, press one. For claims, press two. For all "
     "other questions, please stay on the line."},
    {"1107", Kind::VoicemailBeep,
     "The person you are calling is not available. Please record your message after the tone. "
     "When you have finished recording, you may hang up."},
    {"1108", Kind::Person, "Yes, hello? Who is this?"},
    {"1109", Kind::VoicemailBeep,
     "Hello, you have reached the Miller family. We are not home right now, leave a message at "
     "the beep."},
    {"1110", Kind::Menu,
     "Welcome to City Bank. To hear your balance, press one. To speak to an agent, press zero."},
    {"1111", Kind::Voicemail,
     "You have reached the voice mailbox of extension four two seven. Please leave a message."},
    {"1112", Kind::Person, "Hi, Dave here."},
};

bool IsPerson(Kind kind) {
  return kind == Kind::Person;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Person: return "person";
    case Kind::VoicemailBeep: return "voicemail with beep";
    case Kind::Voicemail: return "voicemail without beep";
    case Kind::Screening: return "screening assistant";
    case Kind::Menu: return "menu";
  }
  return "";
}

double Seconds(const std::string& wav) {
  const siptest::Wav w = siptest::ReadWav(wav);
  return static_cast<double>(w.samples.size()) / w.sampleRate;
}

// A callee's file: half a second of quiet (the line opening), the greeting spoken by espeak-ng,
// the beep for voicemail that has one, then quiet long enough for the dialer's message (baresip
// hangs up at the end of its file). `greetingEnd` is where the greeting, beep included, ends.
std::string MakeGreeting(const std::string& dir, const Callee& callee, double& greetingEnd) {
  const std::string name = dir + "/" + callee.user;
  const std::string raw = name + "-raw.wav", speech = name + "-speech.wav", out = name + ".wav";
  const std::string voice = IsPerson(callee.kind) ? "en-us+m3" : "en-us+f2";
  if (siptest::Run({"espeak-ng", "-v", voice, "-s", "155", "-w", raw, callee.greeting}) != 0 ||
      siptest::Run({"sox", raw, "-r", "8000", "-c", "1", "-b", "16", speech}) != 0) {
    return {};
  }
  greetingEnd = 0.5 + Seconds(speech);
  std::vector<std::string> parts = {"sox", speech};
  if (callee.kind == Kind::VoicemailBeep) {
    parts.push_back(siptest::MakeToneWav(dir, kBeepHz, kBeepSeconds));
    greetingEnd += kBeepSeconds;
  }
  const std::string quiet = IsPerson(callee.kind) ? "9" : "16";
  for (const std::string& part : {out, std::string("pad"), std::string("0.5"), quiet})
    parts.push_back(part);
  return siptest::Run(parts) == 0 ? out : std::string();
}

// Seconds into the recording of the first 100 ms in which `hz` carries most of the power; -1
// when it never does.
double ToneOnset(const siptest::Wav& wav, double hz) {
  const size_t block = wav.sampleRate / 10;
  for (size_t at = 0; at + block <= wav.samples.size(); at += block / 4) {
    std::vector<std::int16_t> part(wav.samples.begin() + static_cast<long>(at),
                                   wav.samples.begin() + static_cast<long>(at + block));
    if (siptest::Rms(part) > 300 && siptest::ToneShare(part, wav.sampleRate, hz) > 0.5) {
      return static_cast<double>(at) / wav.sampleRate;
    }
  }
  return -1;
}

TEST(DialerProgramCampaign, ANewUsersCampaignAgainstRecordedGreetings) {
  program_test::DialerHome home;
  siptest::TempDir media{"dialer-program-greetings"};
  siptest::Kamailio kam;

  // The callees, each with its greeting.
  std::map<std::string, double> greetingEnds;
  std::vector<std::unique_ptr<siptest::Baresip>> callees;
  for (const Callee& callee : kCallees) {
    double end = 0;
    const std::string greeting = MakeGreeting(media.path(), callee, end);
    ASSERT_FALSE(greeting.empty()) << "espeak-ng or sox failed for " << callee.user;
    greetingEnds[callee.user] = end;
    callees.push_back(std::make_unique<siptest::Baresip>(kam, callee.user, greeting));
  }

  // The settings a user gives a new dialer: the SIP account, detection of answering machines
  // with a message left after the beep, a message for people, three lines. The sound devices
  // are left as they come: this machine has no sound card.
  DialerSettings* settings = GetSettings();
  settings->SetFile(home.SettingsFile());
  LoadSettings();
  DialerSettings& s = *settings;
  s.sipuser = "1001";
  s.sipauthoruser = "1001";
  s.sippsd = "secret";
  s.sipdomain = kam.HostPort();
  s.sipport = siptest::FreePortBlock(3);
  s.stunserver = "";  // no network beyond this machine
  s.countrycode = "";
  s.concurr = 3;
  s.callinterval = 0;
  s.redial = 0;
  s.waitforanswer = 20;
  s.vad = true;
  s.threshold = 2;
  s.detectbeep = true;
  s.leavemsgtotam = true;
  s.leavemsgtotamfile = siptest::MakeToneWav(media.path(), kMachineMessageHz, 2.0);
  s.hangupamline = false;
  s.hangupnokey = false;
  s.msgtohuman = true;
  s.msgtohumanfile = siptest::MakeToneWav(media.path(), kHumanMessageHz, 1.5);
  s.autohnafmsg = true;
  s.msgimm = false;
  s.autorec = false;

  // The campaign, open at the next start.
  const std::string campaign = home.DocumentsFolder() + "first-campaign.xml";
  std::vector<ContactRecord> contacts;
  for (const Callee& callee : kCallees) {
    ContactRecord record;
    record.fname = KindName(callee.kind);
    record.lname = callee.user;
    record.phone = callee.user;
    contacts.push_back(record);
  }
  const std::string database = program_test::WriteCampaignAt(campaign, contacts);
  s.lastcamp = campaign;
  ASSERT_TRUE(SaveSettings());
  DestroySettings();

  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const std::string log = home.Log();
  ui_test::ActivationCheck::ProgramStarts();
  siptest::Process dialer({home.Program()}, log);
  const unsigned long mainWindow = program_test::WaitForMainWindow();
  ASSERT_NE(mainWindow, 0u) << siptest::ReadFile(log);
  // Registered: the proxy saw the account's REGISTER, and the line at the window's foot says so.
  ASSERT_TRUE(siptest::WaitFor(
      [&] { return kam.Log().find("REQ REGISTER sip:" + kam.HostPort()) != std::string::npos; },
      20000))
      << kam.Log();
  ASSERT_TRUE(siptest::WaitFor(
      [&] { return program_test::StatusLineInk(mainWindow) == program_test::StatusInk::Black; },
      20000))
      << "the dialer does not show itself connected: " << kam.Log();

  // Start Dialing, the left button of the group at the window's foot, pressed with the pointer.
  ui_test::ScreenRect window = ui_test::ScreenRectOf(mainWindow);
  ASSERT_FALSE(window.Empty());
  ui_test::SaveScreenshot(window, "dialer_program_before_start");
  const auto started = Clock::now();
  const double cpuAtStart = test_support::ProcessorSeconds(dialer.pid());
  ASSERT_TRUE(input.Click(window.x + window.width / 4, window.Bottom() - 58));
  input.Flush();
  ASSERT_TRUE(siptest::WaitFor([&] { return ui_test::FindTopLevel(kBarTitle) != 0; }, 10000))
      << "Start Dialing did not start: " << siptest::ReadFile(log);

  // The pass ends when the dialing-control bar goes: the last calls have finished.
  const bool ended =
      siptest::WaitFor([&] { return ui_test::FindTopLevel(kBarTitle) == 0; }, 300000);
  const double passSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  const double cpuSeconds = test_support::ProcessorSeconds(dialer.pid()) - cpuAtStart;
  ASSERT_TRUE(ended) << "the pass did not end in five minutes";
  // The contact windows close three seconds after their calls.
  EXPECT_TRUE(siptest::WaitFor([] { return ui_test::FindTopLevel(kContactTitle) == 0; }, 30000))
      << "a contact window stayed after its call";
  window = ui_test::ScreenRectOf(mainWindow);
  ui_test::SaveScreenshot(window, "dialer_program_after_pass");

  // File > Exit, from the menu bar's first title.
  ASSERT_EQ(program_test::ChooseFileExit(input, mainWindow, dialer), 0) << siptest::ReadFile(log);
  const std::string output = siptest::ReadFile(log);
  // Nothing on standard error from the sound layer on the way: a machine without a sound card
  // is the usual case, not a fault to report. (The toolkit's complaints in the log fail the test
  // when the home goes, by the rule every test shares.)
  EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;

  // What the campaign's database and the callees tell.
  const std::map<std::string, StoredRow> rows = ReadCampaign(database);
  ASSERT_EQ(rows.size(), std::size(kCallees));
  int dialledOnce = 0, right = 0, withDuration = 0;
  std::vector<double> afterBeep, afterGreeting;
  std::ostringstream table;
  table << std::fixed << std::setprecision(2);
  for (size_t i = 0; i < std::size(kCallees); ++i) {
    const Callee& callee = kCallees[i];
    SCOPED_TRACE(callee.user);
    const StoredRow& row = rows.at(callee.user);
    const std::vector<std::string> recordings = callees[i]->RecordedFiles();
    EXPECT_EQ(recordings.size(), 1u) << "calls that reached the callee";
    if (recordings.size() == 1) ++dialledOnce;
    EXPECT_FALSE(row.result.empty()) << "no result stored";
    EXPECT_EQ(row.duration.size(), 8u) << "duration '" << row.duration << "'";
    if (row.duration.size() == 8) ++withDuration;
    // The result text, followed by how much of the message played.
    const bool judgedMachine = row.result.rfind("Answering Machine Succeeded", 0) == 0;
    const bool judgedPerson = row.result.rfind("Call Succeeded", 0) == 0;
    if ((judgedMachine && !IsPerson(callee.kind)) || (judgedPerson && IsPerson(callee.kind)))
      ++right;
    table << "\n  " << callee.user << "  " << std::setw(22) << std::left << KindName(callee.kind)
          << std::right << " -> " << row.result << ", " << row.duration;
    if (recordings.empty()) continue;
    const siptest::Wav heard = siptest::ReadWav(recordings.front());
    const double machineMessage = ToneOnset(heard, kMachineMessageHz);
    const double humanMessage = ToneOnset(heard, kHumanMessageHz);
    const double end = greetingEnds.at(callee.user);
    if (machineMessage >= 0) {
      table << ", machine message at " << machineMessage << " s (greeting ended " << end << " s)";
      // The message is left on the recording, after the beep or the end of the greeting.
      EXPECT_GT(machineMessage, end - 0.05);
      (callee.kind == Kind::VoicemailBeep ? afterBeep : afterGreeting)
          .push_back(machineMessage - end);
    }
    if (humanMessage >= 0) table << ", message for people at " << humanMessage << " s";
  }
  EXPECT_EQ(dialledOnce, static_cast<int>(std::size(kCallees)));
  EXPECT_EQ(withDuration, static_cast<int>(std::size(kCallees)));

  auto range = [](std::vector<double> values) {
    if (values.empty()) return std::string("none");
    std::sort(values.begin(), values.end());
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << values.front() << "-" << values.back() << " s ("
         << values.size() << ")";
    return text.str();
  };
  std::ostringstream figures;
  figures << std::fixed << std::setprecision(1) << "dialled " << dialledOnce << " of "
          << std::size(kCallees) << " numbers once each on 3 lines in " << passSeconds
          << " s; verdicts right " << right << " of " << std::size(kCallees)
          << "; machine message after the beep " << range(afterBeep)
          << ", after a greeting without one " << range(afterGreeting) << "; durations stored "
          << withDuration << "; processor " << 100.0 * cpuSeconds / passSeconds << " % of one core";
  std::cout << "Campaign figures: " << figures.str() << table.str() << "\n";
  ::testing::Test::RecordProperty("campaign_figures", figures.str());
}

}  // namespace
