// Starts the window system once for the whole test program, for the windowed test programs that
// link ui_gui_environment; windowed tests need a display (scripts/test runs ctest under one).
#include "ui/testing.h"

#include <gtest/gtest.h>

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(ui::testing::StartGui()) << "no display: run the tests under xvfb-run";
  }
  void TearDown() override { ui::testing::StopGui(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
