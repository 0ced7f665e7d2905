// What the main window's tests on a desktop share: a campaign written through the real store into
// the documents folder, and a main window run as the program runs it that opens it and runs a
// test's steps inside its message loop, ended through File > Exit.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialer/app/DialerApp.h"
#include "dialer/app/DialerDlg.h"
#include "dialer/foundation/contact_store.h"
#include "platform/folders.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/main_window.h"
#include "campaign_database.h"
#include "free_sip_port.h"

namespace dialer::testing {

inline foundation::ContactRecord Contact(const std::string& fname, const std::string& lname,
                                         const std::string& phone,
                                         const std::string& callresult = "") {
  foundation::ContactRecord record;
  record.fname = fname;
  record.lname = lname;
  record.phone = phone;
  record.callresult = callresult;
  return record;
}

// The person's choice of one of the main window's commands (a menu item, a button), made by the
// test's code in the person's place: the windows it opens come up at the person's word.
inline void ChooseCommand(CDialerDlg& dialog, UINT id) {
  ui_test::ActivationCheck::PersonActs(dialog.GetWx());
  dialog.SendMessage(WM_COMMAND, id, 0);
}

// Runs the main window as the program does when the person starts it, with the program's
// application object (its main window owns the dialogs and boxes that name no owner, and names
// the kit's boxes): its first window comes up at the person's word. Once the window manager has
// made it the active one, runs `steps` inside its loop, then File > Exit unless the steps ended it.
inline INT_PTR RunMainWindow(CDialerDlg& dialog, const std::function<void()>& steps,
                             ui_test::StepsStart start = ui_test::StepsStart::WhenActive) {
  CDialerApp app;
  return ui_test::RunMainWindow(
      app, dialog, steps, [&] { dialog.SendMessage(WM_COMMAND, ID_FILE_EXIT, 0); }, start);
}

// Opens `campaign` in a new main window, runs `steps` inside its loop once the rows are loaded,
// then File > Exit. Answers whether the steps ran. The settings file is removed afterwards, so
// the next window of the test program starts without this campaign.
inline bool RunMainWindowWith(const std::string& campaign,
                              const std::function<void(CDialerDlg&)>& steps) {
  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  bool ran = false;
  RunMainWindow(dialog, [&] {
    dialog.OpenCampaign(campaign);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsCampaignLoading(); }))
        << "the campaign did not load";
    ran = true;
    steps(dialog);
  });
  std::filesystem::remove(platform::GetUserDataFolder() + "confserver.xml");
  return ran;
}

}  // namespace dialer::testing
