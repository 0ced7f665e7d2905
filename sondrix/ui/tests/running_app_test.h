// Tests of the editor with its application running: the configuration goes to a folder of the
// test's own, removed afterwards, and the application starts and exits as the program does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/docview.h"
#include "ui/testing.h"

namespace sondrix {

// A folder of the test's own, removed afterwards; the editor keeps its settings in its "config".
class EditorFolderTest : public ::testing::Test {
 protected:
  // `name` starts the names of the tests' folders.
  explicit EditorFolderTest(std::string name) : m_name(std::move(name)) {}

  void SetUp() override {
    m_scratch.emplace(m_name);
    m_dir = m_scratch->Path();
    std::filesystem::create_directories(m_dir / "config");
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    m_scratch.reset();
  }

  std::optional<test_support::TempFolder> m_scratch;
  std::filesystem::path m_dir;

 private:
  std::string m_name;
};

// Starts `app` as the program does, inside the test program; false when it did not start.
inline bool StartApp(CSondrixApp& app) {
  ui::SetRunningApp(&app);
  const bool started = app.InitInstance() != FALSE;
  ui::testing::Spin(150);
  return started;
}

// Ends `app` as the program does: its documents closed unasked, then its exit.
inline void EndApp(CSondrixApp& app) {
  if (app.GetDocManager()) app.GetDocManager()->CloseAllDocuments(TRUE);
  ui::testing::Spin(50);
  app.ExitInstance();
  ui::SetRunningApp(nullptr);
  ui::testing::Spin(50);
}

// The application running from this object's start to its end, started with `args` as the
// program's command line; a test may run it more than once.
struct RunningEditor {
  explicit RunningEditor(std::vector<std::string> args = {}) : app(std::move(args)) {
    started = StartApp(app);
  }
  ~RunningEditor() { EndApp(app); }
  CMainFrame& Frame() { return *app.GetMainFrame(); }

  CSondrixApp app;
  bool started = false;
};

// The application started before each test and ended after it.
class RunningAppTest : public EditorFolderTest {
 protected:
  using EditorFolderTest::EditorFolderTest;

  void SetUp() override {
    EditorFolderTest::SetUp();
    BeforeStart();
    ASSERT_TRUE(StartApp(m_app));
  }
  void TearDown() override {
    EndApp(m_app);
    EditorFolderTest::TearDown();
  }
  // Settings the application is to find when it starts.
  virtual void BeforeStart() {}

  CMainFrame& Frame() { return *m_app.GetMainFrame(); }

  CSondrixApp m_app;
};

}  // namespace sondrix
