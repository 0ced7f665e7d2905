// What a person types into contact windows that came up by themselves as their calls were
// placed, before the calls are answered and judged: the answer and the verdict show the contact
// again in the window, and every field the person changed keeps what was typed, through the
// call's end into the campaign. Real callees on loopback (kamailio, a baresip per number), answer
// detection on, and the person's keys and clicks through the X server on a desktop with openbox.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "campaign_calls.h"
#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer_desktop.h"
#include "ui/testing.h"
#include "ui_test/window_handling.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

bool StatusBegins(CDlgContactMsg& window, const std::string& text) {
  return window.GetDlgItemText(CDlgContactMsg::IDC_STATUS).rfind(text, 0) == 0;
}

// Whether the window shows answer detection's verdict on its call: the disposition a person's
// verdict or a machine's gives. The answer alone shows "Voice Activity Detecting..." there (and
// its status line may already read "Call Connected").
bool ShowsVerdict(CDlgContactMsg& window) {
  const std::string disposition = window.GetDlgItemText(CDlgContactMsg::IDC_DISPOSITION);
  return disposition == "In Progress..." || disposition == "Answering Machine Answered";
}

// A contact window's status line and disposition, for failures; it may have closed meanwhile.
std::string StateOf(CDlgContactMsg* window) {
  if (!window) return "closed";
  return "\"" + window->GetDlgItemText(CDlgContactMsg::IDC_STATUS) + "\", \"" +
         window->GetDlgItemText(CDlgContactMsg::IDC_DISPOSITION) + "\"";
}

void ClickTitleBar(ui_test::RealInput& input, CWnd* window) {
  int x = 0, y = 0;
  ASSERT_TRUE(ui_test::TitleBarPoint(window->GetWx(), x, y));
  input.Click(x, y);
  ui_test::Settle(input);
}

bool Active(CWnd* window) {
  return ui_test::WaitFor(
      [&] { return ui_test::ActiveWindow() == ui_test::XWindowOf(window->GetWx()); });
}

// Two calls on two lines wait unanswered (the proxy holds their INVITEs) while their windows show
// "Calling". The person clicks into the first window's notes and types, brings the second forward
// by its title bar and types into the field that has its keyboard, then goes back to the first
// with Alt+Tab and types on. Then the calls are answered, detection judges them, and the callees
// hang up: the windows still show what was typed, and the campaign holds it.
TEST(TypedBeforeTheVerdict, EveryFieldThePersonChangedKeepsItsTextIntoTheCampaign) {
  const std::vector<ContactRecord> contacts = {Contact("Ida", "Marsh", "2501"),
                                               Contact("Ben", "Ray", "2502")};
  Callees callees;
  for (const ContactRecord& c : contacts) callees.Add(c.phone, 9);
  WriteDialerSettings(callees.Proxy(), 2);
  DialerSettings& s = *GetSettings();
  s.vad = true;  // the answer, then the verdict, each show the contact again
  s.threshold = 2;
  s.hangupamline = false;
  s.waitforanswer = 60;
  ASSERT_TRUE(SaveSettings());
  const std::string campaign = WriteCampaign("typed-before-verdict.tvc", contacts);
  std::string idaNotes, benField, benNotes;

  const std::string database =
      RunDialingMainWindow(campaign, [&](CDialerDlg& dialog, ui_test::RealInput& input) {
        CContactPopupManager* popups = GetPopupManager();
        ASSERT_NE(popups, nullptr);
        // The proxy stops answering: the INVITEs wait in it until it is thawed.
        siptest::Kamailio& proxy = callees.Proxy();
        proxy.Freeze();
        struct ThawAtEnd {
          siptest::Kamailio& proxy;
          ~ThawAtEnd() { proxy.Thaw(); }
        } thawAtEnd{proxy};
        ClickItem(input, &dialog, IDC_START_DIALING);
        CDlgContactMsg* ida = nullptr;
        CDlgContactMsg* ben = nullptr;
        ASSERT_TRUE(ui_test::WaitFor(
            [&] {
              ida = popups->FindWindow(dialog.Grid().Model().GetRowKey(1));
              ben = popups->FindWindow(dialog.Grid().Model().GetRowKey(2));
              return ida && ben && ida->IsWindowVisible() && ben->IsWindowVisible() &&
                     StatusBegins(*ida, "Calling") && StatusBegins(*ben, "Calling");
            },
            20000))
            << "the two windows did not come up as their calls were placed";
        // Laid out side by side once the hands that started dialing rest; the person reads them.
        ASSERT_TRUE(ui_test::WaitFor([&] { return !popups->IsTilePending(); }))
            << "the windows were not laid out";
        ui::testing::Spin(1000);
        ASSERT_TRUE(WaitActive(&dialog)) << "a contact window took the keyboard by itself";

        // Into Ida's notes with a click; into Ben's window by its title bar; back to Ida with
        // Alt+Tab.
        ClickItem(input, ida, CDlgContactMsg::IDC_NOTES);
        EXPECT_TRUE(input.Type("Wants"));
        ui_test::Settle(input);
        ClickTitleBar(input, ben);
        EXPECT_TRUE(Active(ben)) << "Ben's window did not take the keyboard by its title bar";
        const std::string benBefore = ben->GetDlgItemText(CDlgContactMsg::IDC_FIRST_NAME);
        EXPECT_TRUE(input.Type("At2"));
        ui_test::Settle(input);
        input.Key("alt+Tab");
        ui_test::Settle(input);
        EXPECT_TRUE(Active(ida)) << "Alt+Tab did not bring Ida's window back";
        EXPECT_TRUE(input.Type(" a call"));
        ui_test::Settle(input);
        EXPECT_TRUE(ui_test::WaitFor([&] {
          return ida->GetDlgItemText(CDlgContactMsg::IDC_NOTES) == "Wants a call";
        })) << "Ida's notes hold \""
            << ida->GetDlgItemText(CDlgContactMsg::IDC_NOTES) << "\"";
        idaNotes = ida->GetDlgItemText(CDlgContactMsg::IDC_NOTES);
        benField = ben->GetDlgItemText(CDlgContactMsg::IDC_FIRST_NAME);
        benNotes = ben->GetDlgItemText(CDlgContactMsg::IDC_NOTES);
        EXPECT_EQ(idaNotes, "Wants a call");
        EXPECT_NE(benField, benBefore) << "Ben's first name took none of the keys";
        EXPECT_NE(benField.find("At2"), std::string::npos) << benField;
        EXPECT_TRUE(StatusBegins(*ida, "Calling") && StatusBegins(*ben, "Calling"))
            << "a call was answered while the person typed";

        // Answered, judged by detection, and ended by the callees. The windows are asked for by
        // their calls: a call that ends without a verdict closes its window.
        proxy.Thaw();
        const CallKey idaKey = dialog.Grid().Model().GetRowKey(1);
        const CallKey benKey = dialog.Grid().Model().GetRowKey(2);
        auto judged = [&](CallKey key) {
          CDlgContactMsg* window = popups->FindWindow(key);
          return window && ShowsVerdict(*window);
        };
        ASSERT_TRUE(ui_test::WaitFor([&] { return judged(idaKey) && judged(benKey); }, 30000))
            << "no verdict: " << StateOf(popups->FindWindow(idaKey)) << " / "
            << StateOf(popups->FindWindow(benKey));
        ida = popups->FindWindow(idaKey);
        ben = popups->FindWindow(benKey);
        EXPECT_TRUE(StatusBegins(*ida, "Call Connected") && StatusBegins(*ben, "Call Connected"))
            << "the verdict did not show the answered call: " << StateOf(ida) << " / "
            << StateOf(ben);
        Screenshot(ida->GetWx(), "typed_before_verdict_after_verdict");
        EXPECT_EQ(ida->GetDlgItemText(CDlgContactMsg::IDC_NOTES), idaNotes);
        EXPECT_EQ(ben->GetDlgItemText(CDlgContactMsg::IDC_FIRST_NAME), benField);
        EXPECT_EQ(ida->GetDlgItemText(CDlgContactMsg::IDC_FIRST_NAME), "Ida")
            << "a field the person did not touch";
        ASSERT_TRUE(PassEnded(dialog)) << "the pass did not end";
      });

  const std::map<std::string, StoredContact> stored = ReadCampaign(database);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.at("2501"), (StoredContact{"Ida", "Marsh", idaNotes}));
  EXPECT_EQ(stored.at("2502"), (StoredContact{benField, "Ray", benNotes}));
  DestroySettings();
}

}  // namespace
}  // namespace dialer::desktop_test
