// The call script's rich-text editor as a real window under Xvfb: formatting the selection,
// bullets, RTF files and the file errors the user sees.
#include "dialer/controls/RichEditCtrlGS.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dialogs.h"
#include "test_support/temp_folder.h"
#include "ui/ddx.h"
#include "ui/dialog.h"
#include "ui/testing.h"

using namespace dialer::controls;

namespace {

constexpr int IDC_SCRIPT = 1269;

// The editor's place is a Custom item, which CDlgEditor ties to its m_editor member through
// DDX_Control.
const DialogTemplate kEditorPanel{"Call script",
                                  260,
                                  150,
                                  WS_CAPTION | WS_SYSMENU,
                                  0,
                                  {
                                      {DlgItemKind::Custom, IDC_SCRIPT, "", 7, 7, 246, 136},
                                  }};

class CDlgEditor : public CDialog {
 public:
  CDlgEditor() : CDialog(&kEditorPanel, nullptr) {}
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_SCRIPT, m_editor); }
  CRichEditCtrlGS m_editor;
};

// The work is queued before DoModal blocks. A failing ASSERT leaves only the body, so EndDialog
// still runs and the loop ends.
void WithEditor(const std::function<void(CRichEditCtrlGS&, CDlgEditor&)>& body) {
  CDlgEditor dialog;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    body(dialog.m_editor, dialog);
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Positions used by the tests: "Hello " is 0 to 6 and plain, "World" is 6 to 11 and bold, so a
// selection from 0 to 11 mixes both weights.
RtfDocument TwoWords() {
  RtfDocument document;
  RtfParagraph paragraph;
  RtfRunStyle bold;
  bold.bold = true;
  paragraph.runs = {{"Hello ", {}}, {"World", bold}};
  document.paragraphs = {paragraph};
  return document;
}

// The format queries have three answers: 1 when the whole selection has the format, 0 when none of
// it does and -1 when it is mixed. A toggle on a mixed selection switches the format on
// everywhere, and only the next one removes it.
TEST(RichEditCtrlGS, ToggleMakesAMixedSelectionUniformThenInvertsIt) {
  WithEditor([](CRichEditCtrlGS& editor, CDlgEditor&) {
    editor.SetDocument(TwoWords());
    editor.SetSel(0, 11);
    EXPECT_EQ(editor.IsBold(), -1);
    editor.ToggleBold();
    EXPECT_EQ(editor.IsBold(), 1);
    editor.ToggleBold();
    EXPECT_EQ(editor.IsBold(), 0);

    editor.SetSel(6, 11);
    EXPECT_EQ(editor.IsItalic(), 0);
    editor.ToggleItalic();
    editor.ToggleUnderline();
    EXPECT_EQ(editor.IsItalic(), 1);
    EXPECT_EQ(editor.IsUnderline(), 1);
    // Only "World" became italic, so the wider selection reports a mixture, while strikeout, never
    // touched, is still 0.
    editor.SetSel(0, 11);
    EXPECT_EQ(editor.IsItalic(), -1);
    EXPECT_EQ(editor.IsStrikeout(), 0);
    EXPECT_TRUE(editor.IsModified());
  });
}

TEST(RichEditCtrlGS, FontFaceSizeAndColourApplyToTheSelectionOnly) {
  WithEditor([](CRichEditCtrlGS& editor, CDlgEditor&) {
    editor.SetDocument(TwoWords());
    editor.SetSel(0, 5);
    // A face name that is too long is cut to kMaxFaceName characters, not refused.
    editor.SetFontName(std::string(40, 'x'));
    EXPECT_EQ(editor.GetFontName(), std::string(CRichEditCtrlGS::kMaxFaceName, 'x'));
    editor.SetFontName("DejaVu Serif");
    editor.SetFontSize(18);
    editor.SetTextColour(RGB(0, 0, 192));
    EXPECT_EQ(editor.GetFontName(), "DejaVu Serif");
    EXPECT_EQ(editor.GetFontSize(), 18);
    editor.SetSel(0, 11);
    EXPECT_EQ(editor.GetFontName(), "");  // mixed faces
    EXPECT_EQ(editor.GetFontSize(), 0);   // mixed sizes

    // Switching effects on never switches any off.
    editor.SetSel(6, 11);
    // Only italic and strikeout are asked for. "World" was bold already and must stay so, although
    // bold is passed as false.
    editor.SwitchOnEffects(false, true, false, true);
    EXPECT_EQ(editor.IsBold(), 1);
    EXPECT_EQ(editor.IsItalic(), 1);
    EXPECT_EQ(editor.IsStrikeout(), 1);

    const RtfDocument document = editor.GetDocument();
    ASSERT_EQ(document.paragraphs.size(), 1u);
    // The selection ended before the space, so the run is split there and the first one holds
    // "Hello" alone.
    const RtfRun& first = document.paragraphs[0].runs.front();
    EXPECT_EQ(first.text, "Hello");
    EXPECT_EQ(first.style.face, "DejaVu Serif");
    // RTF counts font sizes in half points: 18 points are stored as 36.
    EXPECT_EQ(first.style.halfPoints, 36);
    EXPECT_EQ(first.style.colour, RGB(0, 0, 192));
  });
}

TEST(RichEditCtrlGS, AlignmentAndBulletsFormatWholeParagraphs) {
  WithEditor([](CRichEditCtrlGS& editor, CDlgEditor&) {
    RtfDocument document;
    document.paragraphs.resize(3);
    document.paragraphs[0].runs = {{"one", {}}};
    document.paragraphs[1].runs = {{"two", {}}};
    document.paragraphs[2].runs = {{"three", {}}};
    editor.SetDocument(document);

    // In the text "one", "two", "three" with one break between each, position 1 lies in the first
    // paragraph and 5 in the second. Selecting a single character is enough to format its whole
    // paragraph.
    editor.SetSel(1, 2);
    editor.AlignCenter();
    EXPECT_EQ(editor.GetAlignment(), static_cast<int>(RtfAlignment::kCenter));
    editor.AlignRight();
    EXPECT_EQ(editor.GetAlignment(), static_cast<int>(RtfAlignment::kRight));
    editor.AlignJustify();
    EXPECT_EQ(editor.GetAlignment(), static_cast<int>(RtfAlignment::kJustify));

    // The second paragraph alone gets bullets; then a selection over both mixes, so both get
    // them; a second toggle takes them off both and leaves no hanging offset.
    editor.SetSel(5, 6);
    editor.ToggleBullets();
    EXPECT_TRUE(editor.HasBullets());
    // Compared with a tolerance, as the indent may be rounded when the editor converts units.
    EXPECT_NEAR(editor.GetHangingTwips(), CRichEditCtrlGS::kBulletHangingTwips, 10);
    editor.SetSel(1, 6);
    editor.ToggleBullets();
    editor.SetSel(1, 2);
    EXPECT_TRUE(editor.HasBullets());
    editor.SetSel(1, 6);
    editor.ToggleBullets();
    EXPECT_FALSE(editor.HasBullets());
    EXPECT_EQ(editor.GetHangingTwips(), 0);
    editor.SetSel(5, 6);
    EXPECT_FALSE(editor.HasBullets());

    const RtfDocument after = editor.GetDocument();
    ASSERT_EQ(after.paragraphs.size(), 3u);
    // The last of the three alignments holds, and the bullet toggles did not disturb it. The third
    // paragraph was never selected and keeps the default.
    EXPECT_EQ(after.paragraphs[0].alignment, RtfAlignment::kJustify);
    EXPECT_EQ(after.paragraphs[2].alignment, RtfAlignment::kLeft);
  });
}

// Sizes and indents at the integer limits reach the editor whole: from a script file (read into
// RTF's range) and from a document made in memory (the editor's own sums stay in range; UBSan
// runs of this test show any overflow).
TEST(RichEditCtrlGS, SizesAndIndentsAtTheIntegerLimitsLoadWithoutOverflow) {
  test_support::TempFolder folder;
  WithEditor([&](CRichEditCtrlGS& editor, CDlgEditor&) {
    for (const char* rtf : {"{\\rtf1 \\fs2147483647\\li2147483647\\fi2147483647 big\\par}",
                            "{\\rtf1 \\fs-2147483648\\li-2147483648\\fi-2147483648 small\\par}"}) {
      SCOPED_TRACE(rtf);
      // The temporary stream closes at the end of this statement, so the file is complete before
      // it is loaded.
      std::ofstream((folder.Path() + "/limits.rtf"), std::ios::binary) << rtf;
      ASSERT_TRUE(editor.LoadRtfFile((folder.Path() + "/limits.rtf")));
      const RtfDocument loaded = editor.GetDocument();
      ASSERT_FALSE(loaded.paragraphs.empty());
      EXPECT_LE(loaded.paragraphs[0].leftTwips, 32767 * 2);
    }
    // These values go straight into the document without passing the RTF reader, so the editor's
    // own arithmetic meets the full integer range. The text must still arrive.
    for (const int limit : {INT_MAX, INT_MIN}) {
      RtfDocument document;
      RtfParagraph paragraph;
      paragraph.leftTwips = limit;
      paragraph.firstLineTwips = limit;
      RtfRunStyle style;
      style.halfPoints = limit;
      paragraph.runs = {{"edge", style}};
      document.paragraphs = {paragraph};
      editor.SetDocument(document);
      EXPECT_EQ(editor.GetPlainText(), "edge");
    }
  });
}

TEST(RichEditCtrlGS, SavedRtfLoadsBackWithItsFormats) {
  test_support::TempFolder folder;
  WithEditor([&](CRichEditCtrlGS& editor, CDlgEditor& dialog) {
    editor.SetDocument(TwoWords());
    editor.SetSel(0, 5);
    editor.SetTextColour(RGB(200, 0, 0));
    // Bullets and centring belong to the paragraph, so one selected character is enough and the
    // red of "Hello" is left alone.
    editor.SetSel(0, 1);
    editor.ToggleBullets();
    editor.AlignCenter();
    ASSERT_TRUE(editor.SaveRtfFile(folder.File("script.rtf")));
    // Searching backwards from position 0 can match only at the start, so 0 means that the file
    // begins with the RTF header.
    EXPECT_EQ(ReadFile(folder.File("script.rtf")).rfind("{\\rtf1", 0), 0u);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "rich_edit_formatted").empty());

    // Emptied first, so that everything checked below can only have come from the file.
    editor.SetDocument(RtfDocument{});
    EXPECT_EQ(editor.GetPlainText(), "");
    ASSERT_TRUE(editor.LoadRtfFile(folder.File("script.rtf")));
    // Loading counts as a fresh start, not as an edit by the user.
    EXPECT_FALSE(editor.IsModified());
    EXPECT_EQ(editor.GetPlainText(), "Hello World");
    editor.SetSel(6, 11);
    EXPECT_EQ(editor.IsBold(), 1);
    EXPECT_TRUE(editor.HasBullets());
    EXPECT_EQ(editor.GetAlignment(), static_cast<int>(RtfAlignment::kCenter));
    const RtfDocument loaded = editor.GetDocument();
    EXPECT_EQ(loaded.paragraphs[0].runs[0].style.colour, RGB(200, 0, 0));
  });
}

TEST(RichEditCtrlGS, PlainTextSaveIgnoresTheFileName) {
  test_support::TempFolder folder;
  WithEditor([&](CRichEditCtrlGS& editor, CDlgEditor&) {
    editor.SetDocument(TwoWords());
    // The second argument, not the extension, picks the format: false writes the bare text, with
    // no RTF header and no line break at the end.
    ASSERT_TRUE(editor.SaveRtfFile(folder.File("plain.rtf"), false));
    EXPECT_EQ(ReadFile(folder.File("plain.rtf")), "Hello World");
  });
}

TEST(RichEditCtrlGS, FileErrorsShowTheirMessageAndKeepTheContent) {
  test_support::TempFolder folder;
  std::filesystem::create_directory(folder.File("sub"));
  std::ofstream(folder.File("locked.rtf")) << "{\\rtf1 secret}";
  std::filesystem::permissions(folder.File("locked.rtf"), std::filesystem::perms::none);
  // Removing the permissions does not stop root from reading the file, so that case is left out
  // below when the file is still readable.
  const bool canStillRead = access((folder.File("locked.rtf")).c_str(), R_OK) == 0;  // root can
  struct Case {
    std::string path;
    bool save;
    const char* message;
  };
  // A folder is a wrong file name when loading but a failed save when saving. An empty path and a
  // missing file count as wrong names, while a file that exists but cannot be read gets the
  // message about opening.
  const Case cases[] = {
      {folder.File("sub"), false, CRichEditCtrlGS::kIncorrectFilename},
      {folder.File("missing.rtf"), false, CRichEditCtrlGS::kIncorrectFilename},
      {"", false, CRichEditCtrlGS::kIncorrectFilename},
      {folder.File("locked.rtf"), false, CRichEditCtrlGS::kFailedToOpen},
      {folder.File("no/such/folder/x.rtf"), true, CRichEditCtrlGS::kFailedToSave},
      {folder.File("sub"), true, CRichEditCtrlGS::kFailedToSave},
  };
  WithEditor([&](CRichEditCtrlGS& editor, CDlgEditor&) {
    editor.SetDocument(TwoWords());
    for (const Case& c : cases) {
      if (c.message == CRichEditCtrlGS::kFailedToOpen && canStillRead) continue;
      // Made anew for each case, so the count below covers only the boxes of this one call, and
      // they are recorded without waiting for a user.
      platform::ScriptedMessageBoxes boxes;
      const bool done = c.save ? editor.SaveRtfFile(c.path) : editor.LoadRtfFile(c.path);
      EXPECT_FALSE(done) << c.path;
      ASSERT_EQ(boxes.Boxes().size(), 1u) << c.path;
      EXPECT_EQ(boxes.Boxes()[0].request.text, c.message) << c.path;
      // A failed call must not clear or half replace the script, so the text is checked after
      // every case.
      EXPECT_EQ(editor.GetPlainText(), "Hello World") << c.path;
    }
  });
}

}  // namespace
