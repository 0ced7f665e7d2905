// The editor's windows use the wave engine's classes (CWave, CWaveEdit, CUndoManager...) on
// nearly every line; inside namespace sondrix they are named without the engine:: prefix.
#pragma once

namespace sondrix {
namespace engine {}
using namespace engine;
}  // namespace sondrix
