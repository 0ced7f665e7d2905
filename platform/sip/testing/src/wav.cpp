/*
 * Makes WAV files for the tests by running espeak-ng and sox, and reads and measures recordings.
 * The makers write into a folder given by the caller and return the new file's path. The reader
 * turns a file into 16-bit samples, which the two measures then judge by loudness and by how much
 * of the energy lies at one frequency.
 */
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "siptest/peers.h"

namespace siptest {

namespace {
// Copies with memcpy because the offset may be unaligned. The bytes are taken in the host's order,
// which suits WAV on little-endian machines. The caller must ensure that four bytes exist at that
// offset.
std::uint32_t U32(const std::string& d, size_t at) {
  std::uint32_t v;
  std::memcpy(&v, d.data() + at, 4);
  return v;
}
std::uint16_t U16(const std::string& d, size_t at) {
  std::uint16_t v;
  std::memcpy(&v, d.data() + at, 2);
  return v;
}
}  // namespace

Wav ReadWav(const std::string& path) {
  std::string d = ReadFile(path);
  if (d.size() < 12 || d.compare(0, 4, "RIFF") || d.compare(8, 4, "WAVE"))
    throw std::runtime_error("not a WAV file: " + path);
  Wav wav;
  bool haveFormat = false;
  size_t pos = 12;
  // Walks the chunks, each with a 4-byte id and a 4-byte size, so extra chunks before or between
  // the needed ones are skipped.
  while (pos + 8 <= d.size()) {
    std::string id = d.substr(pos, 4);
    size_t size = U32(d, pos + 4);
    size_t body = pos + 8;
    if (id == "fmt " && body + 16 <= d.size()) {
      if (U16(d, body) != 1 || U16(d, body + 14) != 16)
        throw std::runtime_error("not 16-bit PCM: " + path);
      wav.channels = U16(d, body + 2);
      wav.sampleRate = U32(d, body + 4);
      haveFormat = true;
    } else if (id == "data") {
      // A file still being written may claim 0 bytes (or more than there are): take what is there.
      size_t avail = d.size() - body;
      // Halving turns bytes into samples and drops an odd last byte: 101 bytes give 50 samples.
      size_t n = (size == 0 || size > avail ? avail : size) / 2;
      wav.samples.resize(n);
      std::memcpy(wav.samples.data(), d.data() + body, n * 2);
    }
    // Chunks are padded to even length: a chunk of 5 bytes whose body is at 20 is followed by the
    // next one at 26.
    pos = body + size + (size & 1);
  }
  if (!haveFormat) throw std::runtime_error("no format chunk: " + path);
  return wav;
}

double Rms(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return 0.0;
  double sum = 0;
  // Squares are summed as double, since two squares of -32768 would already overflow a 32-bit int.
  for (auto s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / samples.size());
}

// Goertzel's algorithm: a two-step recursion measures the power at hz without a full transform. A
// tone of amplitude A over N samples has energy A*A*N/2 and power A*A*N*N/4, so the share comes
// out near 1. Empty or silent input gives 0.
double ToneShare(const std::vector<std::int16_t>& samples, unsigned sampleRate, double hz) {
  if (samples.empty() || !sampleRate) return 0.0;
  const double coeff = 2.0 * std::cos(2.0 * M_PI * hz / sampleRate);
  double s1 = 0, s2 = 0, energy = 0;
  for (auto x : samples) {
    double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
    energy += static_cast<double>(x) * x;
  }
  if (energy <= 0) return 0.0;
  double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // A pure tone of N samples gives power = energy * N / 2.
  return power / (energy * samples.size() / 2.0);
}

// Leaves both files in dir, and a second call with the same folder overwrites them. sox's repeat
// count is in addition to the first pass, so 4 gives five passes.
std::string MakeSpeechWav(const std::string& dir, const std::string& text) {
  std::string raw = dir + "/speech-raw.wav", out = dir + "/speech8k.wav";
  if (Run({"espeak-ng", "-w", raw, text}) != 0) throw std::runtime_error("espeak-ng failed");
  // Repeated, so that a callee that hangs up at the end of its file stays long enough.
  if (Run({"sox", raw, "-r", "8000", "-c", "1", "-b", "16", out, "repeat", "4"}) != 0)
    throw std::runtime_error("sox failed");
  return out;
}

// The frequency is part of the name, so 440 gives tone440.wav and tones of different pitch can
// share a folder.
std::string MakeToneWav(const std::string& dir, unsigned hz, double seconds) {
  std::string out = dir + "/tone" + std::to_string(hz) + ".wav";
  if (Run({"sox", "-n", "-r", "8000", "-c", "1", "-b", "16", out, "synth", std::to_string(seconds),
           "sine", std::to_string(hz)}) != 0)
    throw std::runtime_error("sox failed");
  return out;
}

}  // namespace siptest
