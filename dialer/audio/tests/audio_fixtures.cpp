/*
 * Makes the audio that the tests feed to detectors and decoders. The generators return 16-bit
 * samples that Append and Interleave combine and Bytes turns into a raw buffer. Speak instead runs
 * two external programs through Run and reads the result back from a file.
 */
#include "audio_fixtures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

extern char** environ;

namespace fixtures {

// The amplitude is a share of full scale: 0.5 peaks near 16384.
Samples Tone(double hz, double amplitude, int rate, size_t count) {
  Samples out(count);
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<int16_t>(
        std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
  }
  return out;
}

// The amplitude applies to each tone and the two add up, so keep it at or below 0.5 for the sum to
// fit 16 bits.
Samples DualTone(double lowHz, double highHz, double amplitude, int rate, size_t count) {
  Samples out(count);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    out[i] = static_cast<int16_t>(
        std::lround(amplitude * 32767.0 *
                    (std::sin(2.0 * M_PI * lowHz * t) + std::sin(2.0 * M_PI * highHz * t))));
  }
  return out;
}

Samples Silence(size_t count) {
  return Samples(count, 0);
}

// The seed is the caller's, so a test gets the same noise on each run.
Samples WhiteNoise(double amplitude, size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-amplitude, amplitude);
  Samples out(count);
  for (auto& s : out) s = static_cast<int16_t>(std::lround(value(random) * 32767.0));
  return out;
}

Samples Interleave(const Samples& left, const Samples& right) {
  Samples out;
  // Stops at the end of the shorter channel and drops the rest of the longer one.
  for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
    out.push_back(left[i]);
    out.push_back(right[i]);
  }
  return out;
}

void Append(Samples& to, const Samples& more) {
  to.insert(to.end(), more.begin(), more.end());
}

std::vector<uint8_t> Bytes(const Samples& samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  if (!samples.empty()) std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

bool Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // Only pointers are stored, so argv must stay unchanged until the spawn; the null added next
  // ends the list.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  // A program killed by a signal counts as failed, as does a nonzero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Samples Speak(const std::string& text, int rate, const std::string& folder) {
  // The name is joined on directly, so folder must end with a separator.
  const std::string wav = folder + "speech.wav";
  const std::string raw = folder + "speech-" + std::to_string(rate) + ".raw";
  if (!Run({"espeak-ng", "-w", wav, text})) return {};
  if (!Run({"sox", "-V1", wav, "-t", "raw", "-r", std::to_string(rate), "-e", "signed", "-b", "16",
            "-c", "1", raw})) {
    return {};
  }
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The division drops an odd last byte, and the copy below takes whole samples only.
  Samples out(bytes.size() / 2);
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

}  // namespace fixtures
