// A test of the editor with its application running: the configuration goes to a folder of the
// test's own, removed afterwards, and the application starts before each test and exits after it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/docview.h"
#include "ui/testing.h"

namespace sondrix {

class RunningAppTest : public ::testing::Test {
 protected:
  // `name` starts the names of the tests' folders.
  explicit RunningAppTest(std::string name) : m_name(std::move(name)) {}

  void SetUp() override {
    m_scratch.emplace(m_name);
    m_dir = m_scratch->Path();
    std::filesystem::create_directories(m_dir / "config");
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    BeforeStart();
    ui::SetRunningApp(&m_app);
    ASSERT_TRUE(m_app.InitInstance());
    ui::testing::Spin(150);
  }
  void TearDown() override {
    if (m_app.GetDocManager()) m_app.GetDocManager()->CloseAllDocuments(TRUE);
    ui::testing::Spin(50);
    m_app.ExitInstance();
    ui::SetRunningApp(nullptr);
    ui::testing::Spin(50);
    unsetenv("XDG_CONFIG_HOME");
    m_scratch.reset();
  }
  // Settings the application is to find when it starts.
  virtual void BeforeStart() {}

  CMainFrame& Frame() { return *m_app.GetMainFrame(); }

  CSondrixApp m_app;
  std::optional<test_support::TempFolder> m_scratch;
  std::filesystem::path m_dir;

 private:
  std::string m_name;
};

}  // namespace sondrix
