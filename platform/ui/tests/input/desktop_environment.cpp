// The program's desktop: a private 1280 x 1024 X server with openbox.
#include "ui_test/desktop.h"

namespace {

const auto* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new ui_test::DesktopEnvironment(1280, 1024));

}  // namespace
