// Binding of the codec libraries: every wrapper's table against the real library, and the
// messages for a library or a function that is missing.
#include <gtest/gtest.h>

#include "codec_test_host.h"
#include "sondrix/engine/DynamicLib.h"
#include "sondrix/engine/LameLib.h"
#include "sondrix/engine/MadLib.h"
#include "sondrix/engine/Mp4adLib.h"
#include "sondrix/engine/SndFileLib.h"

using namespace sondrix::engine;

namespace {

// Loads codec libraries through LoadDllFunctions and checks both the bound pointers and the
// messages codecHost collects. A wrapper supplies a soname and a function table; GetCodecLibPath
// turns the soname into a path, and the loader fills an array with one slot per table entry. The
// failing cases pair a real table with an absent or incomplete library and expect false with a
// single message. The last test drives CDynamicLib without a table.
class DynamicLibTest : public CodecTest {};

struct WrapperTable {
  const char* soname;
  const DLL_FUNCTION* (*table)(int&);
};

TEST_F(DynamicLibTest, EveryWrapperBindsItsWholeTableFromTheRealLibrary) {
  const WrapperTable wrappers[] = {
      {CSndFileLib::GetLibName(), &CSndFileLib::GetFunctionTable},
      {CMadLib::GetLibName(), &CMadLib::GetFunctionTable},
      {CId3TagLib::GetLibName(), &CId3TagLib::GetFunctionTable},
      {CLameLib::GetLibName(), &CLameLib::GetFunctionTable},
      {CMp4adLib::GetLibName(), &CMp4adLib::GetFunctionTable},
  };
  for (const WrapperTable& w : wrappers) {
    // The table function writes its entry count here by reference, so it has to run before the
    // loader is given count.
    int count = 0;
    const DLL_FUNCTION* table = w.table(count);
    CDynamicLib lib;
    CPtrArray functions;
    EXPECT_TRUE(LoadDllFunctions(lib, GetCodecLibPath(w.soname), table, count, functions))
        << w.soname;
    // Stops the test on a wrong size, since the loop below indexes functions up to count.
    ASSERT_EQ(functions.GetSize(), count);
    for (int i = 0; i < count; ++i) EXPECT_NE(functions[i], nullptr) << w.soname << " slot " << i;
  }
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(DynamicLibTest, OurDecoderComesFromTheProgramFolderAndSystemLibrariesBySoname) {
  EXPECT_EQ(GetCodecLibPath("libmp4ad.so"), std::string(TARVIX_BIN_DIR) + "/libmp4ad.so");
  EXPECT_EQ(GetCodecLibPath("libsndfile.so.1"), "libsndfile.so.1");
}

TEST_F(DynamicLibTest, MissingLibraryIsReportedByName) {
  CDynamicLib lib;
  CPtrArray functions;
  int count = 0;
  const DLL_FUNCTION* table = CMadLib::GetFunctionTable(count);
  EXPECT_FALSE(LoadDllFunctions(lib, "libsondrix-absent.so.3", table, count, functions));
  EXPECT_FALSE(lib.IsLoaded());
  const auto messages = codecHost.Messages();
  ASSERT_EQ(messages.size(), 1u);
  // rfind with position 0 can match only at index 0, so this tests that the message starts with
  // the text.
  EXPECT_EQ(messages[0].rfind("Can't load library 'libsondrix-absent.so.3'.\n", 0), 0u)
      << messages[0];
  EXPECT_NE(messages[0].find("libsondrix-absent.so.3: cannot open shared object file"),
            std::string::npos);
}

TEST_F(DynamicLibTest, LibraryLackingOneFunctionIsRefusedWithItsNumber) {
  // The stand-in lacks sf_set_string (slot 10, number 61), which reading never calls.
  const std::string stub = std::string(CODEC_TEST_DIR) + "/libsndfile.so.1";
  CDynamicLib lib;
  CPtrArray functions;
  int count = 0;
  const DLL_FUNCTION* table = CSndFileLib::GetFunctionTable(count);
  EXPECT_FALSE(LoadDllFunctions(lib, stub, table, count, functions));
  const auto messages = codecHost.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Can't get function 61 from '" + stub + "'.\n", 0), 0u)
      << messages[0];
  EXPECT_NE(messages[0].find("sf_set_string"), std::string::npos);
}

TEST_F(DynamicLibTest, FreeAnswersWhetherAModuleWasHeld) {
  CDynamicLib lib;
  EXPECT_FALSE(lib.Free());
  ASSERT_TRUE(lib.Load("libsndfile.so.1"));
  EXPECT_NE(lib.GetProcAddress("sf_open"), nullptr);
  EXPECT_EQ(lib.GetProcAddress("sf_no_such_function"), nullptr);
  EXPECT_TRUE(lib.Free());
  // A second Free finds nothing held and answers false, and the symbol that resolved before now
  // gives null.
  EXPECT_FALSE(lib.Free());
  EXPECT_EQ(lib.GetProcAddress("sf_open"), nullptr);
}

}  // namespace
