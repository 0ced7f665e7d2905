#include "ui_test/file_chooser.h"

#include "ui_test/real_input.h"

#include <wx/modalhook.h>
#include <wx/timer.h>

#include <chrono>

namespace ui_test {

namespace {
constexpr auto kAgainAfter = std::chrono::seconds(5);
}  // namespace

// wx tells every hook of each modal dialog it shows and ends, the toolkit's chooser included: a
// dialog that comes or goes after a press is the press taken.
class ReturnInFileChooser::Watch : public wxModalDialogHook {
 public:
  Watch(RealInput& input, std::function<bool()> ready) : m_input(input), m_ready(std::move(ready)) {
    Register();
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); });
    m_timer.Start(50);
  }
  ~Watch() override {
    m_timer.Stop();
    Unregister();
  }
  bool Pressed() const { return m_pressed; }

 private:
  int Enter(wxDialog*) override {
    if (m_pressed) m_taken = true;
    return wxID_NONE;  // shown as usual
  }
  void Exit(wxDialog*) override {
    if (m_pressed) m_taken = true;
  }

  void Check() {
    if (m_taken || !m_ready()) return;
    const auto now = std::chrono::steady_clock::now();
    if (m_pressed && now - m_last < kAgainAfter) return;
    m_input.Key("Return");
    m_input.Flush();
    m_pressed = true;
    m_last = now;
  }

  RealInput& m_input;
  std::function<bool()> m_ready;
  wxTimer m_timer;
  bool m_pressed = false;
  bool m_taken = false;
  std::chrono::steady_clock::time_point m_last;
};

ReturnInFileChooser::ReturnInFileChooser(RealInput& input, std::function<bool()> ready)
    : m_watch(std::make_unique<Watch>(input, std::move(ready))) {}

ReturnInFileChooser::~ReturnInFileChooser() = default;

bool ReturnInFileChooser::Done() const {
  return m_watch->Pressed();
}

}  // namespace ui_test
