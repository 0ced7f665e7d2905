#include "screen_environment.h"

#include "test_display.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ui_test {

namespace {

std::string g_display;

class ScreenEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_display = StartXvfb(m_server, kScreenWidth, kScreenHeight, TestDpi());
    ASSERT_FALSE(g_display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", g_display.c_str(), 1);
    // The DPI comes from the server alone, as on a desktop without a settings daemon.
    unsetenv("GDK_SCALE");
    unsetenv("GDK_DPI_SCALE");
    ASSERT_TRUE(StartOpenbox(m_manager, g_display)) << "openbox did not start";
    ASSERT_TRUE(ui::testing::StartGui());
  }
  void TearDown() override {
    ui::testing::StopGui();
    m_manager.Stop();
  }

 private:
  // The server stays until the program ends: the toolkit keeps its connection open to the end.
  ChildProgram m_server;
  ChildProgram m_manager;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ScreenEnvironment);

}  // namespace

int TestDpi() {
  const char* dpi = std::getenv("TARVIX_TEST_DPI");
  const int value = dpi ? std::atoi(dpi) : 0;
  return value > 0 ? value : 96;
}

const std::string& TestDisplay() {
  return g_display;
}

}  // namespace ui_test
