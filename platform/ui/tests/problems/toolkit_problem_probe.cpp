// A program for toolkit_problems_test.cpp, run by it as a child. As a test program (the usual
// windowed set-up) its tests raise a toolkit problem on purpose, or none; with the argument
// "program" it is a windowed program whose application raises a failed assertion at start and
// then writes "carried on"; "program critical" raises a critical message of GTK instead,
// "program warning" a warning of GTK, "program debug" has the toolkit write a debug message, and
// "program quiet" raises nothing.
#include "ui/app.h"
#include "ui/toolkit_problems.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/log.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

// Answers false when GTK is not there to be asked.
bool RaiseCriticalMessage() {
  using ShowWidget = void (*)(void*);
  const auto show = reinterpret_cast<ShowWidget>(dlsym(RTLD_DEFAULT, "gtk_widget_show"));
  if (!show) return false;
  show(nullptr);  // GTK refuses it with a critical message
  return true;
}

// A warning in GTK's name, as GTK gives one for a widget it cannot lay out. Answers false when
// GLib is not there to be asked.
bool RaiseGtkWarning() {
  using Log = void (*)(const char* domain, int level, const char* format, ...);
  const auto log = reinterpret_cast<Log>(dlsym(RTLD_DEFAULT, "g_log"));
  if (!log) return false;
  constexpr int kLevelWarning = 1 << 4;  // G_LOG_LEVEL_WARNING
  log("Gtk", kLevelWarning, "%s", "the probe's warning");
  return true;
}

TEST(Probe, RaisesAnAssertion) {
  wxFAIL_MSG("the probe's own assertion");
}

TEST(Probe, RaisesACriticalMessage) {
  ASSERT_TRUE(RaiseCriticalMessage());
}

TEST(Probe, RaisesAGtkWarning) {
  ASSERT_TRUE(RaiseGtkWarning());
}

TEST(Probe, WritesADebugMessage) {
  // As the toolkit writes its own, such as the one of a screen position asked too early.
  wxLogDebug("the probe's debug message");
}

TEST(Probe, RaisesNothing) {}

class CProbeApp : public CWinApp {
 public:
  explicit CProbeApp(std::string problem)
      : CWinApp("Toolkit Problem Probe"), m_problem(std::move(problem)) {}
  BOOL InitInstance() override {
    if (m_problem == "critical") {
      RaiseCriticalMessage();
    } else if (m_problem == "warning") {
      RaiseGtkWarning();
    } else if (m_problem == "debug") {
      // As the toolkit writes its own, such as the one of a screen position asked too early.
      wxLogDebug("the probe program's debug message");
    } else if (m_problem != "quiet") {
      wxFAIL_MSG("the probe program's assertion");
    }
    std::printf("carried on\n");
    std::fflush(stdout);
    return FALSE;
  }

 private:
  std::string m_problem;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "program") {
    ui::WatchToolkitMessages({});  // a program, not a test: nothing fails
    ui::SetProblemLog([](const std::string& text) {
      std::printf("program log: %s\n", text.c_str());
      std::fflush(stdout);
    });
    CProbeApp app(argc > 2 ? argv[2] : "");
    return ui::RunApplication(app, argc, argv);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
