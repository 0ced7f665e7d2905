#include "model_choice.h"

#include <gtest/gtest.h>

#include "tests/temp_folder.h"

namespace voxtrel {
namespace {

using testing::TempFolder;

TEST(ModelChoice, NonEnglishLanguagesSwitchFromAnEnglishOnlyWhisperModel) {
  TempFolder dir;
  const std::string english = dir.Write("ggml-base.en.bin");
  // The multilingual file carries an extra suffix after the base name, so a search for the exact
  // name "ggml-base.bin" would not find it.
  const std::string multilingual = dir.Write("ggml-base-q5_1.bin");
  struct Case {
    const char* language;
    std::string model;
    std::string expected;
  };
  const Case cases[] = {
      {"es", english, multilingual},
      {"en-US", english, english},  // the exact English codes keep the .en model
      {"en-GB", english, english},
      {"en", english, english},
      {"en-us", english, multilingual},  // the comparison is case-sensitive
      {"auto", english, multilingual},
      {"es", dir.File("ggml-small.bin"), dir.File("ggml-small.bin")},  // not an English-only model
  };
  for (const Case& c : cases) {
    bool switched = false;
    EXPECT_EQ(ChooseWhisperModel(c.model, c.language, &switched), c.expected)
        << c.language << " " << c.model;
    // The flag has to agree with the returned path: "es" with the English model sets it, while
    // "es" with ggml-small.bin leaves it false although the language is not English.
    EXPECT_EQ(switched, c.expected != c.model) << c.language;
  }
}

TEST(ModelChoice, EnglishOnlyModelStaysWhenNoMultilingualFileIsBesideIt) {
  TempFolder dir;
  const std::string english = dir.Write("ggml-base.en.bin");
  EXPECT_EQ(ChooseWhisperModel(english, "es"), english);
  // A bare file name looks in the current folder, where no multilingual model lies.
  EXPECT_EQ(ChooseWhisperModel("ggml-base.en.bin", "de"), "ggml-base.en.bin");
}

TEST(ModelChoice, LanguageCodesHandedToWhisper) {
  // Lower-case regional codes are shortened, so "zh-cn" becomes "zh", while "ZH-CN" passes through
  // untouched. An empty code falls back to "en".
  const std::pair<const char*, const char*> cases[] = {
      {"", "en"},        {"en-us", "en"},    {"en-gb", "en"},  {"en-US", "en-US"}, {"zh-cn", "zh"},
      {"zh-hans", "zh"}, {"ZH-CN", "ZH-CN"}, {"auto", "auto"}, {"es", "es"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(WhisperLanguage(in), out) << in;
}

TEST(ModelChoice, MoonshineFolderPrefersOrtFilesAndNeedsTokens) {
  TempFolder dir;
  dir.Write("encoder_model.onnx");
  dir.Write("decoder_model_merged.onnx");
  dir.Write("decoder_model_merged.ort");
  MoonshineFiles files = ChooseMoonshineFiles(dir.Path());
  // Encoder and decoder are both present here, so the tokens file alone makes the set incomplete
  // and is the one named as missing.
  EXPECT_FALSE(files.complete);
  EXPECT_EQ(files.missing, dir.File("tokens.txt"));

  dir.Write("tokens.txt");
  // A trailing slash on the folder must not change the resulting paths, which are compared with
  // the ones dir.File builds.
  files = ChooseMoonshineFiles(dir.Path() + "/");
  EXPECT_TRUE(files.complete);
  EXPECT_EQ(files.encoder, dir.File("encoder_model.onnx"));
  // Both decoder formats exist and .ort wins; the encoder exists as .onnx alone, so the preference
  // is applied per file and formats may be mixed.
  EXPECT_EQ(files.decoder, dir.File("decoder_model_merged.ort"));
  EXPECT_EQ(files.tokens, dir.File("tokens.txt"));
  // The preprocessor is optional: without it the set is still complete and its path stays empty.
  EXPECT_TRUE(files.preprocessor.empty());

  dir.Write("preprocessor.onnx");
  EXPECT_EQ(ChooseMoonshineFiles(dir.Path()).preprocessor, dir.File("preprocessor.onnx"));

  const MoonshineFiles none = ChooseMoonshineFiles(dir.File("absent"));
  EXPECT_FALSE(none.complete);
  // With nothing present, the first file looked for is reported under its preferred .ort name with
  // the full path, and the .onnx alternative as a bare name.
  EXPECT_EQ(none.missing, dir.File("absent") + "/encoder_model.ort");
  EXPECT_EQ(none.missingAlternative, "encoder_model.onnx");
  EXPECT_EQ(JoinModelPath("", "tokens.txt"), "tokens.txt");
}

}  // namespace
}  // namespace voxtrel
