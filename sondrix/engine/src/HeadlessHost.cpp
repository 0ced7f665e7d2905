/*
 * Serves programs without a user interface: messages go to standard error with a prefix, and IDOK
 * is answered without waiting.
 */
#include "sondrix/engine/HeadlessHost.h"

#include <cstdio>

namespace sondrix::engine {

int CHeadlessHost::MessageBox(const std::string& text, unsigned) {
  std::fprintf(stderr, "%s%s\n", m_prefix.c_str(), text.c_str());
  return IDOK;
}

std::unique_ptr<IProgressDialog> CHeadlessHost::CreateProgressDialog() {
  return std::make_unique<CHeadlessProgressDialog>();
}

}  // namespace sondrix::engine
