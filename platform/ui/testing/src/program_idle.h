// While it lives, tells the person's actions when this program's event loop has nothing left to
// do after the person's input (PersonActions::ProgramIdle): the toolkit's idle time, once the
// events the X server holds for the program have been read. Made and destroyed on the
// user-interface thread, while the toolkit runs.
#pragma once

#include <memory>

namespace ui_test {

class ProgramIdleWatch {
 public:
  ProgramIdleWatch();
  ~ProgramIdleWatch();
  ProgramIdleWatch(const ProgramIdleWatch&) = delete;
  ProgramIdleWatch& operator=(const ProgramIdleWatch&) = delete;

 private:
  class Filter;
  std::unique_ptr<Filter> m_filter;
};

}  // namespace ui_test
