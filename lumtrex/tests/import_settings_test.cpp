// "morvane.xml" as the import program reads and writes it through ImportSettings.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "dialer/foundation/import_settings.h"
#include "test_folder.h"

using namespace foundation;

namespace {

using lumtrex_test::PermissionBits;
using lumtrex_test::ReadFile;
using lumtrex_test::TestFolder;
using lumtrex_test::WriteFile;

// Checks ImportSettings against a real file in the test's folder: loading with elements missing,
// saving, a file that is not valid XML, and the parsing of the window id. The tests write the file
// by hand, call Load or Save and look at the getters or at the file itself. A second
// ImportSettings on the same path stands for the dialer, which shares the file with the import.
class ImportSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { settings_.SetPath(Path()); }
  std::string Path() const { return folder_.File("morvane.xml"); }
  // Reads the file with pugixml directly, so what Save wrote is not judged by the code that wrote
  // it. A missing element gives an empty string, a file that cannot be parsed "<unreadable>".
  std::string Element(const char* name) const {
    pugi::xml_document document;
    if (!document.load_file(Path().c_str())) return "<unreadable>";
    return document.child("dialer").child("conf").child_value(name);
  }
  TestFolder folder_;
  ImportSettings settings_;
};

TEST_F(ImportSettingsFileTest, AFileOfTheDialerOnlyLoadsAsLocalhostAndEmptyFields) {
  WriteFile(Path(),
            "<?xml version=\"1.0\"?>\n<dialer><conf><PARENTWND>4242</PARENTWND></conf></dialer>\n");
  settings_.Load();
  EXPECT_EQ(settings_.GetHost(), "localhost");
  EXPECT_EQ(settings_.GetDatabase(), "");
  EXPECT_EQ(settings_.GetUser(), "");
  EXPECT_EQ(settings_.GetPassword(), "");
  EXPECT_EQ(settings_.GetCampaignPath(), "");
  EXPECT_EQ(settings_.GetParentWindow(), 4242u);
}

TEST_F(ImportSettingsFileTest, SaveWritesAllSixElementsOwnerOnlyAndKeepsTheParentWindowItRead) {
  WriteFile(Path(),
            "<?xml "
            "version=\"1.0\"?>\n<dialer><other>kept</other><conf><PARENTWND>77</PARENTWND></conf></"
            "dialer>\n");
  settings_.Load();
  // The dialer writes a newer window id meanwhile; the later save wins.
  ImportSettings dialer;
  dialer.SetPath(Path());
  dialer.SetParentWindow(99);
  dialer.SaveParentWindow();

  settings_.SetHost("db.example:3307");
  settings_.SetDatabase("crm");
  settings_.SetUser("importer");
  // These characters must be escaped in XML, and both readers below have to get them back
  // unchanged.
  settings_.SetPassword("p<w>&'\"");
  settings_.SetCampaignPath("/home/u/Documents/Velquin/Campaign-t-2024-01-01_00-00-00.xml");
  settings_.Save();
  EXPECT_EQ(PermissionBits(Path()), 0600u);
  EXPECT_EQ(Element("PARENTWND"), "77");
  EXPECT_EQ(Element("HOST"), "db.example:3307");
  EXPECT_EQ(Element("DB"), "crm");
  EXPECT_EQ(Element("USER"), "importer");
  EXPECT_EQ(Element("PSD"), "p<w>&'\"");
  EXPECT_EQ(Element("CAMP"), "/home/u/Documents/Velquin/Campaign-t-2024-01-01_00-00-00.xml");
  // Save changes its own elements in the existing document, so an element it does not know
  // survives.
  EXPECT_NE(ReadFile(Path()).find("<other>kept</other>"), std::string::npos);

  ImportSettings again;
  again.SetPath(Path());
  again.Load();
  EXPECT_EQ(again.GetPassword(), "p<w>&'\"");
  dialer.ReadCampaign();
  EXPECT_EQ(dialer.GetCampaignPath(),
            "/home/u/Documents/Velquin/Campaign-t-2024-01-01_00-00-00.xml");
}

TEST_F(ImportSettingsFileTest, ABrokenFileIsNeitherReadNorOverwritten) {
  // The conf and dialer elements are never closed, so the parser refuses the file. Load then
  // leaves each member as it was, and Save leaves the file alone.
  const std::string broken = "<dialer><conf><HOST>x</HOST>";
  WriteFile(Path(), broken);
  settings_.SetUser("kept");
  settings_.Load();
  EXPECT_EQ(settings_.GetUser(), "kept");
  EXPECT_EQ(settings_.GetHost(), "localhost");
  settings_.Save();
  EXPECT_EQ(ReadFile(Path()), broken);
}

TEST_F(ImportSettingsFileTest, ParentWindowIsTheLeadingSignedNumber) {
  struct Case {
    const char* text;
    uint32_t window;
  };
  // Leading spaces are skipped and reading stops at the first other character, so "  42abc" gives
  // 42 and "abc" gives 0. A negative number wraps into the unsigned id: -2 becomes 4294967294. A
  // number too large for a signed 32-bit value is held at its maximum, 2147483647.
  for (const Case& c :
       {Case{"", 0}, Case{"abc", 0}, Case{"0", 0}, Case{"123", 123}, Case{"  42abc", 42},
        Case{"-2", 0xFFFFFFFEu}, Case{"+7", 7}, Case{"99999999999", 0x7FFFFFFFu}}) {
    WriteFile(Path(),
              std::string("<dialer><conf><PARENTWND>") + c.text + "</PARENTWND></conf></dialer>");
    settings_.Load();
    EXPECT_EQ(settings_.GetParentWindow(), c.window) << c.text;
  }
}

}  // namespace
