#include "engine/EngineHost.h"

#include <atomic>
#include <cstdio>

namespace {

// Headless stand-in: messages go to stderr and are answered OK; progress is not shown.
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
  int MessageBox(const std::string& text, unsigned) override {
    std::fprintf(stderr, "Sondrix: %s\n", text.c_str());
    return IDOK;
  }
  std::unique_ptr<IProgressDialog> CreateProgressDialog() override {
    return std::make_unique<CHeadlessProgressDialog>();
  }
  CEngineOptions GetOptions() override { return {}; }
};

CHeadlessHost g_headlessHost;
std::atomic<IEngineHost*> g_host{nullptr};

}  // namespace

IEngineHost& GetEngineHost() {
  IEngineHost* host = g_host.load();
  return host ? *host : g_headlessHost;
}

void SetEngineHost(IEngineHost* host) {
  g_host.store(host);
}
