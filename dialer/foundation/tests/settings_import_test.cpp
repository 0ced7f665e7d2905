// "morvane.xml": the dialer's side of the file shared with the database import program.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "dialer/foundation/import_settings.h"
#include "settings_test_support.h"

using namespace foundation;

namespace {

using settings_test::Exists;
using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

// The path is set on a new shared object before each test, so a test can call ReadCampaign or
// SaveParentWindow at once. No file exists until a test writes one.
class ImportSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyImportSettings();
    GetImportSettings()->SetPath(Path());
  }
  void TearDown() override { DestroyImportSettings(); }
  std::string Path() const { return folder_.File("morvane.xml"); }
  TempFolder folder_;
};

// Laid out with declaration, tabs and line ends because the tests compare the whole file as text:
// a save that formatted it differently would fail.
const char kFullFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<dialer>\n\t<conf>\n\t\t<PARENTWND>123</PARENTWND>\n\t\t<HOST>db.example:3307</HOST>\n"
    "\t\t<DB>crm</DB>\n\t\t<USER>importer</USER>\n\t\t<PSD>s3cret</PSD>\n"
    "\t\t<CAMP>/home/u/Documents/Tarvix/import.xml</CAMP>\n\t</conf>\n</dialer>\n";

TEST_F(ImportSettingsTest, SaveParentWindowWithoutAFileCreatesOnlyThatElement) {
  ImportSettings* settings = GetImportSettings();
  // 0x12345 is 65536 + 8192 + 768 + 64 + 5 = 74565, the decimal text expected below.
  settings->SetParentWindow(0x00012345);
  settings->SaveParentWindow();
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(Path().c_str()));
  pugi::xml_node conf = document.child("dialer").child("conf");
  EXPECT_EQ(std::string(conf.child_value("PARENTWND")), "74565");
  // First and last child being the same node means that PARENTWND is the only one.
  EXPECT_EQ(conf.first_child(), conf.last_child());
  EXPECT_EQ(settings_test::PermissionBits(Path()), 0600u);

  // Window ids are 32-bit and written signed, as the import program parses them.
  settings->SetParentWindow(0xFFFFFFFEu);
  settings->SaveParentWindow();
  ASSERT_TRUE(document.load_file(Path().c_str()));
  EXPECT_EQ(std::string(document.child("dialer").child("conf").child_value("PARENTWND")), "-2");
}

TEST_F(ImportSettingsTest, SaveParentWindowChangesOnlyThatElement) {
  WriteFile(Path(), kFullFile);
  GetImportSettings()->SetParentWindow(777);
  GetImportSettings()->SaveParentWindow();
  std::string expected = kFullFile;
  // The first "123" in the text is the value of PARENTWND, so only that number is replaced; HOST,
  // PSD and CAMP must come through the save untouched.
  expected.replace(expected.find("123"), 3, "777");
  EXPECT_EQ(ReadFile(Path()), expected);
}

TEST_F(ImportSettingsTest, ReadCampaignNeverWritesAndSeesTheLatestCamp) {
  ImportSettings* settings = GetImportSettings();
  settings->ReadCampaign();  // no file: empty path, still no file
  EXPECT_EQ(settings->GetCampaignPath(), "");
  EXPECT_FALSE(Exists(Path()));

  WriteFile(Path(), kFullFile);
  settings->ReadCampaign();
  EXPECT_EQ(settings->GetCampaignPath(), "/home/u/Documents/Tarvix/import.xml");
  EXPECT_EQ(ReadFile(Path()), kFullFile);

  // A file that parses but has no CAMP clears the path read before, so an old campaign is not
  // taken for a new one.
  const std::string withoutCamp = "<dialer><conf><PARENTWND>1</PARENTWND></conf></dialer>";
  WriteFile(Path(), withoutCamp);
  settings->ReadCampaign();
  EXPECT_EQ(settings->GetCampaignPath(), "");
  EXPECT_EQ(ReadFile(Path()), withoutCamp);

  WriteFile(Path(), "<dialer><conf><CAMP>/second.xml</CAMP></conf></dialer>");
  settings->ReadCampaign();
  EXPECT_EQ(settings->GetCampaignPath(), "/second.xml");
}

TEST_F(ImportSettingsTest, UnparsableFileIsLeftAlone) {
  ImportSettings* settings = GetImportSettings();
  WriteFile(Path(), kFullFile);
  settings->ReadCampaign();
  // CAMP is never closed, so the file does not parse.
  const std::string broken = "<dialer><conf><CAMP>/x.xml</conf>";
  WriteFile(Path(), broken);
  settings->ReadCampaign();
  // Unlike a missing CAMP, a file that cannot be parsed keeps the last path that was read.
  EXPECT_EQ(settings->GetCampaignPath(), "/home/u/Documents/Tarvix/import.xml");
  settings->SetParentWindow(5);
  settings->SaveParentWindow();
  EXPECT_EQ(ReadFile(Path()), broken);
  // No copy is put aside here, in contrast to a corrupt confserver.xml: the file is shared with
  // another program and stays exactly as found.
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"morvane.xml"});
}

}  // namespace
