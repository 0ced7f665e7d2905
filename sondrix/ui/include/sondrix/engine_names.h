// The wave engine's names, reachable unqualified from inside namespace sondrix whether the
// engine declares them in its own namespace or at global scope.
#pragma once

namespace sondrix {
namespace engine {}
using namespace engine;
}  // namespace sondrix
