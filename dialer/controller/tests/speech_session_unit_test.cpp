// The speech-library client: the choice of model, rules, language and workers, the fallback to
// the legacy detector, and the result block that travels to the main window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "dialer/controller/call_messages.h"
#include "dialer/controller/speech_session.h"
#include "dialer/foundation/dialer_settings.h"
#include "platform/folders.h"
#include "platform/messages.h"

using namespace dialer::controller;

using namespace dialer::sip;

using namespace dialer::audio;

using namespace foundation;

TEST(SpeechInitPlan, ModelLanguageRulesAndWorkers) {
  DialerSettings s;
  s.vxlanguage = "";
  s.vxrules = "";
  s.vxthreads = 0;
  s.vxmoonshinemodel = "";
  SpeechInitPlan plan = PlanSpeechInit(s, "/opt/td/");
  EXPECT_EQ(plan.language, "en");
  EXPECT_EQ(plan.rulesPath, "/opt/td/rules.tsv");
  EXPECT_EQ(plan.workers, 2);
  EXPECT_EQ(plan.modelFolder, "/opt/td/models/sherpa-onnx-moonshine-tiny-en-quantized-2026-02-27");
  EXPECT_TRUE(plan.supported);

  s.vxlanguage = "ES-mx";
  s.vxrules = "/etc/my rules.tsv";
  s.vxthreads = 4;
  plan = PlanSpeechInit(s, "/opt/td/");
  EXPECT_EQ(plan.modelFolder, "/opt/td/models/sherpa-onnx-moonshine-base-es-quantized-2026-02-27");
  EXPECT_EQ(plan.language, "es");
  EXPECT_EQ(plan.rulesPath, "/etc/my rules.tsv");
  EXPECT_EQ(plan.workers, 4);

  // The model's name decides the language.
  s.vxlanguage = "es";
  s.vxmoonshinemodel = "/m/Moonshine-TINY-EN";
  EXPECT_EQ(PlanSpeechInit(s, "/opt/td/").language, "en");

  s.vxlanguage = "de";
  s.vxmoonshinemodel = "/m/other";
  plan = PlanSpeechInit(s, "/opt/td/");
  EXPECT_EQ(plan.language, "de");
  EXPECT_FALSE(plan.supported);
}

// The client loads and initialises the library once per process and never unloads it, and its
// fallback sets "vad" for the rest of the run: each test of that runs in a process of its own, so
// none sees what another one left behind, in whatever order or selection they run.
void InOwnProcess(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SpeechLibrary, MissingLibraryFallsBackToTheLegacyDetector) {
  InOwnProcess([] {
    GetSettings()->vad = false;
    EXPECT_FALSE(InitSpeechLibrary("/nonexistent/libVoxtrel.so"));
    EXPECT_FALSE(IsSpeechLibraryLoaded());
    EXPECT_TRUE(GetSettings()->vad);
    // Once per process: a later call keeps the outcome.
    EXPECT_FALSE(InitSpeechLibrary());
    SpeechLog("nothing is written while the library is not loaded");
    CSpeechSession session;
    EXPECT_FALSE(session.Start(8000, 0, 1));
    session.Feed(nullptr, 0);
    session.PlaybackFinished();
  });
}

// Lines of the library's log (in the program folder) that hold every one of `texts`.
int LogLinesWith(std::initializer_list<std::string> texts) {
  std::ifstream log(std::string(TARVIX_BIN_DIR) + "/Voxtrel.log");
  int count = 0;
  for (std::string line; std::getline(log, line);) {
    bool all = true;
    for (const std::string& text : texts) all = all && line.find(text) != std::string::npos;
    count += all ? 1 : 0;
  }
  return count;
}

// The real library from the program folder loads, but without a speech model its
// initialisation fails: the dialer falls back and says so in the library's log, once however
// often the SIP client starts again.
TEST(SpeechLibrary, LibraryWithoutModelFallsBackAndSaysSoOnce) {
  const std::string library = std::string(TARVIX_BIN_DIR) + "/libVoxtrel.so";
  if (!platform::FileExists(library))
    GTEST_SKIP() << "the speech library is not part of this build";
  InOwnProcess([&] {
    GetSettings()->vad = false;
    // A folder of this process's own, so lines of other test programs sharing the log do not
    // count.
    const std::string folder =
        "/nonexistent/models/sherpa-onnx-moonshine-tiny-en-" + std::to_string(getpid());
    GetSettings()->vxmoonshinemodel = folder;
    EXPECT_FALSE(InitSpeechLibrary(library));
    EXPECT_TRUE(IsSpeechLibraryLoaded());
    EXPECT_TRUE(GetSettings()->vad);
    SipServiceHooks hooks = MakeSpeechServiceHooks();
    EXPECT_FALSE(hooks.initSpeechLibrary());
    EXPECT_FALSE(hooks.initSpeechLibrary());
    EXPECT_EQ(LogLinesWith({folder, "calls use the legacy detector"}), 1);
    ShutdownSpeechLibrary();
  });
}

TEST(SpeechResult, CallbackHandsACopyToTheWindowsThread) {
  std::vector<SpeechResultMessage> received;  // copied while the handler runs
  std::vector<std::thread::id> threads;
  platform::HWND window =
      platform::CreateMessageWindow([&](platform::HWND, platform::UINT m, platform::WPARAM,
                                        platform::LPARAM l) -> platform::LRESULT {
        if (m == WM_SPEECH_RESULT && SpeechResultOf(l)) {
          received.push_back(*SpeechResultOf(l));
          threads.push_back(std::this_thread::get_id());
        }
        return 0;
      });
  ASSERT_NE(window, 0u);
  auto session = std::make_unique<CSpeechSession>();
  EXPECT_FALSE(session->Start(8000, window, 42));  // no library here: only the result path is used
  vx_event event{};
  event.label = VX_LABEL_VOICEMAIL;
  event.action = VX_ACTION_LEAVE_VOICEMAIL;
  std::strcpy(event.text, "leave a message after the tone");
  OnSpeechResult(nullptr, &event);                                     // ignored
  OnSpeechResult(session.get(), nullptr);                              // ignored
  std::thread([&] { OnSpeechResult(session.get(), &event); }).join();  // the library's thread
  std::strcpy(event.text, "changed after the callback returned");
  session.reset();  // the copy outlives the session
  platform::PumpPendingMessages();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_EQ(received[0].call, 42u);
  EXPECT_EQ(received[0].event.label, VX_LABEL_VOICEMAIL);
  EXPECT_STREQ(received[0].event.text, "leave a message after the tone");

  // A post that cannot be delivered frees the copy at once.
  platform::DestroyMessageWindow(window);
  CSpeechSession orphan;
  orphan.Start(8000, window, 7);
  OnSpeechResult(&orphan, &event);
}
