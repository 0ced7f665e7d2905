/*
 * Registers one desktop with googletest during static initialization, and answers the DPI and
 * display queries from it.
 */
#include "screen_environment.h"

#include "ui_test/desktop.h"

#include <gtest/gtest.h>

namespace ui_test {

namespace {

// googletest owns the object and returns the same pointer, so the downcast holds and nothing here
// may delete it.
DesktopEnvironment* const kDesktop = static_cast<DesktopEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new DesktopEnvironment(kScreenWidth, kScreenHeight)));

}  // namespace

int TestDpi() {
  return kDesktop->Dpi();
}

const std::string& TestDisplay() {
  return kDesktop->Display();
}

}  // namespace ui_test
