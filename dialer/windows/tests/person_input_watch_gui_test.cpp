// The listeners of the person's input: each one there when a key is pressed hears it once, also
// when a listener leaves while it is being told (a window that closes on the key takes its
// listener with it, and may take others), and one that has left hears nothing more.
#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/frame.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dialer/windows/PersonInputWatch.h"

namespace dialer {
namespace {

TEST(PersonInputWatch, AListenerThatLeavesWhileTheOthersAreToldHearsNoMore) {
  // The first listener makes the listeners named here leave while it hears the key.
  const struct {
    const char* what;
    std::vector<int> leaving;
    std::array<int, 3> heard;  // by each listener, of two keys
  } cases[] = {
      {"the first leaves itself", {0}, {1, 2, 2}},
      {"the first makes the last leave", {2}, {2, 2, 0}},
      {"the first makes the second leave", {1}, {2, 0, 2}},
      {"all leave", {0, 1, 2}, {1, 0, 0}},
  };
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Person input");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<std::unique_ptr<PersonInputListener>, 3> listeners;
    std::array<int, 3> heard{};
    bool left = false;
    for (size_t i = 0; i < listeners.size(); ++i) {
      listeners[i] = ListenToPersonInput([&, i](const PersonInput& input) {
        if (input.kind != PersonInput::Kind::Key || input.topLevel != frame) return;
        ++heard[i];
        if (i != 0 || left) return;
        left = true;
        // Nothing of this listener is used once it has left.
        auto& all = listeners;
        const std::vector<int> leaving = c.leaving;
        for (int l : leaving) all[l].reset();
      });
    }
    for (int key = 0; key < 2; ++key) {
      wxKeyEvent press(wxEVT_KEY_DOWN);
      press.SetEventObject(frame);
      frame->GetEventHandler()->ProcessEvent(press);
    }
    EXPECT_EQ(heard, c.heard);
  }
  frame->Destroy();
}

}  // namespace
}  // namespace dialer
