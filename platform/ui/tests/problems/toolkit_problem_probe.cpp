// A program for toolkit_problems_test.cpp, run by it as a child. As a test program (the usual
// windowed set-up) its tests raise a toolkit problem on purpose, or none; with the argument
// "program" it is a windowed program whose application raises a failed assertion at start and
// then writes "carried on".
#include "ui/app.h"
#include "ui/toolkit_problems.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

TEST(Probe, RaisesAnAssertion) {
  wxFAIL_MSG("the probe's own assertion");
}

TEST(Probe, RaisesACriticalMessage) {
  using ShowWidget = void (*)(void*);
  const auto show = reinterpret_cast<ShowWidget>(dlsym(RTLD_DEFAULT, "gtk_widget_show"));
  ASSERT_NE(show, nullptr);
  show(nullptr);  // GTK refuses it with a critical message
}

TEST(Probe, RaisesNothing) {}

class CProbeApp : public CWinApp {
 public:
  CProbeApp() : CWinApp("Toolkit Problem Probe") {}
  BOOL InitInstance() override {
    wxFAIL_MSG("the probe program's assertion");
    std::printf("carried on\n");
    std::fflush(stdout);
    return FALSE;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "program") {
    ui::SetProblemLog([](const std::string& text) {
      std::printf("program log: %s\n", text.c_str());
      std::fflush(stdout);
    });
    CProbeApp app;
    return ui::RunApplication(app, argc, argv);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
