// Whether audio the sound-file library decoded falls short of the length it reported for the
// file, so that the file counts as damaged.
#pragma once

#include <cstdint>

namespace sondrix::engine {

// `formatCode` is the library's (major format and subtype), `frames` the length it reported,
// `decoded` the frames its decoder gave. MPEG audio states no length (the library estimates one
// from the bit rate), and a decoder may drop a last block it cannot fill: only a format that
// states its length, and a shortfall of a whole decoder block or more, count.
bool FallsShortOfItsLength(int formatCode, int64_t frames, int64_t decoded);

}  // namespace sondrix::engine
