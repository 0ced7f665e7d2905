// Test audio: tones, silence, speech spoken by espeak-ng and converted by sox into a temporary
// folder, and little helpers to cut it into the dialer's 800-byte capture frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "test_support/temp_folder.h"

namespace fixtures {

using Samples = std::vector<int16_t>;

Samples Tone(double hz, double amplitude, int rate, size_t count);
Samples DualTone(double lowHz, double highHz, double amplitude, int rate, size_t count);
Samples Silence(size_t count);
Samples WhiteNoise(double amplitude, size_t count, unsigned seed);
Samples Interleave(const Samples& left, const Samples& right);
void Append(Samples& to, const Samples& more);
std::vector<uint8_t> Bytes(const Samples& samples);

// A folder under the temporary folder, removed with everything in it by the destructor.
using test_support::TempFolder;

// Runs a program by argv (no shell); true when it exits with 0.
bool Run(const std::vector<std::string>& argv);

// Speech of `text` by espeak-ng as mono 16-bit samples at `rate` (made by sox). Empty on failure.
Samples Speak(const std::string& text, int rate, const std::string& folder);

// Calls `frame(bytes)` for each whole 800-byte frame of the samples (the rest is dropped).
template <typename F>
void ForEachFrame(const Samples& samples, F&& frame) {
  const std::vector<uint8_t> bytes = Bytes(samples);
  for (size_t at = 0; at + 800 <= bytes.size(); at += 800) frame(bytes.data() + at);
}

}  // namespace fixtures
