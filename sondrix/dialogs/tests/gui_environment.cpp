// Starts the window system once for the whole test program; windowed tests need a display
// (scripts/test runs ctest under xvfb-run).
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
