// A scripted engine host for tests: it records message boxes and answers them from a script,
// hands out progress dialogs that record what they were told and can be cancelled, and serves
// option values. It also gives each test a private temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/EngineHost.h"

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
    char pattern[] = "/tmp/sondrix-engine-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    host.options.CustomTempFolder = folder + "/scratch";
    std::filesystem::create_directory(host.options.CustomTempFolder);
    SetEngineHost(&host);
  }
  void TearDown() override {
    SetEngineHost(nullptr);
    std::filesystem::remove_all(folder);
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }

  CTestHost host;
  std::string folder;
};
