// The options dialog as a real window under Xvfb, opened by a test owner window standing in for
// the main window: OK writes the settings file, a refused country code keeps the dialog open and
// writes nothing, a changed Do-Not-Call file posts one reload message to the owner; a screenshot
// of every tab and of the advanced SIP dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dialer/foundation/window_messages.h"
#include "dialer/options/DlgOptions.h"
#include "dialer/options/DlgSIPAdvanced.h"
#include "dialer/options/options_resources.h"
#include "options_test_support.h"
#include "platform/dialogs.h"
#include "ui/dialog.h"
#include "ui/testing.h"

namespace dialer {
namespace {

using namespace foundation;

using options_test::SettingsFixtureFile;

// WS_VISIBLE is left out here, so a window made from this template as it stands starts hidden. The
// fixture adds the flag to a copy.
const DialogTemplate kOwnerTemplate{"Tarvix Auto Dialer", 200, 80, WS_CAPTION | WS_SYSMENU, 0, {}};

// Stands in for the main window: it opens the options dialog and counts reload requests.
class COwnerWindow : public CDialog {
 public:
  // Without this mapping a posted reload request would never reach the counter, and the tests that
  // expect zero reloads would pass for the wrong reason.
  COwnerWindow() : CDialog(&kOwnerTemplate, nullptr) {
    MapMessage(foundation::WM_RELOAD_DNC_LIST, &COwnerWindow::OnReloadDncList);
  }
  // Runs only while messages are being dispatched, so a test has to let the loop turn before it
  // reads the count.
  LRESULT OnReloadDncList(WPARAM, LPARAM) {
    ++reloads;
    return 0;
  }
  int reloads = 0;
};

class OptionsDialogTest : public ::testing::Test {
 protected:
  // The window is created from a member copy, which leaves the shared constant untouched and keeps
  // the template alive as long as the window. A failed ASSERT here makes gtest skip the test body,
  // so no test runs without an owner.
  void SetUp() override {
    DialogTemplate shown = kOwnerTemplate;
    shown.style |= WS_VISIBLE;
    ownerTemplate_ = shown;
    ASSERT_TRUE(owner_.Create(&ownerTemplate_, nullptr));
  }
  void TearDown() override { owner_.DestroyWindow(); }

  // Declared first and therefore destroyed last: the settings file outlasts the owner window and
  // its template.
  SettingsFixtureFile file_;
  DialogTemplate ownerTemplate_;
  COwnerWindow owner_;
};

TEST_F(OptionsDialogTest, OkWritesTheNewSipServerIntoTheSettingsFile) {
  file_.StartWith("<sipdomain>old.example</sipdomain><countrycode>1</countrycode>");
  CDlgOptions dialog(&owner_);
  // Queued before DoModal because DoModal returns only when the dialog closes. The steps run
  // inside its message loop, when the pages exist, and capturing locals by reference is fine since
  // they outlive that loop.
  ui::testing::RunSoon([&] {
    dialog.ShowPage(CDlgOptions::kSipAccount);
    ui::testing::SetText(dialog.GetPage(CDlgOptions::kSipAccount), IDC_SIP_DOMAIN,
                         "sip.new.example");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(dialog.SettingsWritten());
  EXPECT_EQ(file_.Start().GetSipDomain(), "sip.new.example");
  // A reload request is posted, not delivered at once. Without this pause a wrongly posted one
  // could still be waiting in the queue and the zero below would prove nothing.
  ui::testing::Spin(50);
  EXPECT_EQ(owner_.reloads, 0);
}

TEST_F(OptionsDialogTest, AnEmptyCountryCodeKeepsTheDialogOpenAndWritesNothing) {
  file_.StartWith("<countrycode>44</countrycode><sipdomain>old.example</sipdomain>");
  // Saving first puts the file into the layout the program itself writes, so the text compared
  // later does not differ merely in formatting.
  ASSERT_TRUE(SaveDialerSettings());
  const std::string before = file_.Contents();
  // Has to exist before OK is clicked, as the refusal's message box is checked from what this
  // object records.
  platform::ScriptedMessageBoxes boxes;
  CDlgOptions dialog(&owner_);
  bool stillOpen = false;
  int shownPage = -1;
  ui::testing::RunSoon([&] {
    // A valid edit on another page. It must be dropped along with the refused one, and it would
    // make a stray write show up in the file comparison.
    ui::testing::SetText(dialog.GetPage(CDlgOptions::kSipAccount), IDC_SIP_DOMAIN, "x.example");
    ui::testing::SetText(dialog.GetPage(CDlgOptions::kGeneral), IDC_COUNTRY_CODE, "");
    // Leaving General first gives the later page check its meaning: General can then be showing
    // only because the refusal switched back to it.
    dialog.ShowPage(CDlgOptions::kAdvanced);
    ui::testing::ClickButton(&dialog, IDOK);
    // Sampled before the cancel click, since the window is gone once DoModal returns. The cancel
    // is needed because the refused OK leaves the modal loop running.
    stillOpen = dialog.IsWindowVisible() != FALSE;
    shownPage = dialog.GetShownPage();
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(shownPage, CDlgOptions::kGeneral);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].request.text,
            "Please specify the \"Country/Region Code\" at \"General\" tab!");
  EXPECT_EQ(boxes.Boxes()[0].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(file_.Contents(), before);
  EXPECT_EQ(GetSettings()->GetSipDomain(), "old.example");
}

TEST_F(OptionsDialogTest, AChangedDoNotCallFilePostsOneReloadToTheOwner) {
  file_.StartWith("<donotcall>true</donotcall><donotcallfile>/data/DNC.csv</donotcallfile>");
  CDlgOptions dialog(&owner_);
  ui::testing::RunSoon([&] {
    ui::testing::SetText(dialog.GetPage(CDlgOptions::kDoNotCall), IDC_DNC_FILE, "/data/new.csv");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The wait ends at the first reload, with 2000 as its limit, so by itself it could not notice a
  // duplicate. The extra Spin gives a second message time to arrive before the count is compared
  // with 1.
  ui::testing::RunUntil([&] { return owner_.reloads > 0; }, 2000);
  ui::testing::Spin(100);
  EXPECT_EQ(owner_.reloads, 1);
  EXPECT_EQ(file_.Start().GetDoNotCallFile(), "/data/new.csv");
}

TEST_F(OptionsDialogTest, TheSipTrunkBoxIsStoredAtOnceAndTheProxyEditFollowsTheRoute) {
  // The reference stays bound to the settings in memory, which lets the test see what a click
  // changed there even though the dialog ends with Cancel.
  DialerSettings& settings = file_.StartWith("<siptrunk>false</siptrunk><sippxtype>0</sippxtype>");
  CDlgOptions dialog(&owner_);
  // Both start at the opposite of the expected value, so the test fails if the queued steps never
  // run.
  bool proxyEnabledBefore = true, proxyEnabledAfter = false;
  ui::testing::RunSoon([&] {
    CWnd* page = dialog.GetPage(CDlgOptions::kSipAccount);
    dialog.ShowPage(CDlgOptions::kSipAccount);
    // Route 0 from the settings text leaves the proxy edit disabled; choosing the proxy route must
    // enable it at once, without OK.
    proxyEnabledBefore = page->GetDlgItem(IDC_SIP_PROXY)->IsWindowEnabled() != FALSE;
    ui::testing::ClickButton(page, IDC_SIP_VIA_PROXY);
    proxyEnabledAfter = page->GetDlgItem(IDC_SIP_PROXY)->IsWindowEnabled() != FALSE;
    ui::testing::ClickButton(page, IDC_SIP_TRUNK);
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(proxyEnabledBefore);
  EXPECT_TRUE(proxyEnabledAfter);
  EXPECT_TRUE(settings.siptrunk);  // in memory, though the dialog was cancelled
}

// Opens on the given tab, as a screenshot of each tab needs a dialog of its own.
class CDlgOptionsOpenAt : public CDlgOptions {
 public:
  // The tab is only remembered here; it cannot be shown until the dialog's window has been
  // initialised.
  CDlgOptionsOpenAt(CWnd* owner, int tab) : CDlgOptions(owner), m_tab(tab) {}
  BOOL OnInitDialog() override {
    // The base class goes first because ShowPage needs the initialised dialog. Its result is
    // passed on unchanged.
    const BOOL result = CDlgOptions::OnInitDialog();
    ShowPage(m_tab);
    return result;
  }

 private:
  int m_tab;
};

// One tab per test: ctest runs each test in a program of its own, and a program's first dialog
// is the one whose pixels the screen reliably shows.
class OptionsTabTest : public OptionsDialogTest, public ::testing::WithParamInterface<int> {
 protected:
  // A short call script beside the settings file.
  std::string ScriptFile() {
    // Built from the settings file's own folder, so file_.Path() must already be usable before
    // StartWith is called.
    const std::string path =
        std::filesystem::path(file_.Path()).parent_path().string() + "/callscript.rtf";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and closed before the path is returned. The sample mixes centring, bold, italics, colour and
    // a bullet, and the escaped braces appear as literal characters around $first_name.
    std::ofstream(path)
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}{\\colortbl ;\\red0\\green0\\blue192;}"
           "\\pard\\qc\\b\\fs28 Hello \\{$first_name\\}!\\b0\\par"
           "\\pard\\fs20 This is Ann from \\cf1 Tarvix Sales\\cf0 . Do you have a minute?\\par"
           "\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt}\\fi-160\\li360 Ask about the "
           "\\i spring offer\\i0\\par}";
    return path;
  }
};

TEST_P(OptionsTabTest, TheTabShowsItsPage) {
  // ScriptFile() is evaluated as part of the argument, so the script is on disk before the
  // settings that name it take effect.
  file_.StartWith(
      "<countrycode>1</countrycode><sipdisplay>Sales</sipdisplay><sipuser>1001</sipuser>"
      "<sipdomain>pbx.example</sipdomain><sippsd>s3cret</sippsd><donotcall>true</donotcall>"
      "<donotcallfile>/home/ann/dnc.csv</donotcallfile><autorec>true</autorec>"
      "<recfolder>/home/ann/Records/</recfolder><vad>true</vad><leavemsgtotam>true"
      "</leavemsgtotam><leavemsgtotamfile>/home/ann/voices/LeaveMsg.wav</leavemsgtotamfile>"
      "<msgtohuman>true</msgtohuman><msgtohumanfile>/home/ann/voices/MsgToHuman.wav"
      "</msgtohumanfile><transfercall>true</transfercall><enablegreeting>true</enablegreeting>"
      "<greetingpath>/home/ann/voices/transfer.wav</greetingpath><enscript>true</enscript>"
      "<callscript>" +
      ScriptFile() + "</callscript>");
  // Rules and greetings are added straight to their lists, not through the settings text, and
  // before the dialog is built.
  GetTransferRuleList()->Add("1", "sip:sales@pbx.example");
  GetTransferRuleList()->Add("2", "15551234567");
  GetGreetingFileList()->Add("Spring offer", "/home/ann/voices/spring.wav");
  const int tab = GetParam();
  CDlgOptionsOpenAt dialog(&owner_, tab);
  std::string name =
      std::string("options_tab_") + std::to_string(tab) + "_" + CDlgOptions::kTabTexts[tab];
  // Makes the tab text fit for a file name: "Do-Not-Call" becomes "Do_Not_Call". The tab number in
  // front keeps the names distinct.
  for (char& c : name)
    if (c == ' ' || c == '-') c = '_';
  int shown = -1;
  ui::testing::RunSoon([&] {
    // Lets the window paint before its pixels are taken.
    ui::testing::Spin(100);
    shown = dialog.GetShownPage();
    // EXPECT rather than ASSERT: an ASSERT would return from the lambda before the cancel click
    // and leave DoModal waiting.
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, name).empty()) << name;
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, tab);
}

// Range excludes its upper end, so the values run from 0 to kTabCount - 1, each a valid index into
// kTabTexts. A new tab counted there gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(EveryTab, OptionsTabTest, ::testing::Range(0, CDlgOptions::kTabCount));

TEST_F(OptionsDialogTest, TheAdvancedSipDialogAppliesAPortChange) {
  file_.StartWith("<sipport>5060</sipport><stunserver>stun.example.net</stunserver>");
  CDlgSIPAdvanced dialog(&owner_);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(150);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "options_sip_advanced").empty());
    // The port edit is a direct child of this dialog, so it is addressed without a page, unlike
    // the fields of the options dialog.
    ui::testing::SetText(&dialog, IDC_SIP_PORT, "5070");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The port is read after a fresh Start(), so it is checked beyond the dialog's own copy.
  EXPECT_EQ(file_.Start().sipport, 5070);
}

}  // namespace
}  // namespace dialer
