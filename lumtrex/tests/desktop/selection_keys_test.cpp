// Lumtrex's selection dialogs with the keyboard, on a desktop with openbox: a row chosen with
// Tab and then the arrow keys, Space or its first letter, then Enter, is the one the import
// takes, as a clicked row is. (Tab leaves the first row focused, not chosen.)
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include "lumtrex/DialogSelect.h"
#include "lumtrex/resource.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace {

const auto* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new ui_test::DesktopEnvironment(1024, 768));

TEST(SelectionKeys, ATableChosenWithTheKeyboardIsTheOneTaken) {
  RegisterLumtrexResources();
  const std::vector<std::string> tables = {"contacts_src", "leads_2024", "empty_t"};
  struct Case {
    const char* keys;  // pressed once the list has the focus
    const char* expected;
  };
  const Case cases[] = {{"Down Return", "leads_2024"}, {"Down Up Return", "contacts_src"},
                        {"End Return", "empty_t"},     {"space Return", "contacts_src"},
                        {"l Return", "leads_2024"},    {"e Return", "empty_t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string table;
    CDialogSelectTable dialog(tables, table);
    ui_test::RealInput input;
    ui::testing::RunSoon([&] {
      [&] {
        ASSERT_TRUE(ui_test::WaitFor([&] {
          auto* top = dynamic_cast<wxTopLevelWindow*>(dialog.GetWx());
          return top && top->IsActive();
        }));
        auto* list = dynamic_cast<wxListCtrl*>(dialog.List().GetWx());
        ASSERT_NE(list, nullptr);
        // Tab to the list, as a person does from the keyboard.
        for (int i = 0; i < 6 && wxWindow::FindFocus() != list; ++i) {
          input.Key("Tab");
          ui_test::Settle(input);
        }
        ASSERT_EQ(wxWindow::FindFocus(), list) << "Tab did not reach the list";
        std::string keys = c.keys;
        for (size_t start = 0; start < keys.size();) {
          size_t end = keys.find(' ', start);
          if (end == std::string::npos) end = keys.size();
          input.Key(keys.substr(start, end - start));
          ui_test::Settle(input);
          start = end + 1;
        }
      }();
      if (dialog.GetWx() && dialog.IsModal()) dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(table, c.expected);
  }
}

}  // namespace
