// The dialer's grids and lists on the screen they run on (96 DPI, again at 144 DPI, and at
// 1024 x 768, where dialogs get a smaller font): every column header holds its text, measured in
// the header's own font against the column's width, and the grids' labels and cells are drawn
// in the window's font. The main grid, the call-backs grid and the CSV import's preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include "dialer/app/main_window_resources.h"
#include "dialer_desktop.h"
#include "ui/resources.h"
#include "platform/folders.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "dialer/windows/DlgImportContacts.h"
#include "dialer/windows/DlgScheduledCallBacks.h"
#include "dialer/windows/MySuperGrid.h"

namespace dialer::desktop_test {
namespace {

// Room a header needs beyond its text: the toolkit's margins on both sides.
constexpr int kHeaderMargin = 6;

void ExpectHeadersFit(wxGrid* grid, const std::string& what) {
  ASSERT_NE(grid, nullptr);
  const wxFont font = grid->GetLabelFont();
  for (int c = 0; c < grid->GetNumberCols(); ++c) {
    int width = 0, height = 0;
    grid->GetTextExtent(grid->GetColLabelValue(c), &width, &height, nullptr, nullptr, &font);
    EXPECT_LE(width + kHeaderMargin, grid->GetColSize(c))
        << what << ": header \"" << grid->GetColLabelValue(c) << "\" is cut";
    EXPECT_LE(height, grid->GetColLabelSize()) << what << ": headers are cut at the bottom";
  }
  int cellHeight = 0;
  const wxFont cellFont = grid->GetDefaultCellFont();
  grid->GetTextExtent("Ag", nullptr, &cellHeight, nullptr, nullptr, &cellFont);
  EXPECT_LE(cellHeight, grid->GetDefaultRowSize()) << what << ": rows lower than their text";
  // Headers and cells in the window's font: the headers' not larger than the text's.
  EXPECT_EQ(font.GetFractionalPointSize(), cellFont.GetFractionalPointSize()) << what;
}

TEST(GridText, TheMainAndCallBacksGridsHoldTheirHeaders) {
  const std::string campaign = WriteCampaign(
      "columns.tvc", {Contact("Ann", "Lee", "5550100"), Contact("Ben", "Ray", "5550101")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ExpectHeadersFit(dialog.Grid().Grid(), "the contact grid");
    Screenshot(dialog.GetWx(), "grid_text_main_window");

    CDlgScheduledCallBacks* callBacks = dialog.CallBacksWindow();
    ASSERT_NE(callBacks, nullptr);
    // Shown and hidden by the test, as the person's Call Backs button and close box would.
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    callBacks->ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitActive(callBacks));
    ExpectHeadersFit(dynamic_cast<wxGrid*>(
                         callBacks->GetDlgItem(CDlgScheduledCallBacks::IDC_CALLBACK_GRID)->GetWx()),
                     "the call-backs grid");
    Screenshot(callBacks->GetWx(), "grid_text_callbacks");
    ui_test::ActivationCheck::PersonActs(callBacks->GetWx());
    callBacks->ShowWindow(SW_HIDE);
  });
}

// The pictures of the top buttons carry their captions: no caption reaches the picture's left or
// right edge (a cut one runs over both).
TEST(GridText, TheTopButtonsCaptionsFitTheirPictures) {
  RegisterMainWindowResources();
  for (const TopButton& button : kTopButtons) {
    const wxImage picture = ui::GetResources().Bitmap(button.pictureOut).ConvertToImage();
    ASSERT_TRUE(picture.IsOk());
    bool inkAtEdge = false;
    // The caption's band is the lower third of the picture, under the glyph.
    for (int y = picture.GetHeight() * 2 / 3; y < picture.GetHeight(); ++y) {
      for (int x : {0, 1, picture.GetWidth() - 2, picture.GetWidth() - 1}) {
        inkAtEdge = inkAtEdge || picture.GetRed(x, y) < 200 || picture.GetBlue(x, y) < 200;
      }
    }
    EXPECT_FALSE(inkAtEdge) << "the caption of \"" << button.tooltip << "\" is cut";
  }
}

TEST(GridText, TheImportPreviewHoldsItsHeaders) {
  const std::string csv = platform::GetDocumentsDataFolder() + "preview.csv";
  std::filesystem::create_directories(platform::GetDocumentsDataFolder());
  std::ofstream(csv, std::ios::binary)
      << "First Name,Last Name,Phone Number,Email Address,Call Disposition,Duration\r\n"
         "Ann,Lee,5550100,ann@example.com,Answered,00:01:05\r\n";
  const std::string campaign = WriteCampaign("preview.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    dialog.SetFileChooser([](const CDialerDlg::FileRequest&) { return std::string(); });
    auto preview = WhenShown("Import Contacts", [](wxTopLevelWindow* window) {
      auto* import = dynamic_cast<CDlgImportContacts*>(CWnd::FromWx(window));
      ASSERT_NE(import, nullptr);
      wxListCtrl* list = import->Preview().List();
      ASSERT_NE(list, nullptr);
      ASSERT_GT(list->GetColumnCount(), 0);
      for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        int width = 0;
        list->GetTextExtent(column.GetText(), &width, nullptr);
        EXPECT_LE(width + kHeaderMargin, list->GetColumnWidth(c))
            << "preview header \"" << column.GetText() << "\" is cut";
        // The file's own first line, the root row, in bold.
        wxFont bold = list->GetFont().Bold();
        list->GetTextExtent(list->GetItemText(0, c), &width, nullptr, nullptr, nullptr, &bold);
        EXPECT_LE(width + kHeaderMargin, list->GetColumnWidth(c))
            << "preview cell \"" << list->GetItemText(0, c) << "\" is cut";
      }
      Screenshot(window, "grid_text_import_preview");
      ui_test::ActivationCheck::PersonActs(window);
      import->EndDialog(IDCANCEL);
    });
    // Opened and ended by the test, as the person's choice of a file and Cancel would.
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.ImportCsvFile(csv);
    EXPECT_TRUE(preview->Done());
  });
}

}  // namespace
}  // namespace dialer::desktop_test
