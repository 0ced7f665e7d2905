// Process-wide state: each TEST runs in its own process under ctest, so changing the
// published state or the environment here touches no other test.
#include "global_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "asr_pool.h"
#include "log.h"
#include "tests/scripted_asr.h"
#include "tests/temp_folder.h"

namespace voxtrel {
namespace {

using testing::TempFolder;

// Exercises initialisation mostly through plans whose engine factory hands out scripted engines
// and counts them, so pool size, order of steps and failures can be checked without a model. The
// tests then look at the error buffer, the published state pointer and, for a successful start,
// the log. Separate cases cover the sizing arithmetic, the real engine kinds with unusable models,
// and the settings taken from the environment. The state pointer, log switch and default language
// are shared by the whole process.
const std::string kRules = std::string(TARVIX_TEST_DATA_DIR) + "/rules.tsv";

// `made` must outlive the plan, as the factory keeps the pointer. It counts attempts, including
// the failed one, and failThird looks at that running total, so it only means the third engine if
// the counter starts at zero.
GlobalInitPlan ScriptedPlan(int* made, bool failThird = false) {
  GlobalInitPlan plan;
  plan.requestLine = "global_init model=%s rules=%s requested_workers=%d";
  plan.missingPathError = "model_path and rules_path are required";
  plan.engineError = "cannot create scripted engine";
  plan.cappedLine = "global_init requested %d workers, capped to %d on this build";
  plan.okLine = "global_init OK workers=%d threads_per_worker=%d cores=%u";
  plan.makeEngine = [made, failThird](int) -> std::shared_ptr<IAsrEngine> {
    ++*made;
    if (failThird && *made == 3) return nullptr;
    return std::make_shared<ScriptedAsr>();
  };
  return plan;
}

// A file that cannot be opened yields an empty string, so the searches in it fail.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GlobalState, PoolSizeAndThreadsFollowRequestAndCores) {
  struct Case {
    int requested, cap, workers;
  };
  // Requests below one become one and those above the cap become the cap: 10 with cap 3 gives 3.
  for (const Case& c :
       {Case{0, 6, 1}, Case{-3, 6, 1}, Case{3, 6, 3}, Case{10, 6, 6}, Case{10, 3, 3}})
    EXPECT_EQ(PoolWorkerCount(c.requested, c.cap), c.workers) << c.requested << "/" << c.cap;
  struct Threads {
    int cores, workers, threads;
  };
  // The results fit whole-number division of cores by workers, held to 1..4: 8/3 gives 2, 2/3
  // gives 0 and is raised to 1, 32/1 is lowered to 4.
  for (const Threads& c :
       {Threads{8, 3, 2}, Threads{2, 3, 1}, Threads{32, 1, 4}, Threads{4, 1, 4}, Threads{6, 6, 1}})
    EXPECT_EQ(PoolThreadsPerWorker(c.cores, c.workers), c.threads) << c.cores << "/" << c.workers;
  EXPECT_EQ(MaxPoolEngines(), 6);  // 64-bit address space
  EXPECT_GE(LogicalCores(), 1);
}

TEST(GlobalState, InitPublishesThePoolOnceAndShutdownClearsIt) {
  TempFolder logs;
  // Set before initialisation, so the lines searched for below land in the temporary folder.
  SetLogFolderOverride(logs.Path());
  SetLogEnabled(true);
  EXPECT_EQ(GetGlobalState(), nullptr);

  int made = 0;
  char err[128] = "untouched";
  // Asks for 10 to go over the limit of 6. The marker in `err` must survive, since success writes
  // no message.
  ASSERT_EQ(GlobalInit(ScriptedPlan(&made), "model.bin", kRules.c_str(), 10, err, sizeof(err)), 1);
  EXPECT_STREQ(err, "untouched");
  GlobalState* state = GetGlobalState();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->ready);
  EXPECT_EQ(state->workers, 6);
  EXPECT_EQ(made, 6);
  EXPECT_EQ(state->cores, LogicalCores());
  // The core count differs between machines, so the expected value comes from the helper tested
  // above.
  EXPECT_EQ(state->threadsPerWorker, PoolThreadsPerWorker(LogicalCores(), 6));
  EXPECT_EQ(state->pool->Name(), "asr-pool");
  EXPECT_FALSE(state->rules.Rules().empty());

  // A second initialisation while ready changes nothing, whatever it asks for.
  int madeAgain = 0;
  // Null paths would normally be an error; returning 1 shows that readiness is tested before the
  // arguments.
  EXPECT_EQ(GlobalInit(ScriptedPlan(&madeAgain), nullptr, nullptr, 1, err, sizeof(err)), 1);
  EXPECT_EQ(GlobalInitMoonshine("/nonexistent", "/nonexistent", 1, err, sizeof(err)), 1);
  EXPECT_EQ(madeAgain, 0);
  EXPECT_EQ(GetGlobalState(), state);

  const std::string log = ReadFile(logs.File("Voxtrel.log"));
  // The request line keeps the number asked for, 10, not the capped 6. The newline in the pattern
  // pins the end of the line.
  EXPECT_NE(log.find("global_init model=model.bin rules=" + kRules + " requested_workers=10\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("global_init requested 10 workers, capped to 6 on this build\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("global_init OK workers=6 threads_per_worker="), std::string::npos) << log;

  GlobalShutdown();
  EXPECT_EQ(GetGlobalState(), nullptr);
  GlobalShutdown();  // again: nothing
  // Clears the override while `logs` still exists, so later log lines are not sent to its path.
  SetLogFolderOverride("");
}

TEST(GlobalState, FailuresReportTheirTextAndPublishNothing) {
  SetLogEnabled(false);
  TempFolder dir;
  int made = 0;
  char err[128];
  struct Case {
    const char* model;
    std::string rules;
    const char* error;
  };
  // An empty rules string stands for a null path. A file holding only a comment counts as a failed
  // load, the same as an absent one.
  const Case cases[] = {
      {nullptr, kRules, "model_path and rules_path are required"},
      {"m.bin", "", "model_path and rules_path are required"},
      {"m.bin", dir.File("absent.tsv"), "cannot load rules.tsv"},
      {"m.bin", dir.Write("comments.tsv", "# nothing but a comment\n"), "cannot load rules.tsv"},
  };
  for (const Case& c : cases) {
    const char* rules = c.rules.empty() ? nullptr : c.rules.c_str();
    EXPECT_EQ(GlobalInit(ScriptedPlan(&made), c.model, rules, 2, err, sizeof(err)), 0);
    EXPECT_STREQ(err, c.error);
    EXPECT_EQ(GetGlobalState(), nullptr);
  }
  // No engine is made until paths and rules have passed. The zero also matters to the next call,
  // whose failure is tied to the third attempt.
  EXPECT_EQ(made, 0);

  EXPECT_EQ(GlobalInit(ScriptedPlan(&made, true), "m.bin", kRules.c_str(), 4, err, sizeof(err)), 0);
  EXPECT_STREQ(err, "cannot create scripted engine");
  // Four engines were requested; the fourth is never attempted.
  EXPECT_EQ(made, 3);  // stopped at the first failure
  EXPECT_EQ(GetGlobalState(), nullptr);

  // Error buffers: length 1 gets only the NUL, a short one a cut message, null nothing.
  char one[1] = {'x'};
  EXPECT_EQ(GlobalInit(ScriptedPlan(&made), nullptr, nullptr, 1, one, 1), 0);
  EXPECT_EQ(one[0], '\0');
  char shortBuffer[6];
  // Six bytes hold "model" and the NUL.
  EXPECT_EQ(GlobalInit(ScriptedPlan(&made), nullptr, nullptr, 1, shortBuffer, 6), 0);
  EXPECT_STREQ(shortBuffer, "model");
  EXPECT_EQ(GlobalInit(ScriptedPlan(&made), nullptr, nullptr, 1, nullptr, 100), 0);
}

TEST(GlobalState, RealEnginesFailWithTheTextsOfTheirKind) {
  SetLogEnabled(false);
  // The folder gets the encoder and decoder but no tokens.txt, so the model is incomplete.
  TempFolder dir;
  dir.Write("encoder_model.onnx");
  dir.Write("decoder_model_merged.onnx");
  char err[128];
  EXPECT_EQ(GlobalInitMoonshine(dir.Path().c_str(), kRules.c_str(), 2, err, sizeof(err)), 0);
  EXPECT_STREQ(err, "cannot load sherpa-onnx/moonshine model");
  EXPECT_EQ(GlobalInitMoonshine(nullptr, kRules.c_str(), 2, err, sizeof(err)), 0);
  EXPECT_STREQ(err, "model_dir and rules_path are required");
  // whisper.cpp is not installed here (or the file is no model): the model does not load.
  EXPECT_EQ(
      GlobalInitWhisper(dir.Write("ggml-base.en.bin").c_str(), kRules.c_str(), 2, err, sizeof(err)),
      0);
  EXPECT_STREQ(err, "cannot load whisper model");
  EXPECT_EQ(GlobalInitWhisper("m.bin", nullptr, 2, err, sizeof(err)), 0);
  EXPECT_STREQ(err, "model_path and rules_path are required");
  EXPECT_EQ(GetGlobalState(), nullptr);
}

TEST(GlobalState, EnvironmentSetsDefaultLanguageAndLogSwitch) {
  struct Case {
    const char* value;
    bool enabled;
  };
  // Off, false and 0 disable logging, with upper and lower case mixed in the samples; other text,
  // an empty value and an unset variable leave it on.
  for (const Case& c :
       {Case{"OFF", false}, Case{"False", false}, Case{"0", false}, Case{"off", false},
        Case{"no", true}, Case{"1", true}, Case{"", true}, Case{nullptr, true}}) {
    // setenv needs a string, so the null case removes the variable instead.
    if (c.value != nullptr)
      setenv("VOXTREL_LOG", c.value, 1);
    else
      unsetenv("VOXTREL_LOG");
    LoadProcessSettingsFromEnvironment();
    EXPECT_EQ(LogEnabled(), c.enabled) << (c.value != nullptr ? c.value : "(unset)");
  }
  setenv("VOXTREL_LANG", "", 1);
  LoadProcessSettingsFromEnvironment();
  EXPECT_EQ(GetDefaultLanguage(), "en");
  setenv("VOXTREL_LANG", "es", 1);
  LoadProcessSettingsFromEnvironment();
  EXPECT_EQ(GetDefaultLanguage(), "es");
  // Empty and null both go back to "en" instead of keeping the current value; "de" is set in
  // between so that the second reset shows.
  SetDefaultLanguage("");
  EXPECT_EQ(GetDefaultLanguage(), "en");
  SetDefaultLanguage("de");
  EXPECT_EQ(GetDefaultLanguage(), "de");
  SetDefaultLanguage(nullptr);
  EXPECT_EQ(GetDefaultLanguage(), "en");
}

}  // namespace
}  // namespace voxtrel
