// Where the editor finds the LAME library for MP3 export, and that the engine's export asks it.
#include "sondrix/EditorCodecHost.h"

#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/HeadlessHost.h"
#include "sondrix/engine/LameLib.h"
#include "test_support/temp_folder.h"
#include "ui/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace sondrix {
namespace {

namespace fs = std::filesystem;

// Runs CEditorCodecHost on a throwaway profile, with its two outside lookups replaced by lambdas
// over the fixture's members. A test sets systemHas and locatedPath, calls GetLameLibPath, then
// reads askedSystem and located to see how far the lookup went: remembered path first, the
// system's copy next, the user's choice last. The export test at the end uses a host of its own,
// installed as the engine's global one.
class LameLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    store = ui::ProfileStore::AtPath((dir / "sondrix.ini").string());
    host = std::make_unique<CEditorCodecHost>(store.get());
    host->m_systemHasLibrary = [this](const std::string& soname) {
      askedSystem = soname;
      return systemHas;
    };
    host->m_locateLibrary = [this] {
      ++located;
      return locatedPath;
    };
  }

  // chmod sets the mode exactly, whatever the umask did when the stream created the file.
  fs::path MakeLibrary(const char* name, unsigned mode) {
    const fs::path file = dir / name;
    std::ofstream(file) << "x";
    ::chmod(file.c_str(), mode);
    return file;
  }

  // The order of these members matters: dir is built from folder, and destruction runs backwards,
  // so the host goes before the store whose raw pointer it was given.
  test_support::TempFolder folder{"sondrix-lame"};
  fs::path dir = folder.Path();
  std::unique_ptr<ui::ProfileStore> store;
  std::unique_ptr<CEditorCodecHost> host;
  bool systemHas = false;
  std::string askedSystem;
  int located = 0;
  std::string locatedPath;
};

TEST_F(LameLibrary, ARememberedTrustedCopyComesBeforeTheSystemsAndTheDialog) {
  const fs::path copy = MakeLibrary("libmp3lame.so.0", 0644);
  store->WriteString("Settings\\MP3Encoder", "LamePath", copy.string());
  // The system has a copy too, so the result shows precedence and not just the lack of an
  // alternative.
  systemHas = true;
  EXPECT_EQ(host->GetLameLibPath(), copy.string());
  EXPECT_EQ(located, 0);
}

TEST_F(LameLibrary, TheSystemsCopyIsLoadedByItsSonameOnly) {
  systemHas = true;
  EXPECT_EQ(host->GetLameLibPath(), "libmp3lame.so.0");
  EXPECT_EQ(askedSystem, "libmp3lame.so.0");
  EXPECT_EQ(located, 0);
}

TEST_F(LameLibrary, WithoutOneTheUserLocatesItAndTheChoiceIsRemembered) {
  locatedPath = MakeLibrary("libmp3lame.so.0.0.0", 0644).string();
  EXPECT_EQ(host->GetLameLibPath(), locatedPath);
  EXPECT_EQ(located, 1);
  EXPECT_EQ(store->ReadString("Settings\\MP3Encoder", "LamePath").value_or(""), locatedPath);

  // Cancelled: nothing to load, nothing remembered over the earlier choice.
  fs::remove(locatedPath);
  // The remembered file is gone by now, so the lookup has to pass it over and ask again; the empty
  // locatedPath plays the cancelled dialog.
  const std::string before = locatedPath;
  locatedPath.clear();
  EXPECT_EQ(host->GetLameLibPath(), "");
  EXPECT_EQ(store->ReadString("Settings\\MP3Encoder", "LamePath").value_or(""), before);
}

// The engine's export stops before loading anything when the host names no library.
class NoLibraryHost : public engine::CHeadlessHost, public engine::ICodecHost {
 public:
  int GetVBREncodingQuality() override { return 40; }
  bool GetMP3EncoderSettings(engine::LAME_ENC_SETTINGS&) override {
    ++settingsAsked;
    return true;
  }
  std::string GetPluginFolder() override { return {}; }
  std::string GetLameLibPath() override {
    ++libraryAsked;
    return {};
  }
  int settingsAsked = 0;
  int libraryAsked = 0;
};

TEST(Mp3Export, AsksTheHostForTheLibraryAndStopsWithoutOne) {
  NoLibraryHost host;
  engine::SetEngineHost(&host);
  engine::CWave wave(1, 8000, 16);
  wave.SetFrameCount(8);
  const test_support::TempFolder folder("sondrix-no-lame");
  const fs::path target = folder.File("sondrix-no-lame.mp3");
  const bool exported = engine::ExportMP3(target.string(), wave, nullptr);
  // The engine was given the address of a local, so it is cleared before the host goes out of
  // scope and later tests cannot reach it.
  engine::SetEngineHost(nullptr);
  EXPECT_FALSE(exported);
  EXPECT_EQ(host.libraryAsked, 1);
  // Zero here fixes the order: the library is asked for first, and without one the encoder
  // settings are not requested.
  EXPECT_EQ(host.settingsAsked, 0);
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace sondrix
