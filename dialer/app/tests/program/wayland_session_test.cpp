// The built TarvixDialer in a Wayland session (GNOME's, KDE's), which offers the X server too
// (XWayland) with both WAYLAND_DISPLAY and DISPLAY set for the programs it starts: the dialer
// opens its windows on the X server, where its windows can be placed (the contact windows' layout,
// saved places, owned windows above their owners), and writes no toolkit complaint.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "dialer/foundation/dialer_settings.h"
#include "dialer_home.h"
#include "dialer_main_window.h"
#include "siptest/peers.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace {

TEST(DialerInAWaylandSession, TheMainWindowOpensOnTheXServerWithoutAToolkitComplaint) {
  program_test::DialerHome home;
  {
    // A SIP port of its own: other programs on this machine may hold the usual one.
    foundation::DialerSettings* settings = foundation::GetSettings();
    settings->SetFile(home.SettingsFile());
    foundation::LoadSettings();
    settings->sipport = siptest::FreePortBlock(3);
    ASSERT_TRUE(foundation::SaveSettings());
    foundation::DestroySettings();
  }
  ui_test::ChildProgram compositor;
  const std::string wayland = ui_test::StartHeadlessWayland(compositor, home.Root() + "runtime");
  ASSERT_FALSE(wayland.empty()) << "the Wayland compositor (weston) did not start";

  ui_test::ActivationCheck::ProgramStarts();
  siptest::Process dialer({home.Program()}, home.Log(),
                          {{"WAYLAND_DISPLAY", wayland}, {"XDG_SESSION_TYPE", "wayland"}});
  // Shown, laid out and painted.
  ASSERT_NE(program_test::WaitForMainWindow(), 0u)
      << "the main window did not open on the X server:\n"
      << siptest::ReadFile(home.Log());
  // The session's end ends it as File > Exit does.
  dialer.Signal(SIGTERM);
  EXPECT_EQ(dialer.Wait(20000), 0) << siptest::ReadFile(home.Log());
}

}  // namespace
