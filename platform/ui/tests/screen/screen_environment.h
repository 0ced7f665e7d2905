// The screen the tests of this program run on: a private 1280 x 1024 X server at the DPI of
// $TARVIX_TEST_DPI (96 when unset) with openbox managing it, and wx started on it.
#pragma once

#include <string>

namespace ui_test {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The DPI the server was started with, and its display name.
int TestDpi();
const std::string& TestDisplay();

}  // namespace ui_test
