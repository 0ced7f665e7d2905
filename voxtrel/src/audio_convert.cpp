#include "audio_convert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

// Marks a loop function to be compiled twice on x86-64: for processors with AVX2, chosen when the
// program starts on one, and for any x86-64. Same arithmetic either way (no fused multiply-add).
// Not in sanitizer builds: the choice is made while the program is loaded, before the
// sanitizer's run-time library has started.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define VOXTREL_AVX2_CLONE [[gnu::target_clones("avx2", "default")]]
#else
#define VOXTREL_AVX2_CLONE
#endif

namespace voxtrel {

namespace {

constexpr int kHalfTaps = 24;  // input samples on each side of the interpolation point
constexpr double kScale = 1.0 / 32768.0;
// Kernel weights smaller than this (the sinc's zero crossings, which come out of sin() as
// about 1e-17) add nothing a float output can hold; leaving them out halves the work at 8 kHz.
constexpr double kNegligibleWeight = 1e-12;

// Hann-windowed sinc weight of an input sample `u` input samples away from the output point.
double KernelWeight(double u, double cutoff) {
  const double pi = std::numbers::pi;
  const double x = pi * cutoff * u;
  const double sinc = std::fabs(cutoff * u) < 1e-9 ? 1.0 : std::sin(x) / x;
  const double window = 0.5 + 0.5 * std::cos(pi * u / kHalfTaps);
  return window * cutoff * sinc;
}

// Straight from the definition: for rates whose phase pattern is longer than the output.
void ResampleDirect(const int16_t* in, size_t count, double ratio, double cutoff, float* out,
                    size_t outCount) {
  const long long last = static_cast<long long>(count) - 1;
  for (size_t j = 0; j < outCount; ++j) {
    const double t = static_cast<double>(j) / ratio;
    const long long m = static_cast<long long>(std::floor(t));
    const long long from = std::max<long long>(m - kHalfTaps, 0);
    const long long to = std::min<long long>(m + kHalfTaps, last);
    double sum = 0.0;
    for (long long i = from; i <= to; ++i) {
      const double u = t - static_cast<double>(i);
      if (std::fabs(u) > kHalfTaps) continue;
      sum += KernelWeight(u, cutoff) * in[i];
    }
    out[j] = static_cast<float>(sum * kScale);
  }
}

// The kernel of one phase: the weights of consecutive input samples, the first of them `first`
// samples from the input sample at or before the output point. Taps left out as negligible
// inside the span are zero weights: adding a zero product leaves a sum exactly as it was.
struct PhaseKernel {
  long long inputOffset = 0;  // the output point's input sample, counted from its block's start
  int first = 0;
  std::vector<double> weights;
};

PhaseKernel MakePhaseKernel(long long phase, int rate, double cutoff) {
  PhaseKernel kernel;
  kernel.inputOffset = phase * rate / 16000;
  const double frac = static_cast<double>((phase * rate) % 16000) / 16000.0;
  std::vector<std::pair<int, double>> taps;
  for (int k = -kHalfTaps; k <= kHalfTaps; ++k) {
    const double u = frac - k;
    if (std::fabs(u) > kHalfTaps) continue;
    const double w = KernelWeight(u, cutoff);
    if (std::fabs(w) >= kNegligibleWeight) taps.emplace_back(k, w);
  }
  if (taps.empty()) return kernel;
  kernel.first = taps.front().first;
  kernel.weights.assign(static_cast<size_t>(taps.back().first - kernel.first + 1), 0.0);
  for (const auto& [k, w] : taps) kernel.weights[static_cast<size_t>(k - kernel.first)] = w;
  return kernel;
}

// Input samples converted to doubles a stretch at a time, beyond the input's ends zeros: a tap
// that falls outside the input then adds a zero product, which is what leaving it out gives.
class SampleStretch {
 public:
  SampleStretch(const int16_t* in, size_t count, size_t length)
      : in_(in), count_(static_cast<long long>(count)), samples_(length) {}
  void Load(long long first) {
    first_ = first;
    const long long length = static_cast<long long>(samples_.size());
    const long long from = std::clamp(-first, 0LL, length);
    const long long to = std::clamp(count_ - first, from, length);
    std::fill(samples_.begin(), samples_.begin() + from, 0.0);
    for (long long i = from; i < to; ++i) samples_[static_cast<size_t>(i)] = in_[first + i];
    std::fill(samples_.begin() + to, samples_.end(), 0.0);
  }
  const double* At(long long index) const {
    return samples_.data() + static_cast<size_t>(index - first_);
  }

 private:
  const int16_t* in_;
  long long count_;
  long long first_ = 0;
  std::vector<double> samples_;
};

// One output: its products added in tap order, as the definition adds them.
double OneOutput(const double* w, size_t n, const double* x) {
  double sum = 0.0;
  for (size_t t = 0; t < n; ++t) sum += w[t] * x[t];
  return sum;
}

// Eight doubles side by side, in the processor's vector instructions. Vectors are loaded and used
// inside the loop (no function takes or returns one: without AVX that would change how they are
// passed).
using Doublex4 = double __attribute__((vector_size(32)));
constexpr long long kOutputsAtOnce = 8;

// Eight outputs of one phase at once where consecutive blocks are one input sample apart (input
// rates that divide 16000, such as 8000): their windows are the same span shifted by one sample.
// Each lane adds its products in tap order, so every output is exactly what OneOutput gives.
VOXTREL_AVX2_CLONE void EightOutputs(const double* w, size_t n, const double* x, double* sums) {
  Doublex4 low = {}, high = {};
  for (size_t t = 0; t < n; ++t) {
    Doublex4 a, b;
    std::memcpy(&a, x + t, sizeof a);
    std::memcpy(&b, x + t + 4, sizeof b);
    low += w[t] * a;
    high += w[t] * b;
  }
  std::memcpy(sums, &low, sizeof low);
  std::memcpy(sums + 4, &high, sizeof high);
}

// The output points fall on `phases` distinct fractional positions between input samples,
// repeating every `phases` outputs, which take rate / gcd(rate, 16000) input samples (a block).
// Each phase's kernel and input offset are computed once, so no output needs a division; the
// input is read as doubles a few thousand samples at a time.
void ResampleByPhase(const int16_t* in, size_t count, int rate, long long phases, double cutoff,
                     float* out, size_t outCount) {
  std::vector<PhaseKernel> kernels;
  kernels.reserve(static_cast<size_t>(phases));
  long long reachBack = 0, reachAhead = 0;  // input samples a block's kernels read around it
  for (long long p = 0; p < phases; ++p) {
    kernels.push_back(MakePhaseKernel(p, rate, cutoff));
    const PhaseKernel& k = kernels.back();
    reachBack = std::min(reachBack, k.inputOffset + k.first);
    reachAhead =
        std::max(reachAhead, k.inputOffset + k.first + static_cast<long long>(k.weights.size()));
  }
  const long long blockInput = rate / std::gcd(16000, rate);
  const long long blocks = static_cast<long long>(outCount) / phases;  // whole blocks
  const long long lastBlock = (static_cast<long long>(outCount) - 1) / phases;
  const long long perStretch =
      std::min(std::max(1LL, 4096 / blockInput / kOutputsAtOnce), lastBlock / kOutputsAtOnce + 1) *
      kOutputsAtOnce;
  SampleStretch stretch(
      in, count, static_cast<size_t>((perStretch - 1) * blockInput + reachAhead - reachBack));
  double sums[kOutputsAtOnce];
  for (long long block = 0; block <= lastBlock;) {
    if (block % perStretch == 0) stretch.Load(block * blockInput + reachBack);
    if (blockInput == 1 && block + kOutputsAtOnce <= blocks) {
      for (size_t p = 0; p < kernels.size(); ++p) {
        const PhaseKernel& k = kernels[p];
        EightOutputs(k.weights.data(), k.weights.size(),
                     stretch.At(block + k.inputOffset + k.first), sums);
        for (long long i = 0; i < kOutputsAtOnce; ++i)
          out[static_cast<size_t>((block + i) * phases) + p] = static_cast<float>(sums[i] * kScale);
      }
      block += kOutputsAtOnce;
      continue;
    }
    for (size_t p = 0; p < kernels.size(); ++p) {
      const size_t j = static_cast<size_t>(block * phases) + p;
      if (j >= outCount) break;
      const PhaseKernel& k = kernels[p];
      const double sum = OneOutput(k.weights.data(), k.weights.size(),
                                   stretch.At(block * blockInput + k.inputOffset + k.first));
      out[j] = static_cast<float>(sum * kScale);
    }
    ++block;
  }
}

}  // namespace

std::vector<float> ConvertTo16kFloat(const int16_t* samples, size_t count, int rate,
                                     size_t leadIn) {
  std::vector<float> out;
  if (samples == nullptr || count == 0 || rate <= 0) return out;

  if (rate == 16000) {
    out.resize(leadIn + count);
    float* to = out.data() + leadIn;
    for (size_t i = 0; i < count; ++i) to[i] = static_cast<float>(samples[i] * kScale);
    return out;
  }

  const double ratio = 16000.0 / rate;
  const size_t outCount = static_cast<size_t>(std::floor(static_cast<double>(count) * ratio));
  if (outCount == 0) return out;
  const double cutoff = std::min(ratio, 1.0);
  out.resize(leadIn + outCount);

  const long long phases = 16000 / std::gcd(16000, rate);
  if (static_cast<size_t>(phases) <= outCount)
    ResampleByPhase(samples, count, rate, phases, cutoff, out.data() + leadIn, outCount);
  else
    ResampleDirect(samples, count, ratio, cutoff, out.data() + leadIn, outCount);
  return out;
}

}  // namespace voxtrel
