// The main frame's and document manager's decisions without a display: saved bar layouts, the
// accelerator table, help topics, file types and read-only formats.
#include "sondrix/CommandIds.h"
#include "sondrix/DocManagerEx.h"
#include "sondrix/FrameResources.h"
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sondrix {

using namespace engine;
namespace {

// Checks decisions that are plain functions of their input: a layout string, a command id, a path
// or a list of formats goes in, and a verdict, a topic or a filter string comes out. Most
// expectations are literal values, so a change to the accelerator table, the help topics or the
// filter texts has to be made here too. The tests that build filters register the frame's
// resources first. The last filter test takes its formats from the installed library and so checks
// rules instead of a fixed text.
TEST(BarLayout, UsableOnlyWhenEveryPaneIsABar) {
  const auto bars = CMainFrame::BarNames();
  // One unknown name spoils the whole layout, even beside a real bar such as Toolbar. MDIClient,
  // the document area, is accepted along with the bars. The last name holds an escaped separator,
  // the way wxAUI saves a | inside a pane name.
  const struct {
    const char* layout;
    bool usable;
  } cases[] = {
      {"layout2|name=MDIClient;state=1|name=Toolbar;state=2|name=Meters;state=3|", true},
      {"layout2|name=Toolbar|name=Ghost|", false},
      {"", false},
      {"layout2|name=Tool\\|bar|", false},
  };
  for (const auto& c : cases) EXPECT_EQ(VerifyBarState(c.layout, bars), c.usable) << c.layout;
}

TEST(Accelerators, TableKeepsTheEditorsKeys) {
  const auto& table = MainFrameAccelerators();
  EXPECT_EQ(table.size(), 43u);
  // Only the three modifier bits are compared, so FVIRTKEY and FNOINVERT do not get in the way.
  // The match is exact: a key listed with Ctrl is not found when Shift is asked for too. No entry
  // gives 0.
  auto command = [&](BYTE mods, WORD key) {
    for (const ACCEL& a : table)
      if (a.key == key && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods)
        return static_cast<int>(a.cmd);
    return 0;
  };
  EXPECT_EQ(command(0, VK_SPACE), ID_TRANSPORT_PLAY);
  EXPECT_EQ(command(FCONTROL, 'Z'), ID_EDIT_UNDO_STEP);
  EXPECT_EQ(command(FALT, VK_BACK), ID_EDIT_UNDO_STEP);
  EXPECT_EQ(command(FSHIFT, '0'), ID_VIEW_FIT_VERTICALLY);
  EXPECT_EQ(command(FCONTROL, VK_OEM_4), ID_GOTO_SEL_START);
  // Without FVIRTKEY an entry's key would be read as a character code, not as a virtual key.
  EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](const ACCEL& a) {
    return (a.fVirt & FNOINVERT) && (a.fVirt & FVIRTKEY);
  }));
}

TEST(Help, TopicsFollowTheTableAndTheLowWord) {
  EXPECT_EQ(HelpTopicOf(ID_AUDIO_AMPLIFY), 40);
  // Bits above the low 16 are dropped before the lookup. An id without a topic gives 0, and the
  // page for 0 is the index.
  EXPECT_EQ(HelpTopicOf(0x20000 | ID_AUDIO_AMPLIFY), 40);
  EXPECT_EQ(HelpTopicOf(CNavBar::IDC_NAV_LENGTH), 63);
  EXPECT_EQ(HelpTopicOf(12345), 0);
  EXPECT_EQ(HelpPagePath("/opt/help/", 40), "/opt/help/40.html");
  EXPECT_EQ(HelpPagePath("/opt/help/", 0), "/opt/help/index.html");
}

TEST(FileTypes, FiltersListFormatsInOrder) {
  RegisterFrameResources();
  CSndFileFormatArray formats;
  formats.Add(CSndFileFormat(0x10000, "Wave Files", "wav"));
  formats.Add(CSndFileFormat(0x20000, "AIFF (Apple/SGI)", "aiff"));
  formats.Add(CSndFileFormat(0x0FFF0000, "MP3 (MPEG)", "mp3"));
  // Opening merges the formats into one entry and also offers patterns such as *.mp1 and *.m4a,
  // which no save entry below has. Saving keeps one entry for each format.
  EXPECT_EQ(CDocManagerEx::MakeOpenFilter(formats),
            "Audio Files (*.wav; *.aiff; *.aifc; *.aif; *.mp3; *.mp1; *.mp2; *.mpa; *.aac; "
            "*.mp4; *.m4a)|*.wav;*.aiff;*.aifc;*.aif;*.mp3;*.mp1;*.mp2;*.mpa;*.aac;*.mp4;*.m4a|"
            "All Files (*.*)|*.*||");
  EXPECT_EQ(CDocManagerEx::MakeSaveFilter(formats),
            "Wave Files (*.wav)|*.wav|AIFF (Apple/SGI) (*.aiff; *.aifc; *.aif)|*.aiff;*.aifc;*.aif|"
            "MP3 (MPEG) (*.mp3)|*.mp3||");
  EXPECT_EQ(CDocManagerEx::GetFormatPattern(0x200000, "oga"), "*.oga;*.ogg");
  // Only a dot in the file name starts an extension: the one in the folder b.c is left alone. A
  // name without an extension gets the new one appended.
  EXPECT_EQ(CDocManagerEx::RenameExtension("/a/b.c/x.M4A", ".wav"), "/a/b.c/x.wav");
  EXPECT_EQ(CDocManagerEx::RenameExtension("/a/x", ".mp3"), "/a/x.mp3");
}

// The filter of the Open and Insert dialogs, from the sound-file library the editor finds: its
// audio entry lists each pattern once, in its text as in its patterns, though formats share
// extensions (the two MATLAB formats both read .mat).
TEST(FileTypes, TheOpenFilterListsEachPatternOnce) {
  RegisterFrameResources();
  std::string filter;
  ASSERT_TRUE(CDocManagerEx::BuildFilter(filter, true));
  const auto split = [](const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
      // For the last part end is npos, and substr cuts the oversized count off at the end of the
      // text.
      const size_t end = text.find(separator, start);
      parts.push_back(text.substr(start, end - start));
      if (end == std::string::npos) return parts;
      start = end + separator.size();
    }
  };
  const std::vector<std::string> entries = split(filter, "|");
  ASSERT_GE(entries.size(), 2u) << filter;
  const std::string& text = entries[0];
  const size_t open = text.find(" (");
  ASSERT_NE(open, std::string::npos) << text;
  ASSERT_EQ(text.back(), ')') << text;
  // Takes what is between " (" and the closing ")": for "A (*.x)" open is 1 and the size 7, so 3
  // characters from index 3 give "*.x".
  const std::vector<std::string> shown = split(text.substr(open + 2, text.size() - open - 3), "; ");
  const std::vector<std::string> patterns = split(entries[1], ";");
  EXPECT_EQ(shown, patterns);
  std::vector<std::string> repeated;
  // Looks for each pattern among those before it, so a first appearance is not reported.
  for (size_t i = 0; i < patterns.size(); ++i)
    if (std::find(patterns.begin(), patterns.begin() + static_cast<long>(i), patterns[i]) !=
        patterns.begin() + static_cast<long>(i))
      repeated.push_back(patterns[i]);
  EXPECT_TRUE(repeated.empty()) << "repeated: " << ::testing::PrintToString(repeated) << "\n"
                                << filter;
  // A list could also be free of repeats because patterns were lost; these have to be there.
  for (const char* pattern : {"*.wav", "*.mat", "*.flac", "*.mp3", "*.m4a"})
    EXPECT_NE(std::find(patterns.begin(), patterns.end(), pattern), patterns.end()) << pattern;
}

TEST(FileTypes, ReadOnlyFormatsByExtensionInAnyCase) {
  for (const char* path : {"x.M4A", "a/b.aac", "c.Mp4"})
    EXPECT_TRUE(CSondrixDoc::IsReadOnlyFormat(path)) << path;
  // Only the last extension of the file name counts, so a bare name "m4a", an inner .m4a or one in
  // a folder's name does not make a file read-only.
  for (const char* path : {"x.wav", "x", "m4a", "x.m4a.wav", "dir.m4a/x"})
    EXPECT_FALSE(CSondrixDoc::IsReadOnlyFormat(path)) << path;
}

}  // namespace
}  // namespace sondrix
