// Drawing with raster operations, text layout, settings file and window placement, file-dialog
// helpers, and WM_QUIT unwinding a modal dialog.
#include "test_support/scoped_variable.h"
#include "test_support/temp_folder.h"
#include "ui/common_dialogs.h"
#include "ui/dialog.h"
#include "ui/gdi.h"
#include "ui/profile.h"
#include "ui/shell.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>

namespace {

COLORREF PixelOf(const CBitmap& bitmap, int x, int y) {
  const wxImage image = bitmap.Wx().ConvertToImage();
  return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(Drawing, MaskAndThenPictureShowTheBackgroundThroughTheTransparentColour) {
  // A 4 x 1 picture: white (transparent), red, white, blue.
  wxImage pictureImage(4, 1);
  pictureImage.SetRGB(0, 0, 255, 255, 255);
  pictureImage.SetRGB(1, 0, 255, 0, 0);
  pictureImage.SetRGB(2, 0, 255, 255, 255);
  pictureImage.SetRGB(3, 0, 0, 0, 255);
  CBitmap picture(wxBitmap(pictureImage, 24));
  CBitmap mask, cutOut;
  ASSERT_TRUE(ui::MakeMaskPair(picture, RGB(255, 255, 255), &mask, &cutOut));
  EXPECT_EQ(PixelOf(mask, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(mask, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(cutOut, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(cutOut, 3, 0), RGB(0, 0, 255));

  CDC target;
  target.CreateCompatibleDC(nullptr);
  CBitmap canvas;
  canvas.CreateCompatibleBitmap(&target, 6, 1);
  target.SelectObject(&canvas);
  target.FillSolidRect(CRect(0, 0, 6, 1), RGB(0, 200, 0));
  CDC source;
  source.CreateCompatibleDC(nullptr);
  source.SelectObject(&mask);
  ASSERT_TRUE(target.BitBlt(1, 0, 4, 1, &source, 0, 0, SRCAND));
  source.SelectObject(&cutOut);
  ASSERT_TRUE(target.BitBlt(1, 0, 4, 1, &source, 0, 0, SRCPAINT));
  EXPECT_EQ(target.GetPixel(0, 0), RGB(0, 200, 0));  // outside the picture
  EXPECT_EQ(target.GetPixel(1, 0), RGB(0, 200, 0));  // transparent: background
  EXPECT_EQ(target.GetPixel(2, 0), RGB(255, 0, 0));
  EXPECT_EQ(target.GetPixel(3, 0), RGB(0, 200, 0));
  EXPECT_EQ(target.GetPixel(4, 0), RGB(0, 0, 255));
  // Pixel writes reach the bitmap once the context lets it go.
  target.SetPixel(5, 0, RGB(1, 2, 3));
  target.SelectObject(static_cast<CBitmap*>(nullptr));
  EXPECT_EQ(PixelOf(canvas, 5, 0), RGB(1, 2, 3));
  // Combining needs two memory contexts.
  CClientDC none(nullptr);
  EXPECT_FALSE(none.BitBlt(0, 0, 1, 1, &source, 0, 0, SRCAND));
}

TEST(Drawing, DrawTextMeasuresWrappedAndSingleLines) {
  CScreenDC dc;
  const int line = dc.GetTextHeight();
  const int wordWidth = dc.GetTextExtent("dialing").cx;
  CRect one(0, 0, 1000, 0);
  dc.DrawText("dialing dialing dialing", &one, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(one.Height(), line);
  CRect wrapped(0, 0, wordWidth + 2, 0);
  dc.DrawText("dialing dialing dialing", &wrapped, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(wrapped.Height(), 3 * line);
  EXPECT_LE(wrapped.Width(), wordWidth + 2);
}

TEST(Settings, ProfileValuesSurviveReopeningAndStayPrivate) {
  const test_support::TempFolder folder("ui-profile");
  const std::string path = folder.File("Sondrix.ini");
  {
    auto store = ui::ProfileStore::AtPath(path);
    EXPECT_TRUE(store->WriteInt("Settings", "ViewColors", 42));
    EXPECT_TRUE(store->WriteString("Settings", "LastFolder", "/home/user/Greetings ä"));
    EXPECT_TRUE(store->WriteBinary("Settings", "MainFrameWP", {0, 1, 0xAB, 0xFF}));
  }
  auto store = ui::ProfileStore::AtPath(path);
  EXPECT_EQ(store->ReadInt("Settings", "ViewColors"), 42);
  EXPECT_EQ(store->ReadString("Settings", "LastFolder"), "/home/user/Greetings ä");
  EXPECT_EQ(store->ReadBinary("Settings", "MainFrameWP"),
            (std::vector<unsigned char>{0, 1, 0xAB, 0xFF}));
  EXPECT_FALSE(store->ReadInt("Settings", "Missing").has_value());
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A file an older version left readable by others is private again after the next write.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_TRUE(store->WriteInt("Settings", "ViewColors", 43));
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Placement, TextFormAndFittingIntoTheWorkArea) {
  WINDOWPLACEMENT p;
  ASSERT_TRUE(ui::ParsePlacement("3,10,20,810,620", &p));
  EXPECT_EQ(p.showCmd, 3u);
  EXPECT_EQ(p.rcNormalPosition, CRect(10, 20, 810, 620));
  EXPECT_EQ(ui::FormatPlacement(p), "3,10,20,810,620");
  for (const char* bad : {"", "1,2,3", "1,10,20,5,30", "1,a,2,3,4", "9,0,0,10,10", "1,0,0,10,10,7"})
    EXPECT_FALSE(ui::ParsePlacement(bad, nullptr)) << bad;

  const CRect area(0, 0, 1280, 1000);
  struct Case {
    CRect in, out;
  };
  const Case cases[] = {
      {CRect(100, 100, 500, 400), CRect(100, 100, 500, 400)},
      {CRect(1200, 100, 1600, 400), CRect(880, 100, 1280, 400)},  // off the right edge
      {CRect(-300, -50, 100, 250), CRect(0, 0, 400, 300)},        // off the top-left
      {CRect(0, 0, 3000, 2000), CRect(0, 0, 1280, 1000)},         // larger than the area
  };
  for (const Case& c : cases) EXPECT_EQ(ui::FitRectInto(c.in, area), c.out);
}

TEST(FileDialog, FiltersAndDefaultExtension) {
  EXPECT_EQ(CFileDialog::WildcardFromFilter("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||"),
            "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
  EXPECT_EQ(CFileDialog::WildcardFromFilter(""), "*");
  EXPECT_EQ(CFileDialog::WithDefaultExtension("/tmp/report", "csv"), "/tmp/report.csv");
  EXPECT_EQ(CFileDialog::WithDefaultExtension("/tmp/report", ".html"), "/tmp/report.html");
  EXPECT_EQ(CFileDialog::WithDefaultExtension("/tmp/report.txt", "csv"), "/tmp/report.txt");
  EXPECT_EQ(CFileDialog::WithDefaultExtension("/tmp/report", ""), "/tmp/report");
}

// The folder of the file answered becomes the current one; an answer without a file changes
// nothing (an empty folder, which no change of folder is tried with).
TEST(FileDialog, FolderEnteredAfterTheAnswer) {
  const struct {
    std::vector<std::string> paths;
    std::string folder;
  } cases[] = {
      {{"/data/campaigns/first.xml"}, "/data/campaigns"},
      {{"/data/a.csv", "/other/b.csv"}, "/data"},
      {{"/first.xml"}, "/"},
      {{"first.xml"}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CFileDialog::FolderToEnter(c.paths), c.folder);
}

const DialogTemplate kQuitTemplate{"Main", 100, 40};

TEST(ModalDialog, QuitMessageEndsTheModalLoop) {
  CDialog dialog(&kQuitTemplate, nullptr);
  ui::testing::RunSoon([] { platform::PostQuitMessage(3); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Then the quit goes on to end the main loop (none here) and is used up: the next dialog
  // runs normally.
  ui::testing::Spin(50);
  int code = 0;
  EXPECT_FALSE(platform::TakeQuitMessage(code));
  CDialog next(&kQuitTemplate, nullptr);
  ui::testing::RunSoon([&] { next.EndDialog(IDOK); });
  EXPECT_EQ(next.DoModal(), IDOK);
}

// The session ends (the quit message) while a dialog runs modally above the program's main
// window: both end, the dialog first. The main window's loop used to go on with the window
// hidden, and the program never ended.
TEST(ModalDialog, QuitMessageEndsADialogAndTheMainWindowBelowIt) {
  CDialog main(&kQuitTemplate, nullptr);
  CDialog about(&kQuitTemplate, &main);
  INT_PTR aboutAnswer = -1;
  std::chrono::steady_clock::time_point aboutEnded;
  bool forced = false;
  wxTimer watchdog;
  watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (aboutAnswer == -1 ||
        std::chrono::steady_clock::now() - aboutEnded < std::chrono::seconds(5))
      return;
    // A safety net that turns a hang into a failure: the loop still running is left.
    forced = true;
    watchdog.Stop();
    if (wxEventLoopBase* active = wxEventLoopBase::GetActive()) active->Exit();
  });
  watchdog.Start(100);
  ui::testing::RunSoon([&] {
    ui::testing::RunSoon([] { platform::PostQuitMessage(3); });
    aboutAnswer = about.DoModal();
    aboutEnded = std::chrono::steady_clock::now();
  });
  EXPECT_EQ(main.DoModal(), IDCANCEL);
  EXPECT_EQ(aboutAnswer, IDCANCEL);
  EXPECT_FALSE(forced) << "the main window's loop went on after the quit";
}

}  // namespace

// A path typed into an open dialog's location field names an existing file, read as the chooser
// reads it: "~" is the home folder, a relative path is read in the folder shown.
TEST(FileDialog, TypedPathsThatNameAFile) {
  const test_support::TempFolder root("typed-file");
  const std::string north = root.Write("home/campaigns/north.xml", "<campaign/>");
  const std::string shown = root.File("home/campaigns");
  const test_support::ScopedVariable home("HOME", root.File("home"));
  const struct {
    std::string typed;
    std::string folderShown;
    std::string file;
  } cases[] = {
      {north, "", north},
      {north, "/elsewhere", north},
      {"north.xml", shown, north},
      {"./sub/../north.xml", shown, north},
      {"~/campaigns/north.xml", "", north},
      {"north.xml", "", ""},     // no folder shown (recent files)
      {"south.xml", shown, ""},  // no such file
      {shown, "", ""},           // a folder, which the chooser enters
      {"~/campaigns", "", ""},
      {"", shown, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CFileDialog::TypedFile(c.typed, c.folderShown), c.file) << c.typed;
}
