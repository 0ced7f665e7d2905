// The real recogniser loaders on their error paths (no model weights can be had here).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <vector>

#include "runtime_library.h"
#include "sherpa_moonshine_asr.h"
#include "tests/temp_folder.h"
#include "whisper_cpp_asr.h"

namespace voxtrel {
namespace {

using testing::TempFolder;

// Looks for the file alone and does not load it, so a package that is present but broken makes the
// tests fail instead of being skipped.
bool SherpaPackagePresent() {
  struct stat st {};
  return stat((std::string(VOXTREL_SHERPA_LIB_DIR) + "/libsherpa-onnx-c-api.so").c_str(), &st) == 0;
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and the test would carry on. The folder must be a string
// literal, since it is joined to the message at compile time.
#define REQUIRE_SHERPA()                                                             \
  if (!SherpaPackagePresent())                                                       \
  GTEST_SKIP() << "sherpa-onnx npm package not installed in " VOXTREL_SHERPA_LIB_DIR \
                  " (run scripts/setup)"

TEST(SherpaMoonshineAsr, RealLibraryLoadsAndAFolderWithoutTokensFails) {
  REQUIRE_SHERPA();
  TempFolder dir;
  // Both model parts exist, in their .onnx form, which leaves tokens.txt as the one file that can
  // be reported.
  dir.Write("encoder_model.onnx");
  dir.Write("decoder_model_merged.onnx");
  SherpaMoonshineAsr asr;
  asr.SetLibraryFolder(VOXTREL_SHERPA_LIB_DIR);
  EXPECT_FALSE(asr.Load(dir.Path(), 2));
  EXPECT_EQ(asr.LastError(), "Moonshine model file not found: " + dir.File("tokens.txt"));
  EXPECT_FALSE(asr.HasRecognizer());
  // The library itself was bound: the failure came from the model folder.
  EXPECT_NE(dlopen("libsherpa-onnx-c-api.so", RTLD_NOW | RTLD_NOLOAD), nullptr);

  // One second of samples at 16 kHz, in line with the 0 to 1000 ms passed below.
  std::vector<float> audio(16000, 0.0f);
  AsrResult result;
  EXPECT_FALSE(asr.Transcribe(audio, 0, 1000, "en", result));
  EXPECT_EQ(asr.Name(), "sherpa-moonshine-v2");
}

TEST(SherpaMoonshineAsr, MissingModelFilesFailWithTheirName) {
  REQUIRE_SHERPA();
  TempFolder dir;
  dir.Write("tokens.txt", "a 0\n");
  // The encoder is found under its .ort name, so the check moves on to the decoder, which exists
  // in neither form.
  dir.Write("encoder_model.ort");
  SherpaMoonshineAsr asr;
  asr.SetLibraryFolder(VOXTREL_SHERPA_LIB_DIR);
  EXPECT_FALSE(asr.Load(dir.Path(), 0));
  // Named as the README and the dialer's options name them, with the other form it takes.
  EXPECT_EQ(asr.LastError(),
            "Moonshine model file not found: " + dir.File("decoder_model_merged.ort") +
                " (or decoder_model_merged.onnx)");
  // Nothing exists here, yet the error names the encoder, which pins that it is looked for before
  // the tokens file and the decoder.
  EXPECT_FALSE(asr.Load(dir.File("no-such-folder"), 1));
  EXPECT_EQ(asr.LastError(),
            "Moonshine model file not found: " + dir.File("no-such-folder/encoder_model.ort") +
                " (or encoder_model.onnx)");
}

TEST(SherpaMoonshineAsr, FilesThatAreNoModelsAreRefusedByTheLibraryWithoutACrash) {
  REQUIRE_SHERPA();
  TempFolder dir;
  dir.Write("tokens.txt", "a 0\n");
  // The names satisfy the file checks, so the refusal has to come from the library when it parses
  // the contents.
  dir.Write("encoder_model.onnx", "not a model");
  dir.Write("decoder_model_merged.onnx", "not a model");
  SherpaMoonshineAsr asr;
  asr.SetLibraryFolder(VOXTREL_SHERPA_LIB_DIR);
  EXPECT_FALSE(asr.Load(dir.Path(), 1));
  // rfind with position 0 matches at the start of the string or not at all, so this is a prefix
  // test; any text after the folder is left open.
  EXPECT_EQ(
      asr.LastError().rfind("sherpa-onnx could not create a recogniser from " + dir.Path(), 0), 0u)
      << asr.LastError();
}

TEST(WhisperCppAsr, AbsentLibraryGivesAClearErrorAndEnginesStayUnusable) {
  // The error path needs a machine without the library. The probe's handle is closed again before
  // skipping.
  if (void* present = dlopen("libwhisper.so.1", RTLD_NOW)) {
    dlclose(present);
    GTEST_SKIP() << "whisper.cpp is installed on this machine";
  }
  TempFolder dir;
  auto model = std::make_shared<WhisperModel>();
  // The model file exists and the folder given for the library holds none, so the failure is about
  // the library and not the path. Binding is tried before the path is used.
  EXPECT_FALSE(model->Load(dir.Write("ggml-base.en.bin"), dir.Path()));
  EXPECT_EQ(model->LastError().rfind(
                "whisper.cpp is not installed: cannot load libwhisper.so.1 or libwhisper.so", 0),
            0u)
      << model->LastError();
  EXPECT_FALSE(model->HasContext());

  WhisperCppAsr asr;
  // One model has no context and the other is null; Setup refuses both before creating a state.
  EXPECT_FALSE(asr.Setup(model, 2));
  EXPECT_FALSE(asr.Setup(nullptr, 2));
  std::vector<float> audio(16000, 0.0f);
  AsrResult result;
  // 16000 samples are well above the engine's minimum of 1600, so the refusal comes from the
  // missing setup and not from the length.
  EXPECT_FALSE(asr.Transcribe(audio, 0, 1000, result));
  EXPECT_EQ(asr.Name(), "whisper.cpp");
}

TEST(RuntimeLibrary, UnknownLibraryReportsEveryNameTried) {
  std::string error;
  EXPECT_EQ(OpenRuntimeLibrary({"libvoxtrel-absent-a.so", "libvoxtrel-absent-b.so"}, "/nonexistent",
                               &error),
            nullptr);
  EXPECT_EQ(error.rfind("cannot load libvoxtrel-absent-a.so or libvoxtrel-absent-b.so (", 0), 0u)
      << error;
  // The C library is present on any glibc system, which gives a real handle for testing symbol
  // lookup both ways.
  void* libc = OpenRuntimeLibrary({"libc.so.6"}, "", &error);
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(FindEntryPoint(libc, "strlen", "libc", &error), nullptr);
  EXPECT_EQ(FindEntryPoint(libc, "voxtrel_no_such_function", "libc", &error), nullptr);
  EXPECT_EQ(error, "libc: missing entry point voxtrel_no_such_function");
  EXPECT_FALSE(ProgramFolder().empty());
}

}  // namespace
}  // namespace voxtrel
