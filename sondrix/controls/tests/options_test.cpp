// The options model against a real settings file: defaults, round trips, binary values of the
// wrong size, values pulled into range, devices that disappeared.
#include "sondrix/OptionsInfo.h"
#include "sondrix/Persist.h"

#include "test_support/temp_folder.h"
#include "ui/profile.h"
#include "ui/shell.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace sondrix {
namespace {

// Gives each test a scratch folder with its own settings file and a store open on it. Tests put
// single entries or a whole COptionsInfo into m_store, then read them back through Loaded, which
// lays the stored entries over the defaults, so an absent or refused entry shows up as its
// default. Reopen reads the same file through a second store while the first is still open, which
// proves that the values reached the file. The last test exercises the CPersist helpers directly.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_scratch.emplace("sondrix-options");
    m_folder = m_scratch->Path();
    std::filesystem::create_directories(m_folder);
    m_path = (m_folder / "Sondrix.ini").string();
    m_store = ui::ProfileStore::AtPath(m_path);
  }
  // The store goes first because its file lies in the scratch folder.
  void TearDown() override {
    m_store.reset();
    m_scratch.reset();
  }
  // A fresh store on the same file, as the next start of the program sees it.
  std::unique_ptr<ui::ProfileStore> Reopen() { return ui::ProfileStore::AtPath(m_path); }
  std::string FileText() const {
    std::ifstream in(m_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Without a device lister, Load resets both device names to empty, so a test that expects a
  // device to survive must pass one.
  static COptionsInfo Loaded(const ui::ProfileStore& store,
                             const COptionsInfo::DeviceLister& devices = {}) {
    COptionsInfo options = COptionsInfo::Defaults();
    options.Load(store, devices);
    return options;
  }

  std::optional<test_support::TempFolder> m_scratch;
  std::filesystem::path m_folder;
  std::string m_path;
  std::unique_ptr<ui::ProfileStore> m_store;
};

// The literal values pin the defaults themselves; comparing with Defaults() alone would not notice
// a changed default.
TEST_F(OptionsTest, EmptyProfileGivesEveryDefaultAndStoreWritesThemAll) {
  const COptionsInfo options = Loaded(*m_store);
  EXPECT_TRUE(options == COptionsInfo::Defaults());
  EXPECT_EQ(options.ZoomStepHorz, 200);
  EXPECT_TRUE(options.VertSyncChans);
  EXPECT_FALSE(options.TimeInFrames);
  EXPECT_EQ(options.UndoLevels, -1);
  EXPECT_EQ(options.MaxDensity, 300);
  EXPECT_EQ(options.ViewPalette[OPTIONS_INFO::CLR_SEL_BKGND], 0xC4C4C4u);
  EXPECT_EQ(options.CustomColors[6], 0xC4C4C4u);
  EXPECT_EQ(options.CustomColors[15], 0u);
  EXPECT_EQ(options.RTSA.WindowSize, 4096);
  EXPECT_EQ(options.RTSA.PlotGridColor, 0xC0C0C0u);
  EXPECT_EQ(options.Record.SampleRate, 16000);
  EXPECT_FLOAT_EQ(options.Record.StopLevel, -36.0f);
  EXPECT_EQ(options.PlayDevice, "");
  EXPECT_EQ(options.FolderPath, "");

  options.Store(*m_store);
  const std::string text = FileText();
  // Palette, hot keys and levels are stored as binary data, so only their names are looked for.
  // Integers and flags are checked with their values, a true flag being written as 1.
  for (const char* entry : {"ZoomStepHorz=200", "VertZoomCursor=1", "UndoLevels=-1",
                            "MeterClipThreshold=3", "WindowSize=4096", "PeakDecay=20",
                            "SampleRate=16000", "ViewPalette=", "HotKeys=", "StartLevel="})
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
  // An empty file would also load as the defaults, so it is the text search above that proves the
  // entries were written.
  EXPECT_TRUE(Loaded(*Reopen()) == COptionsInfo::Defaults());
}

TEST_F(OptionsTest, ChangedValuesSurviveTheNextStart) {
  COptionsInfo options = COptionsInfo::Defaults();
  options.ZoomStepVert = 150;
  options.ShowChannelNames = true;
  // The numbers set here lie inside the ranges Load enforces; one outside would be pulled back and
  // the final comparison would fail.
  options.ViewPalette[3] = 0x123456;
  options.RTSA.Averaging = 8;
  options.RTSA.PlotBkgndColor = 0x0A0B0C;
  options.Record.Activation = RECORD_OPTIONS::ACT_SOUND;
  options.Record.StartDuration = 2.5f;
  options.Record.HotKeys[RECORD_OPTIONS::HK_STOP] = (2u << 16) | 'S';
  options.TempFolderPath = "tmp";
  options.FolderPath = "/home/someone/Recordings Ü";
  options.PlayDevice = "hw:1,0";
  options.Store(*m_store);

  // The playback list must name "hw:1,0", or Load would clear PlayDevice. The capture list can be
  // empty because RecordDevice is still at its empty default.
  const auto devices = [](bool capture) {
    return capture ? std::vector<std::string>{} : std::vector<std::string>{"hw:1,0"};
  };
  EXPECT_TRUE(Loaded(*Reopen(), devices) == options);
}

TEST_F(OptionsTest, BinaryValuesOfTheWrongSize) {
  // 30 bytes do not fit the 28-byte palette: ignored. 8 bytes replace the first two colours.
  std::vector<unsigned char> tooLong(30, 0x11);
  m_store->WriteBinary("Settings", "ViewPalette", tooLong);
  COptionsInfo options = Loaded(*m_store);
  for (int i = 0; i < OPTIONS_INFO::VIEW_COLORS; ++i)
    EXPECT_EQ(options.ViewPalette[i], COptionsInfo::Defaults().ViewPalette[i]) << i;

  // Two colours of 4 bytes make 8 of the palette's 28. Loaded starts from fresh defaults, so the
  // entries from index 2 on keep their default colours.
  const COLORREF two[2] = {0x010203, 0x040506};
  CPersist::WriteBinary(*m_store, "Settings", "ViewPalette", two, sizeof two);
  options = Loaded(*m_store);
  EXPECT_EQ(options.ViewPalette[0], 0x010203u);
  EXPECT_EQ(options.ViewPalette[1], 0x040506u);
  for (int i = 2; i < OPTIONS_INFO::VIEW_COLORS; ++i)
    EXPECT_EQ(options.ViewPalette[i], COptionsInfo::Defaults().ViewPalette[i]) << i;

  // A float needs exactly its four bytes: a double's eight leave the default.
  CPersist::WriteDouble(*m_store, "Settings/Record", "StopLevel", -20.0);
  EXPECT_FLOAT_EQ(Loaded(*m_store).Record.StopLevel, -36.0f);
}

TEST_F(OptionsTest, AnyNonZeroIsTrueAndIsWrittenBackAsOne) {
  m_store->WriteInt("Settings", "VertZoomCursor", 5);
  // VertSyncChans is on by default, so a false result can only come from the stored 0.
  m_store->WriteInt("Settings", "VertSyncChans", 0);
  const COptionsInfo options = Loaded(*m_store);
  EXPECT_TRUE(options.VertZoomCursor);
  EXPECT_FALSE(options.VertSyncChans);
  options.Store(*m_store);
  // Store writes the flag and not the number it was read from, so the 5 in the file becomes 1.
  EXPECT_EQ(Reopen()->ReadInt("Settings", "VertZoomCursor"), 1);
}

TEST_F(OptionsTest, StoredValuesArePulledIntoTheSheetsRanges) {
  struct Case {
    const char* section;
    const char* entry;
    long stored;
    // A pointer to member lets one loop check a different field for each row.
    int COptionsInfo::*field;
    int expected;
  };
  // Fields inside the nested records are checked below.
  const Case cases[] = {
      {"Settings", "MaxDensity", 0, &COptionsInfo::MaxDensity, 100},
      {"Settings", "ZoomStepHorz", 100, &COptionsInfo::ZoomStepHorz, 101},
      {"Settings", "ZoomStepVert", 5000, &COptionsInfo::ZoomStepVert, 1000},
      {"Settings", "PlayBufferSize", 0, &COptionsInfo::PlayBufferSize, 1},
      {"Settings", "UndoLevels", -7, &COptionsInfo::UndoLevels, -1},
      {"Settings", "UndoLevels", 25, &COptionsInfo::UndoLevels, 25},
      {"Settings", "MP4ImportQuality", 9, &COptionsInfo::MP4ImportQuality, 2},
      {"Settings", "VBREncodingQuality", -3, &COptionsInfo::VBREncodingQuality, 0},
      {"Settings", "MeterClipThreshold", 0, &COptionsInfo::MeterClipThreshold, 1},
  };
  // Entries pile up in the store from row to row, and a later row for the same entry replaces the
  // earlier value: UndoLevels is first -7, pulled up to -1, then 25, which is in range and stays.
  for (const Case& c : cases) {
    m_store->WriteInt(c.section, c.entry, c.stored);
    EXPECT_EQ(Loaded(*m_store).*c.field, c.expected) << c.entry << "=" << c.stored;
  }

  struct RtsaCase {
    const char* entry;
    long stored;
    int RTSA_OPTIONS::*field;
    int expected;
  };
  // The window size comes back as a power of two from 128 to 16384: 3000, between 2048 and 4096,
  // becomes 2048, and 1 << 20 stops at the upper limit.
  const RtsaCase rtsa[] = {
      {"WindowSize", 0, &RTSA_OPTIONS::WindowSize, 128},
      {"WindowSize", 3000, &RTSA_OPTIONS::WindowSize, 2048},
      {"WindowSize", 1 << 20, &RTSA_OPTIONS::WindowSize, 16384},
      {"WindowFunction", 7, &RTSA_OPTIONS::WindowFunction, 6},
      {"Averaging", -1, &RTSA_OPTIONS::Averaging, 0},
  };
  for (const RtsaCase& c : rtsa) {
    m_store->WriteInt("Settings/RTSA", c.entry, c.stored);
    EXPECT_EQ(Loaded(*m_store).RTSA.*c.field, c.expected) << c.entry << "=" << c.stored;
  }

  m_store->WriteInt("Settings/Record", "SampleSize", 12);
  m_store->WriteInt("Settings/Record", "Channels", 0);
  m_store->WriteInt("Settings/Record", "SampleRate", 0);
  CPersist::WriteFloat(*m_store, "Settings/Record", "StartLevel", 6.0f);
  const COptionsInfo options = Loaded(*m_store);
  EXPECT_EQ(options.Record.SampleSize, 16);
  EXPECT_EQ(options.Record.Channels, 1);
  // A rate of 0 gives the default of 16000, and a start level of 6 dB is cut to the upper limit of
  // 0.
  EXPECT_EQ(options.Record.SampleRate, 16000);
  EXPECT_FLOAT_EQ(options.Record.StartLevel, 0.0f);
}

TEST_F(OptionsTest, DevicesThatAreGoneFallBackToTheDefault) {
  m_store->WriteString("Settings", "PlayDevice", "hw:7,0");
  m_store->WriteString("Settings", "RecordDevice", "hw:2,0");
  // Each direction has its own list. "hw:2,0" appears only under capture, so RecordDevice survives
  // only if it is looked up there, while "hw:7,0" is in neither list.
  const auto devices = [](bool capture) {
    return capture ? std::vector<std::string>{"hw:2,0"} : std::vector<std::string>{"hw:0,0"};
  };
  COptionsInfo options = Loaded(*m_store, devices);
  EXPECT_EQ(options.PlayDevice, "");
  EXPECT_EQ(options.RecordDevice, "hw:2,0");
  // No enumeration at all: both fall back.
  options = Loaded(*m_store, {});
  EXPECT_EQ(options.RecordDevice, "");
}

TEST_F(OptionsTest, TempFolderPathOnlyWithTheCustomFolderOn) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied before setenv, which may invalidate the pointer from getenv. Afterwards
  // the pointer serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/home/u/.data", 1);
  COptionsInfo options = COptionsInfo::Defaults();
  options.TempFolderPath = "tmp";
  // With the custom folder off the path is ignored, even though one is set.
  EXPECT_EQ(options.GetTempFolderPath(), "");
  options.CustomTempFolder = true;
  // A relative path is joined to the user's data folder when it is asked for; the absolute one
  // below is returned unchanged.
  EXPECT_EQ(options.GetTempFolderPath(), "/home/u/.data/tmp");
  options.TempFolderPath = "/var/tmp/sondrix";
  EXPECT_EQ(options.GetTempFolderPath(), "/var/tmp/sondrix");
  // The environment belongs to the whole process, so it is put back for later tests. The checks
  // above are EXPECTs, which do not leave the function on failure, so this is still reached.
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(OptionsTest, ProfileValuesOfFixedSize) {
  // A longer value is not read; a shorter one fills the start and reports its length.
  const unsigned char five[5] = {1, 2, 3, 4, 5};
  CPersist::WriteBinary(*m_store, "Settings", "Blob", five, sizeof five);
  unsigned char buffer[4] = {9, 9, 9, 9};
  // The size goes in as the buffer's capacity and comes out as the length read, so it is set again
  // before the next call.
  UINT size = sizeof buffer;
  EXPECT_FALSE(CPersist::GetBinary(*m_store, "Settings", "Blob", buffer, size));
  // The refused read leaves the buffer as it was: five bytes do not fit into four, and none are
  // copied.
  EXPECT_EQ(buffer[0], 9);
  unsigned char wide[8] = {};
  size = sizeof wide;
  ASSERT_TRUE(CPersist::GetBinary(*m_store, "Settings", "Blob", wide, size));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(wide[4], 5);
  UINT missing = sizeof wide;
  EXPECT_FALSE(CPersist::GetBinary(*m_store, "Settings", "Nothing", wide, missing));

  // Doubles need exactly eight bytes: twelve give the default, not the first eight.
  CPersist::WriteDouble(*m_store, "Settings", "Gain", 0.75);
  EXPECT_DOUBLE_EQ(CPersist::GetDouble(*Reopen(), "Settings", "Gain", 1.0), 0.75);
  // Twelve zero bytes: taking the first eight would give 0.0, so a result of 1.0 shows that the
  // length was checked. The float read below refuses them in the same way.
  const unsigned char twelve[12] = {};
  CPersist::WriteBinary(*m_store, "Settings", "Gain", twelve, sizeof twelve);
  EXPECT_DOUBLE_EQ(CPersist::GetDouble(*m_store, "Settings", "Gain", 1.0), 1.0);
  EXPECT_FLOAT_EQ(CPersist::GetFloat(*m_store, "Settings", "Gain", 2.0f), 2.0f);

  // Window placements live under the entry followed by "WP".
  WINDOWPLACEMENT placement;
  placement.showCmd = SW_SHOWMAXIMIZED;
  placement.rcNormalPosition = CRect(5, 6, 405, 306);
  ASSERT_TRUE(CPersist::WriteWndPlacement(*m_store, "Settings", "PeakStats", placement));
  EXPECT_TRUE(Reopen()->ReadString("Settings", "PeakStatsWP").has_value());
  WINDOWPLACEMENT read;
  ASSERT_TRUE(CPersist::GetWndPlacement(*Reopen(), "Settings", "PeakStats", read));
  EXPECT_EQ(read.rcNormalPosition, placement.rcNormalPosition);
  // Only the show command is returned, and an entry that was not stored gives 0.
  EXPECT_EQ(CPersist::GetWndShow(*m_store, "Settings", "PeakStats"), SW_SHOWMAXIMIZED);
  EXPECT_EQ(CPersist::GetWndShow(*m_store, "Settings", "Spectrum"), 0);
}

}  // namespace
}  // namespace sondrix
