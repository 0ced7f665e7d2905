// The options sheet's decisions without a display: device lists, folder checks, the pair of hot
// keys behind one control, and the temporary folder's free space.
#include "sondrix/DialogValues.h"
#include "sondrix/OptionsSheetModel.h"
#include "sondrix/SwatchButton.h"

#include <gtest/gtest.h>
#include <filesystem>

namespace sondrix {
namespace {

namespace fs = std::filesystem;

// Feeds plain values to the functions behind the options sheet and compares their results, with no
// state shared between tests. Table-driven tests name the case that failed. CheckOptionsFolder
// answers with its refusal text, empty meaning accepted, and can rewrite the name it was given.
// The folder and free-space tests use the real file system and need an existing temporary
// directory.
TEST(OptionsDevices, TheOptionsDeviceElseThePrimaryElseADefaultEntryOnTop) {
  const std::vector<DeviceEntry> withPrimary = {{"", "Primary"}, {"hw:1", "USB"}, {"hw:2", "HDMI"}};
  const std::vector<DeviceEntry> withoutPrimary = {{"hw:1", "USB"}, {"hw:2", "HDMI"}};
  struct Case {
    const char* name;
    std::vector<DeviceEntry> devices;
    std::string option;
    std::vector<std::string> shown;
    int selected;
    std::string stored;  // the id saving the selection stores
  };
  // An id that is gone selects entry 0, whose id is empty. If the list has no entry with an empty
  // id, "<default>" goes in front and the others move down: USB goes from index 0 to 1.
  const Case cases[] = {
      {"listed", withPrimary, "hw:2", {"Primary", "USB", "HDMI"}, 2, "hw:2"},
      {"gone, primary listed", withPrimary, "hw:9", {"Primary", "USB", "HDMI"}, 0, ""},
      {"gone, no primary", withoutPrimary, "hw:9", {"<default>", "USB", "HDMI"}, 0, ""},
      {"default option, no primary", withoutPrimary, "", {"<default>", "USB", "HDMI"}, 0, ""},
      {"no devices", {}, "hw:1", {"<default>"}, 0, ""},
  };
  for (const Case& c : cases) {
    const DeviceChoice choice = MakeDeviceChoice(c.devices, c.option);
    std::vector<std::string> shown;
    for (const DeviceEntry& e : choice.entries) shown.push_back(e.description);
    EXPECT_EQ(shown, c.shown) << c.name;
    // Stops here on a wrong index, because the next check uses it as a subscript.
    ASSERT_EQ(choice.selected, c.selected) << c.name;
    EXPECT_EQ(choice.entries[static_cast<size_t>(choice.selected)].id, c.stored) << c.name;
  }
}

TEST(OptionsFolders, AFolderMustBeNamedAndExist) {
  std::string empty;
  EXPECT_EQ(CheckOptionsFolder(empty), "Folder must be specified.");

  std::string missing = "/nonexistent/sondrix-recordings";
  EXPECT_EQ(CheckOptionsFolder(missing), "Folder '/nonexistent/sondrix-recordings' not found.");

  std::string existing = fs::temp_directory_path().string();
  EXPECT_EQ(CheckOptionsFolder(existing), "");

  // A relative name lies in the user's application-data folder and is named that way.
  std::string relative = "sondrix-no-such-folder-7f3e";
  // The call replaces the relative name with the absolute one, so the checks below build the
  // expected text from the new value.
  const std::string refusal = CheckOptionsFolder(relative);
  EXPECT_TRUE(fs::path(relative).is_absolute()) << relative;
  EXPECT_TRUE(relative.ends_with("/sondrix-no-such-folder-7f3e")) << relative;
  EXPECT_EQ(refusal, "Folder '" + relative + "' not found.");
}

TEST(OptionsHotKeys, OneControlEditsTheStartAndTheStopKey) {
  // Option form: modifiers in the high word (Alt 1, Ctrl 2, Shift 4), key in the low word.
  const DWORD stored[RECORD_OPTIONS::HOT_KEYS] = {(2u << 16) | 'R', (4u << 16) | 0x70};
  CHotKeyPair keys(stored);
  EXPECT_EQ(keys.Editing(), RECORD_OPTIONS::HK_START);
  // The control's form is 16 bits with the modifiers in the high byte, so the stored Ctrl (2 in
  // the high word) comes out as HOTKEYF_CONTROL << 8.
  EXPECT_EQ(keys.Shown(), (HOTKEYF_CONTROL << 8) | 'R');

  // The user types Ctrl+Alt+S for start, then switches to the stop key.
  const uint16_t typed = ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | 'S';
  // Select keeps what the control holds for the key being left and returns the other key in the
  // control's form. Without that hand-over the typed start key would be lost.
  EXPECT_EQ(keys.Select(RECORD_OPTIONS::HK_STOP, typed), (HOTKEYF_SHIFT << 8) | 0x70);
  EXPECT_EQ(keys.Editing(), RECORD_OPTIONS::HK_STOP);
  keys.Commit((HOTKEYF_SHIFT << 8) | 0x71);

  DWORD out[RECORD_OPTIONS::HOT_KEYS] = {};
  keys.Store(out);
  // Alt 1 and Ctrl 2 add up to 3 in the high word.
  EXPECT_EQ(out[RECORD_OPTIONS::HK_START], (3u << 16) | 'S');
  EXPECT_EQ(out[RECORD_OPTIONS::HK_STOP], (4u << 16) | 0x71);
}

TEST(OptionsHotKeys, PlainKeysAndAltAloneGetShift) {
  struct Case {
    uint16_t typed;
    uint16_t kept;
    const char* text;
  };
  // Shift is added only when a key comes without Ctrl. Zero means no key and stays zero.
  const Case cases[] = {
      {'A', (HOTKEYF_SHIFT << 8) | 'A', "Shift+A"},
      {(HOTKEYF_ALT << 8) | 'A', ((HOTKEYF_ALT | HOTKEYF_SHIFT) << 8) | 'A', "Shift+Alt+A"},
      {(HOTKEYF_CONTROL << 8) | '5', (HOTKEYF_CONTROL << 8) | '5', "Ctrl+5"},
      {((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | 0x74, ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | 0x74,
       "Ctrl+Alt+F5"},
      {0, 0, "None"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeHotKey(c.typed), c.kept) << c.text;
    EXPECT_EQ(HotKeyText(c.kept), c.text);
  }
}

TEST(OptionsFreeSpace, ShownForTheFolderInUseAndEmptyWithoutOne) {
  COptionsInfo options = COptionsInfo::Defaults();
  options.CustomTempFolder = false;
  EXPECT_FALSE(TempFolderFreeSpace(options).empty()) << "the system's temporary folder";
  options.CustomTempFolder = true;
  options.TempFolderPath.clear();
  EXPECT_EQ(TempFolderFreeSpace(options), "") << "a custom folder not named yet";
  options.TempFolderPath = fs::temp_directory_path().string();
  // The amount differs between machines, so only the presence of a digit is checked.
  EXPECT_NE(TempFolderFreeSpace(options).find_first_of("0123456789"), std::string::npos);
}

TEST(OptionsRecordPage, TheFolderNeedsAnAutomaticStartTheTriggersTheSoundStart) {
  EXPECT_FALSE(RecordControlsFor(RECORD_OPTIONS::ACT_PROMPT).folder);
  EXPECT_FALSE(RecordControlsFor(RECORD_OPTIONS::ACT_PROMPT).triggers);
  EXPECT_TRUE(RecordControlsFor(RECORD_OPTIONS::ACT_ONE_TOUCH).folder);
  EXPECT_FALSE(RecordControlsFor(RECORD_OPTIONS::ACT_ONE_TOUCH).triggers);
  EXPECT_TRUE(RecordControlsFor(RECORD_OPTIONS::ACT_SOUND).folder);
  EXPECT_TRUE(RecordControlsFor(RECORD_OPTIONS::ACT_SOUND).triggers);
}

TEST(SwatchButton, TheSwatchSitsInsideTheMarginAndMovesWhenPushed) {
  const CRect client(0, 0, 60, 23);
  // The margin is 5 on each side: 60 - 5 = 55 and 23 - 5 = 18. Pushing shifts both corners by 1,
  // so the size stays 50 by 13.
  EXPECT_EQ(CSwatchButton::SwatchRect(client, false), CRect(5, 5, 55, 18));
  EXPECT_EQ(CSwatchButton::SwatchRect(client, true), CRect(6, 6, 56, 19));
}

}  // namespace
}  // namespace sondrix
