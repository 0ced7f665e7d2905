// Rules classifier: the rules file, the normaliser and the scoring of transcripts.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "rules_classifier.h"
#include "test_support/temp_folder.h"

// POSIX leaves it to the program to declare environ; it is handed to posix_spawnp below so that
// localedef inherits this process's environment.
extern char** environ;

namespace voxtrel {
namespace {

namespace fs = std::filesystem;

// The tests below rely on this file's exact content: eleven good rules, with positions 2, 4 and 10
// checked by index. Adding or moving a rule there means updating those numbers.
const std::string kFixture = std::string(TARVIX_TEST_DATA_DIR) + "/rules.tsv";

using test_support::TempFolder;

TEST(NormalizeText, FoldsCaseDropsQuotesAndSpacesNonAscii) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Hello, it's me!", "hello its me"},
      {"It\xE2\x80\x99s `fine\xE2\x80\x98", "its fine"},
      {"  Press   1,2 -- NOW  ", "press 1 2 now"},
      {"caf\xC3\xA9 ol\xC3\xA9", "caf \xC3 \xA9 ol \xC3 \xA9"},
      {"a\xE2\x80", "a \xE2 \x80"},  // a cut-off quotation mark is not dropped
      {"?!...", ""},
  };
  // Quotes vanish without leaving a gap, so "it's" becomes "its", whereas other punctuation acts
  // as a space and runs of spaces shrink to one: "1,2 -- NOW" gives "1 2 now". Other non-ASCII
  // text is split into single bytes with spaces around them, so a two-byte letter turns into two
  // separate words.
  for (const auto& c : cases) EXPECT_EQ(NormalizeText(c.in), c.out) << c.in;
}

TEST(RulesClassifierLoad, KeepsGoodLinesInOrderAndSkipsBadOnes) {
  RulesClassifier rules;
  ASSERT_TRUE(rules.Load(kFixture));
  // The exact count shows that a skipped line leaves no empty entry behind, which is what makes
  // the index checks below meaningful.
  ASSERT_EQ(rules.Rules().size(), 11u);
  EXPECT_EQ(rules.Rules()[2].phrase, "no thanks");
  EXPECT_FLOAT_EQ(rules.Rules()[2].weight, -1.0f);
  EXPECT_EQ(rules.Rules()[4].label, kLabelVoicemail);
  EXPECT_FLOAT_EQ(rules.Rules()[4].weight, 2.5f);
  EXPECT_EQ(rules.Rules()[10].label, kLabelTransfer);
  for (const Rule& rule : rules.Rules()) EXPECT_NE(rule.phrase, "hi");
}

// Loads into one object several times on purpose. The failing files are tried after a good load,
// so the false result cannot come from the object having been empty. The last load must replace
// the earlier eleven rules, which is why exactly one is expected at the end.
TEST(RulesClassifierLoad, FailsWithoutAGoodRule) {
  TempFolder folder;
  RulesClassifier rules;
  ASSERT_TRUE(rules.Load(kFixture));
  // The third line would be a valid rule if its leading # were dropped, so this also checks that
  // commented-out rules stay out.
  EXPECT_FALSE(rules.Load(folder.Write("comments.tsv", "# only a comment\n\n#\tH\t2\thello\n")));
  EXPECT_FALSE(rules.Load(folder.Path() + "/missing.tsv"));
  EXPECT_TRUE(rules.Load(folder.Write("one.tsv", "# a comment\nH\t2\thello there\r\n")));
  ASSERT_EQ(rules.Rules().size(), 1u);
  // The line ended in \r\n; a carriage return left on the phrase would make this comparison fail.
  EXPECT_EQ(rules.Rules()[0].phrase, "hello there");
}

// One row of the scoring table: transcript and noSpeech go in, and the other four fields are the
// verdict expected back.
struct ClassifyCase {
  const char* transcript;
  float noSpeech;
  int label;
  float confidence;
  const char* reason;
  const char* text;
};

TEST(RulesClassifierClassify, ScoresTranscripts) {
  RulesClassifier rules;
  ASSERT_TRUE(rules.Load(kFixture));
  const ClassifyCase cases[] = {
      {"Hello, John speaking.", 0.1f, kLabelHuman, 0.95f,
       "H:hello +2, H:speaking +2, H:short greeting +1", "hello john speaking"},
      {"(laughs) Hello [music] John speaking", 0.0f, kLabelHuman, 0.95f,
       "H:hello +2, H:speaking +2, H:short greeting +1", "hello john speaking"},
      {"Hello?", 0.2f, kLabelHuman, 0.6f, "H:hello +2, S:question +1.5, H:short greeting +1",
       "hello"},
      {"Hello, no thanks.", 0.0f, kLabelHuman, 0.69f,
       "H:hello +2, H:no +1, H:short greeting +1, H:no thanks +-1", "hello no thanks"},
      {"Please leave a message at the tone.", 0.0f, kLabelVoicemail, 0.82f,
       "VM:leave a message +2.5, VM:at the tone +1.5", "please leave a message at the tone"},
      {"Sorry, I'm not available right now. Please leave a message at the tone.", 0.0f,
       kLabelVoicemail, 0.99f, "VM:leave a message +2.5, VM:not available +2, VM:at the tone +1.5",
       "sorry im not available right now please leave a message at the tone"},
      {"Please leave a message.", 0.0f, kLabelNone, 0.2f, "VM:leave a message +2.5",
       "please leave a message"},
      {"This is an assistant", 0.0f, kLabelScreener, 0.82f, "S:this is ... assistant +4",
       "this is an assistant"},
      {"Hi, this is Google's call screening assistant. Who is calling?", 0.0f, kLabelScreener,
       0.99f, "S:this is ... assistant +4, S:who is calling +2, S:question +1.5",
       "hi this is googles call screening assistant who is calling"},
      {"Not available. Who is calling? State your name", 0.0f, kLabelScreener, 0.96f,
       "VM:not available +2, S:who is calling +2, S:state your name +2, S:question +1.5",
       "not available who is calling state your name"},
      {"Press 1 for sales", 0.0f, kLabelIvr, 0.82f, "IVR:press 1 +2, IVR:keypad cue +2",
       "press 1 for sales"},
      {"Please hold while I connect you", 0.0f, kLabelTransfer, 0.82f, "T:please hold while +4",
       "please hold while i connect you"},
      // Word boundaries: "no" is not found inside "know" or "nothing".
      {"I know nothing about it", 0.0f, kLabelNone, 0.2f, "", "i know nothing about it"},
      {"[BLANK_AUDIO]", 0.0f, kLabelNone, 0.0f, "empty_transcript", ""},
      {"Thanks for watching!", 0.0f, kLabelNone, 0.0f, "whisper_hallucination",
       "thanks for watching"},
      {"Thanks for watching the kids", 0.0f, kLabelNone, 0.2f, "", "thanks for watching the kids"},
      {"Hello, John speaking.", 0.61f, kLabelNone, 0.0f, "no_speech_prob_too_high",
       "hello john speaking"},
      {"Hello, John speaking.", 0.6f, kLabelHuman, 0.95f,
       "H:hello +2, H:speaking +2, H:short greeting +1", "hello john speaking"},
  };
  // The last rows pin the edges. A no-speech value of 0.6 is still scored and 0.61 is refused, yet
  // the refused verdict keeps its normalised text. "Thanks for watching!" is rejected as a whole
  // transcript, so the same words inside a longer sentence go through normal scoring.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transcript);
    const Verdict v = rules.Classify(c.transcript, c.noSpeech);
    EXPECT_EQ(v.label, c.label);
    EXPECT_NEAR(v.confidence, c.confidence, 1e-5);
    EXPECT_EQ(v.reason, c.reason);
    EXPECT_EQ(v.text, c.text);
  }
}

TEST(RulesClassifierClassify, QuestionFlagComesFromTheRawTranscript) {
  RulesClassifier rules;
  ASSERT_TRUE(rules.Load(kFixture));
  EXPECT_TRUE(rules.Classify("Who is it? [noise]", 0.0f).question);
  // Bracketed text is removed before scoring, so a flag taken from the cleaned text would miss
  // this question mark.
  EXPECT_TRUE(rules.Classify("[what?]", 0.0f).question);
  EXPECT_FALSE(rules.Classify("Who is it.", 0.0f).question);
}

// Builds a German locale into a private folder, because the machine may have none installed.
bool MakeDecimalCommaLocale(const std::string& folder) {
  // The slash in the path makes localedef write to that folder instead of the system's locale
  // archive. The last part has to equal the name given to setlocale below, since that is the name
  // looked up under LOCPATH.
  std::string target = folder + "/de_DE.UTF-8";
  const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns an error number instead of setting errno, so anything but 0 means that no
  // child was started.
  if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  // Waiting both reaps the child and makes sure the locale files are finished before setlocale
  // looks for them. The verdict on success is left to setlocale, which returns null when it cannot
  // load the locale.
  if (waitpid(pid, &status, 0) != pid) return false;
  setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(RulesClassifierLoad, WeightsIgnoreADecimalCommaLocale) {
  TempFolder folder;
  if (!MakeDecimalCommaLocale(folder.Path()))
    GTEST_SKIP() << "no German locale could be built (localedef)";
  // With a decimal comma strtof stops at the point and returns 1. Without this check the test
  // would also pass under a locale that changes nothing.
  ASSERT_FLOAT_EQ(std::strtof("1.5", nullptr), 1.0f) << "the locale should read a decimal comma";
  RulesClassifier rules;
  // The result is stored and asserted later: a failing ASSERT returns at once and would leave the
  // comma locale active for the tests that follow.
  const bool loaded = rules.Load(folder.Write("rules.tsv", "VM\t1.5\tat the tone\n"));
  // Classify has to run while the comma locale is still set, because the reason text prints the
  // weight and must read +1.5, not +1,5.
  const Verdict verdict = rules.Classify("at the tone", 0.0f);
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  ASSERT_TRUE(loaded);
  EXPECT_FLOAT_EQ(rules.Rules()[0].weight, 1.5f);
  EXPECT_EQ(verdict.reason, "VM:at the tone +1.5");
}

}  // namespace
}  // namespace voxtrel
