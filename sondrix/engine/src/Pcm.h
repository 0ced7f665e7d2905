// Typed access to little-endian PCM samples, so that sample loops are compiled once per sample
// size instead of switching on the size for every sample.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Marks a loop function to be compiled twice on x86-64: for processors with AVX2, chosen when the
// program starts on one, and for any x86-64. Same arithmetic either way (no fused multiply-add).
// Not in sanitizer builds: the choice is made while the program is loaded, before the
// sanitizer's run-time library has started, and its instrumented code crashes there.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define SONDRIX_AVX2_CLONE [[gnu::target_clones("avx2", "default")]]
#else
#define SONDRIX_AVX2_CLONE
#endif

namespace sondrix::engine {

template <int Size>
struct Pcm {
  static constexpr int kSize = Size;
  static int32_t Get(const uint8_t* p) {
    if constexpr (Size == 1) {
      return static_cast<int32_t>(p[0]) - 128;
    } else if constexpr (Size == 2) {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    } else if constexpr (Size == 3) {
      return static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
    } else {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
  static void Set(uint8_t* p, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    if constexpr (Size == 1) {
      p[0] = static_cast<uint8_t>(v + 128);
    } else if constexpr (Size == 2) {
      const auto s = static_cast<uint16_t>(v);
      std::memcpy(p, &s, 2);
    } else if constexpr (Size == 3) {
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
    } else {
      std::memcpy(p, &v, 4);
    }
  }
};

// Calls `f(Pcm<size>{})` for the wave's sample size (1..4).
template <class F>
decltype(auto) WithSampleSize(uint32_t sampleSize, F&& f) {
  switch (sampleSize) {
    case 1: return f(Pcm<1>{});
    case 2: return f(Pcm<2>{});
    case 3: return f(Pcm<3>{});
    default: return f(Pcm<4>{});
  }
}

// Rounds to the nearest integer, ties to even, after bounding to [lo, hi].
inline int32_t RoundClamp(double x, int32_t lo, int32_t hi) {
  // Selects rather than early returns, so that a loop of these vectorises. NaN becomes lo.
  x = x >= lo ? x : lo;
  x = x > hi ? hi : x;
  // Adding and taking away 1.5 * 2^52 rounds to the nearest integer, ties to even, in the
  // current rounding mode as nearbyint does, but without a library call per sample.
  constexpr double kRounder = 6755399441055744.0;
  return static_cast<int32_t>((x + kRounder) - kRounder);
}

}  // namespace sondrix::engine
