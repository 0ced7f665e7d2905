// The contact window as a real window on a desktop with openbox: a contact shown, its call
// connecting with the call script docked beside it (placeholders filled in), buttons posting to
// the main window, the close timer removing it, and the dial pad. Each test starts the program:
// its first window, and those that window owns in the moment after, come up at the person's word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/window.h>

#include "dialer/controls/mag_dock.h"
#include "dialer/controls/rtf_document.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgCallScriptDisplay.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer/windows/DlgDialPad.h"
#include "dialer/windows/DlgStatusCheck.h"
#include "gui_world.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"

namespace dialer {
namespace {

using namespace foundation;
namespace fs = std::filesystem;

struct Posted {
  platform::UINT message;
  platform::WPARAM wParam;
  platform::LPARAM lParam;
};

// A stand-in for the main window that records what the contact window posts.
class PostRecorder {
 public:
  PostRecorder() {
    window_ = platform::CreateMessageWindow(
        [this](platform::HWND, platform::UINT m, platform::WPARAM w, platform::LPARAM l) {
          posts.push_back({m, w, l});
          return platform::LRESULT{0};
        });
  }
  ~PostRecorder() { platform::DestroyMessageWindow(window_); }
  platform::HWND Window() const { return window_; }
  bool Got(platform::UINT message) const {
    for (const Posted& p : posts) {
      if (p.message == message) return true;
    }
    return false;
  }
  std::vector<Posted> posts;

 private:
  platform::HWND window_ = 0;
};

ContactRecord Carol() {
  ContactRecord c;
  c.fname = "Carol";
  c.lname = "{$first_name}";  // a value holding a placeholder is shown as it is
  c.phone = "5550199";
  c.email = "carol@example.org";
  c.company = "Northwind";
  c.city = "Leeds";
  c.note = "Asked for a brochure";
  c.callresult = "Sale";
  c.key = 77;
  return c;
}

std::string WriteScript() {
  controls::RtfDocument script;
  controls::RtfParagraph hello;
  controls::RtfRunStyle bold;
  bold.bold = true;
  hello.runs = {{"Hello ", {}}, {"{$First_Name} {$last_name}", bold}, {", this is Tarvix.", {}}};
  controls::RtfParagraph ask;
  ask.bullet = true;
  ask.runs = {{"Is {$company} in {$city} still your company?", {}}};
  controls::RtfParagraph phone;
  phone.runs = {{"Confirm the number {$phone}.", {}}};
  script.paragraphs = {hello, ask, phone};
  const fs::path path = GuiWorld::root / "script.rtf";
  std::ofstream(path) << controls::WriteRtf(script);
  return path.string();
}

class ContactWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_test::ActivationCheck::ProgramStarts();
    CDlgContactMsg::RegisterTemplate();
    DialerSettings* settings = GetSettings();
    settings->enscript = true;
    settings->callscript = WriteScript();
    settings->conntype = 2;
    settings->leavemsgtotam = true;
    settings->msgtohuman = true;
    settings->donotpopcinfo = false;
    DispositionList* dispositions = GetDispositionList();
    dispositions->RemoveAll();
    dispositions->AddBuiltIns();
    GetGreetingFileList()->RemoveAll();
    GetGreetingFileList()->Add("Spring offer", "/tmp/spring.wav");
  }
  void TearDown() override {
    DestroySettings();
    DestroyDispositionList();
    DestroyGreetingFileList();
  }
};

TEST_F(ContactWindowTest, ConnectedCallShowsTheScriptAndButtonsPostWithTheKey) {
  PostRecorder main;
  std::vector<CallKey> removed;
  std::vector<std::string> digits;
  ContactWindowServices services;
  services.programFolder = GuiWorld::Bin().string() + "/";
  services.dialPad.sendDtmf = [&](const std::string& digit, CallKey) { digits.push_back(digit); };
  services.remove = [&](CallKey key) { removed.push_back(key); };
  CDlgContactMsg window(nullptr, services);
  window.SetNotifyWindow(main.Window());
  ASSERT_TRUE(window.Create(IDD_CONTACT_MSG, nullptr));

  window.ShowContact(Carol(), true);
  window.SetCallState(77, 8);
  EXPECT_EQ(window.GetDlgItemText(CDlgContactMsg::IDC_STATUS), "Calling 'Carol {$first_name}' ...");
  window.SetCallState(77, 0);
  ui::testing::RunUntil([&] { return window.CallScript()->IsWindowVisible(); }, 5000);
  ui::testing::Spin(400);

  // The script: placeholders filled, the one in the last name inserted as it is.
  EXPECT_EQ(window.CallScript()->Editor().GetPlainText(),
            "Hello Carol {$first_name}, this is Tarvix.\n"
            "Is Northwind in Leeds still your company?\n"
            "Confirm the number 5550199.");
  EXPECT_EQ(window.GetDlgItemText(CDlgContactMsg::IDC_STATUS),
            "Call Connected To Carol {$first_name}");
  EXPECT_EQ(window.GetDlgItemText(CDlgContactMsg::IDC_EMAIL), "carol@example.org");
  // Docked on the right, 10 pixels away, where the screen has room; else kept on it.
  CRect contact, script;
  window.GetWindowRect(&contact);
  window.CallScript()->GetWindowRect(&script);
  const CRect beside(contact.right + 10, contact.top, contact.right + 10 + script.Width(),
                     contact.top + script.Height());
  const CRect kept = dialer::controls::KeepOnWorkArea(dialer::controls::kDockRight, beside, contact,
                                                      GetDesktopWorkArea(&window));
  EXPECT_NEAR(script.left, kept.left, 2);
  // At the left edge, so that as much of the docked script as the screen holds is in the picture.
  window.MoveWindow(0, 40, contact.Width(), contact.Height());
  ui::testing::Spin(400);
  ui::testing::ScreenshotOfWindows({&window, window.CallScript()}, "contact_window_with_script");

  // Greetings: answering machine, human, then the preset.
  CComboBox* greetings = static_cast<CComboBox*>(window.GetDlgItem(CDlgContactMsg::IDC_GREETING));
  ASSERT_NE(greetings, nullptr);
  EXPECT_EQ(greetings->GetCount(), 3);

  // Buttons post with the key; Mute toggles its caption.
  ui::testing::ClickButton(&window, CDlgContactMsg::IDC_MUTE);
  EXPECT_EQ(window.GetDlgItemText(CDlgContactMsg::IDC_MUTE), "Unmute");
  ui::testing::SetText(&window, CDlgContactMsg::IDC_NOTES, "Wants a call in May");
  ui::testing::ClickButton(&window, CDlgContactMsg::IDC_SAVE_INFO);
  ui::testing::RunUntil([&] { return main.Got(WM_POPUP_SAVE_CONTACT); }, 5000);
  EXPECT_TRUE(main.Got(WM_POPUP_MUTE));
  for (const Posted& p : main.posts) EXPECT_EQ(p.lParam, 77);
  ContactRecord edits;
  ASSERT_TRUE(window.TakeEdits(edits));
  EXPECT_EQ(edits.note, "Wants a call in May");
  EXPECT_EQ(edits.callresult, "Sale");

  // The dial pad sends the keys of this contact's call.
  ui_test::ActivationCheck::PersonActs(window.GetWx());
  ui::testing::ClickButton(&window, CDlgContactMsg::IDC_DIAL_PAD);
  ASSERT_TRUE(window.DialPad()->IsWindowVisible());
  ui::testing::ClickButton(window.DialPad(), 1136);
  ui::testing::ClickButton(window.DialPad(), 1147);
  EXPECT_EQ(digits, (std::vector<std::string>{"1", "#"}));
  EXPECT_EQ(window.DialPad()->DisplayText(), "1#");

  // The end of the call empties the pad's display and disables the call's buttons.
  window.SetCallState(77, 1);
  EXPECT_EQ(window.DialPad()->DisplayText(), "");
  EXPECT_FALSE(window.GetDlgItem(CDlgContactMsg::IDC_END_CALL)->IsWindowEnabled());
  EXPECT_EQ(window.GetDlgItemText(CDlgContactMsg::IDC_MUTE), "Mute");

  // Nothing unsaved: the close timer asks for removal.
  window.StartCloseTimer();
  EXPECT_TRUE(ui::testing::RunUntil([&] { return !removed.empty(); }, 8000));
  EXPECT_EQ(removed, (std::vector<CallKey>{77}));
  window.DestroyWindow();
}

// Call Back opens its dialog with the contact as the window shows it, the person's unsaved edits
// in it; whether the call-back is scheduled or not, those edits stay the person's: a contact shown
// again by its call leaves them, and they are handed over when the contact is saved.
TEST_F(ContactWindowTest, EditsMadeBeforeCallBackStayUntilTheContactIsSaved) {
  PostRecorder main;
  bool scheduled = false;
  ContactRecord offered;
  ContactWindowServices services;
  services.programFolder = GuiWorld::Bin().string() + "/";
  services.scheduleCallBack = [&](ContactRecord& record, std::string& time, CWnd*) {
    offered = record;
    time = "5/4/2027 10:00";
    return scheduled;
  };
  CDlgContactMsg window(nullptr, services);
  window.SetNotifyWindow(main.Window());
  ASSERT_TRUE(window.Create(IDD_CONTACT_MSG, nullptr));
  window.ShowContact(Carol(), false);
  window.SetCallState(77, 8);

  const std::pair<bool, const char*> rounds[] = {{false, "Caroline"}, {true, "Lina"}};
  for (const auto& [schedule, name] : rounds) {
    SCOPED_TRACE(schedule ? "scheduled" : "cancelled");
    scheduled = schedule;
    ui::testing::SetText(&window, CDlgContactMsg::IDC_FIRST_NAME, name);
    ui::testing::ClickButton(&window, CDlgContactMsg::IDC_CALL_BACK);
    EXPECT_EQ(offered.fname, name);
    window.ShowContact(Carol(), false, /*takeFocus=*/false);  // the call's verdict
    EXPECT_EQ(window.GetDlgItemText(CDlgContactMsg::IDC_FIRST_NAME), name);
    ContactRecord saved;
    EXPECT_TRUE(window.TakeEdits(saved));
    EXPECT_EQ(saved.fname, name);
    EXPECT_EQ(saved.note.find(" Call Back at: ") != std::string::npos, schedule) << saved.note;
  }
  window.DestroyWindow();
}

// Where a docked window sits against its contact window: its left edge from the contact window's
// right edge, its top from the contact window's top.
CPoint DockedOffset(CWnd& contact, CWnd& docked) {
  CRect c, d;
  contact.GetWindowRect(&c);
  docked.GetWindowRect(&d);
  return CPoint(d.left - c.right, d.top - c.top);
}

// The dial pad and the call script stay docked, 10 pixels to the right, while their contact
// window is moved, resized by the program, hidden and shown again. The program moves the contact
// window past the screen's left edge (the window manager leaves a program's own moves alone), so
// that the wide call script fits on the test display beside it.
TEST_F(ContactWindowTest, DockedWindowsFollowTheContactWindow) {
  PostRecorder main;
  ContactWindowServices services;
  services.programFolder = GuiWorld::Bin().string() + "/";
  CDlgContactMsg window(nullptr, services);
  window.SetNotifyWindow(main.Window());
  ASSERT_TRUE(window.Create(IDD_CONTACT_MSG, nullptr));
  window.ShowContact(Carol(), true);
  CRect start;
  window.GetWindowRect(&start);
  const int width = start.Width(), height = start.Height();
  window.MoveWindow(-380, 30, width, height);
  window.SetCallState(77, 0);
  ui_test::ActivationCheck::PersonActs(window.GetWx());
  ASSERT_TRUE(ui::testing::ClickButton(&window, CDlgContactMsg::IDC_DIAL_PAD));
  CWnd* const docked[] = {window.DialPad(), window.CallScript()};
  const CPoint beside(10, 0);
  auto follow = [&](const char* after, std::initializer_list<CWnd*> windows) {
    SCOPED_TRACE(after);
    for (CWnd* w : windows) {
      EXPECT_TRUE(ui::testing::RunUntil(
          [&] { return w->IsWindowVisible() && DockedOffset(window, *w) == beside; }, 3000))
          << "visible " << w->IsWindowVisible() << ", at " << DockedOffset(window, *w).x << ","
          << DockedOffset(window, *w).y << " from the contact window's top-right corner";
    }
  };
  follow("shown docked", {window.DialPad(), window.CallScript()});

  window.MoveWindow(-340, 80, width, height);
  follow("moved", {window.DialPad(), window.CallScript()});
  window.MoveWindow(-360, 60, width + 40, height + 30);
  follow("resized", {window.DialPad(), window.CallScript()});
  ui::testing::Spin(300);
  ui::testing::ScreenshotOfWindows({&window, window.DialPad(), window.CallScript()},
                                   "contact_window_resized_with_docked_windows");

  // Hidden, it takes both docked windows with it.
  window.ShowWindow(SW_HIDE);
  for (CWnd* w : docked) {
    EXPECT_TRUE(ui::testing::RunUntil([&] { return !w->IsWindowVisible(); }, 3000));
  }
  // Kept hidden (the operator chose not to see contact windows), it shows the script when the
  // call connects and is moved by the tiling; shown again, the script is beside it.
  window.SetCallState(77, 0);
  window.MoveWindow(-370, 20, width, height);
  ui_test::ActivationCheck::PersonActs(window.GetWx());
  window.ShowWindow(SW_SHOW);
  follow("shown again", {window.CallScript()});
  EXPECT_FALSE(window.DialPad()->IsWindowVisible());
  window.DestroyWindow();
}

// The toolkit deletes a destroyed window's controls only when it next idles, and may pass one the
// focus meanwhile (a focus the window manager gave before the window left the screen): the edit
// then reaches nothing of the window's object, which has gone.
TEST_F(ContactWindowTest, AnEditFocusedAfterItsWindowWasDestroyedReachesNothingOfIt) {
  ContactWindowServices services;
  services.programFolder = GuiWorld::Bin().string() + "/";
  auto window = std::make_unique<CDlgContactMsg>(nullptr, services);
  ASSERT_TRUE(window->Create(IDD_CONTACT_MSG, nullptr));
  // Shown by the program: the first edit to get the focus is to keep no selection.
  window->ShowContact(Carol(), true);
  wxWindow* const edit = window->GetDlgItem(CDlgContactMsg::IDC_FIRST_NAME)->GetWx();
  window->DestroyWindow();
  window.reset();
  wxFocusEvent focus(wxEVT_SET_FOCUS, edit->GetId());
  focus.SetEventObject(edit);
  edit->HandleWindowEvent(focus);
  ui::testing::Spin(200);
}

TEST_F(ContactWindowTest, DialPadAsTheOperatorSeesIt) {
  std::vector<std::string> digits;
  DialPadOutputs outputs;
  outputs.sendDtmf = [&](const std::string& digit, CallKey) { digits.push_back(digit); };
  CDlgDialPad pad(nullptr, outputs, GuiWorld::Bin().string() + "/");
  ASSERT_TRUE(pad.Create(IDD_DIAL_PAD, nullptr));
  pad.CenterWindow();
  pad.ShowWindow(SW_SHOW);
  for (int id : {1136, 1137, 1138, 1145, 1146, 1147}) ui::testing::ClickButton(&pad, id);
  ui::testing::Spin(800);
  EXPECT_EQ(pad.DisplayText(), "123*0#");
  EXPECT_EQ(digits.size(), 6u);
  ui::testing::Screenshot(&pad, "dial_pad");
  pad.DestroyWindow();
}

TEST_F(ContactWindowTest, EngineErrorBoxOffersHelpOnlyForItsOwnError) {
  std::vector<std::string> opened;
  CDlgStatusCheck::RegisterTemplate();
  CDlgStatusCheck box(nullptr, [&](const std::string& page) { opened.push_back(page); });
  ASSERT_TRUE(box.Create(IDD_STATUS_CHECK, nullptr));
  box.ShowWindow(SW_HIDE);
  box.CenterWindow();
  box.ShowError("Registration failed: 403 Forbidden");
  EXPECT_TRUE(box.IsWindowVisible());
  EXPECT_TRUE(box.GetDlgItem(CDlgStatusCheck::IDC_RED_LINE)->IsWindowVisible());
  EXPECT_FALSE(box.GetDlgItem(CDlgStatusCheck::IDC_GET_HELP)->IsWindowVisible());
  box.ShowError("Your account is locked (450001)");
  EXPECT_EQ(box.GetDlgItemText(CDlgStatusCheck::IDC_MESSAGE_LINE),
            "Your account is locked (450001)");
  EXPECT_FALSE(box.GetDlgItem(CDlgStatusCheck::IDC_RED_LINE)->IsWindowVisible());
  EXPECT_TRUE(box.GetDlgItem(CDlgStatusCheck::IDC_GET_HELP)->IsWindowVisible());
  ui::testing::ClickButton(&box, CDlgStatusCheck::IDC_GET_HELP);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("sip-error-450001"), std::string::npos);
  ui::testing::Spin(800);
  ui::testing::Screenshot(&box, "engine_error_box");
  box.DestroyWindow();
}

}  // namespace
}  // namespace dialer
