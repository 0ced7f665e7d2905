// A scripted engine host for tests: it records message boxes and answers them from a script,
// hands out progress dialogs that record what they were told and can be cancelled, and serves
// option values. It also gives each test a private temporary folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "sondrix/engine/EngineHost.h"
#include "test_support/temp_folder.h"

extern char** environ;

namespace sondrix::engine {

// Runs a program by argv (no shell): its standard output goes to `output` (discarded when empty),
// its errors are discarded. Answers its exit status, -1 when it could not run.
inline int RunTool(const std::vector<std::string>& args, const std::string& output = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CTestProgressDialog;

class CTestHost : public IEngineHost {
 public:
  // Shared record of what the dialogs were asked to do.
  struct DialogLog {
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> setPosCalls{0};
    std::atomic<int> pumps{0};
    std::vector<int> positions;  // user-interface thread only
    std::string message;
    // Cancel once this many pumps or moves have happened (-1: never).
    int cancelAfter = -1;
  };

  int MessageBox(const std::string& text, unsigned buttons) override {
    std::lock_guard lock(m_mutex);
    messages.push_back(text);
    buttonKinds.push_back(buttons);
    if (!answers.empty()) {
      const int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    }
    return IDOK;
  }
  std::unique_ptr<IProgressDialog> CreateProgressDialog() override;
  CEngineOptions GetOptions() override { return options; }

  std::vector<std::string> Messages() {
    std::lock_guard lock(m_mutex);
    return messages;
  }

  CEngineOptions options;
  DialogLog dialogs;
  std::vector<std::string> messages;
  std::vector<unsigned> buttonKinds;
  std::vector<int> answers;  // answers to the next message boxes (default IDOK)

 private:
  std::mutex m_mutex;
};

class CTestProgressDialog : public IProgressDialog {
 public:
  explicit CTestProgressDialog(CTestHost::DialogLog& log) : m_log(log) { ++m_log.created; }
  ~CTestProgressDialog() override { ++m_log.destroyed; }
  void SetMessage(const std::string& text) override { m_log.message = text; }
  void SetRange(int, int) override {}
  void SetPos(int pos) override {
    m_log.positions.push_back(pos);
    ++m_log.setPosCalls;
    Tick();
  }
  void PumpMessages() override {
    ++m_log.pumps;
    Tick();
  }
  bool IsCanceled() const override { return m_cancelled; }

 private:
  void Tick() {
    if (m_log.cancelAfter >= 0 && ++m_ticks > m_log.cancelAfter) m_cancelled = true;
  }

  CTestHost::DialogLog& m_log;
  int m_ticks = 0;
  bool m_cancelled = false;
};

inline std::unique_ptr<IProgressDialog> CTestHost::CreateProgressDialog() {
  return std::make_unique<CTestProgressDialog>(dialogs);
}

// Installs a fresh CTestHost for each test and provides a private temporary folder.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temp.Path();
    ASSERT_FALSE(folder.empty());
    host.options.CustomTempFolder = folder + "/scratch";
    std::filesystem::create_directory(host.options.CustomTempFolder);
    SetEngineHost(&host);
  }
  void TearDown() override { SetEngineHost(nullptr); }
  std::string Path(const std::string& name) const { return temp.File(name); }

  test_support::TempFolder temp{"sondrix-engine-test"};
  CTestHost host;
  std::string folder;
};

}  // namespace sondrix::engine
