// Return pressed in the toolkit's file chooser as a person presses it.
#pragma once

#include <functional>
#include <memory>

namespace ui_test {

class RealInput;

// Presses Return once `ready()` answers true (the chooser has the keyboard and its field holds
// the name or path to answer; checked every 50 ms), and again while the chooser stays with it.
// On a loaded machine the toolkit's chooser now and then takes no notice of a Return (about one
// run in ten): the field holds the name and the dialog stays, and a person presses Return again.
// So does this, 5 s after its last press, while `ready()` still answers true and no modal dialog
// of the program has come or gone since that press. The chooser closing or a question shown over
// it tells that the press was taken, and nothing more is pressed: not into the chooser that
// comes back after No to "replace it?". The watch ends when the object goes.
class ReturnInFileChooser {
 public:
  ReturnInFileChooser(RealInput& input, std::function<bool()> ready);
  ~ReturnInFileChooser();
  ReturnInFileChooser(const ReturnInFileChooser&) = delete;
  ReturnInFileChooser& operator=(const ReturnInFileChooser&) = delete;
  // Whether Return has been pressed.
  bool Done() const;

 private:
  class Watch;
  std::unique_ptr<Watch> m_watch;
};

}  // namespace ui_test
