// The engine host of programs without windows (command-line tools, benchmarks, and the engine
// itself until the editor installs its own): message boxes are written to stderr and answered
// OK, progress is not shown, and the option values are the ones the program sets in `options`.
#pragma once

#include <memory>
#include <string>

#include "sondrix/engine/EngineHost.h"

namespace sondrix::engine {

// A progress dialog that shows nothing and is never cancelled.
class CHeadlessProgressDialog : public IProgressDialog {
 public:
  void SetMessage(const std::string&) override {}
  void SetRange(int, int) override {}
  void SetPos(int) override {}
  void PumpMessages() override {}
  bool IsCanceled() const override { return false; }
};

class CHeadlessHost : public IEngineHost {
 public:
  // Each message goes to stderr on a line of its own, after `prefix`.
  explicit CHeadlessHost(std::string prefix = "Sondrix: ") : m_prefix(std::move(prefix)) {}

  int MessageBox(const std::string& text, unsigned buttons) override;
  std::unique_ptr<IProgressDialog> CreateProgressDialog() override;
  CEngineOptions GetOptions() override { return options; }

  CEngineOptions options;

 private:
  std::string m_prefix;
};

}  // namespace sondrix::engine
