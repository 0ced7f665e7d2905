// Under a German locale the user sees a decimal comma, but every number the editor parses or
// writes keeps the C locale's point.
#include "sondrix/NumEdit.h"
#include "sondrix/NumberFormat.h"
#include "sondrix/OptionsInfo.h"
#include "sondrix/PathStr.h"
#include "sondrix/TimeFormat.h"

#include "test_support/temp_folder.h"
#include "ui/profile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sondrix {
namespace {

class GermanLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldLocale = std::setlocale(LC_ALL, nullptr);
    const char* lcAll = std::getenv("LC_ALL");
    m_oldLcAll = lcAll ? lcAll : "";
    m_hadLcAll = lcAll != nullptr;
    // The process locale as the window system sets it from the environment.
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    if (!std::setlocale(LC_ALL, "")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, m_oldLocale.c_str());
    if (m_hadLcAll)
      ::setenv("LC_ALL", m_oldLcAll.c_str(), 1);
    else
      ::unsetenv("LC_ALL");
  }
  std::string m_oldLocale;
  std::string m_oldLcAll;
  bool m_hadLcAll = false;
};

TEST_F(GermanLocaleTest, ShownNumbersUseTheCommaParsedAndWrittenOnesThePoint) {
  char check[16];
  std::snprintf(check, sizeof check, "%.1f", 1.5);
  ASSERT_STREQ(check, "1,5") << "the process locale is German";

  // Shown: the user's format.
  std::string shown;
  CNumberFormat().Format(shown, 1234.5, 1);
  EXPECT_EQ(shown, "1.234,5");

  // Typed and shown back in numeric edits, and times: the point.
  CNumEdit edit;
  edit.SetPrecision(2);
  edit.StrToVal("1.25");
  EXPECT_DOUBLE_EQ(edit.GetVal(), 1.25);
  std::string text;
  edit.ValToStr(text);
  EXPECT_EQ(text, "1.25");
  edit.SetPrecision(-1);
  edit.StrToVal("0.125");
  edit.ValToStr(text);
  EXPECT_EQ(text, "0.125");
  EXPECT_EQ(FormatTime(61.5), "0:01:01.5");

  // Options written and read back under the German locale.
  const test_support::TempFolder folder("sondrix-locale");
  const std::string path = folder.File("Sondrix.ini");
  COptionsInfo options = COptionsInfo::Defaults();
  options.Record.StartLevel = -12.5f;
  options.Record.StopDuration = 0.25f;
  options.Store(*ui::ProfileStore::AtPath(path));
  std::ifstream in(path);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(file.str().find(','), std::string::npos) << file.str();
  COptionsInfo loaded = COptionsInfo::Defaults();
  loaded.Load(*ui::ProfileStore::AtPath(path), {});
  EXPECT_TRUE(loaded == options);
}

}  // namespace
}  // namespace sondrix
