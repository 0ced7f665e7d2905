#include "sondrix/engine/Object.h"

namespace sondrix::engine {

// Out of line on purpose: inlined into a class that has CRefObj as its second base, the delete
// through the virtual destructor draws a false "non-heap object" warning from the compiler.
void CRefObj::Release() {
  if (--m_refCount == 0) delete this;
}

}  // namespace sondrix::engine
