/*
 * Computes a power spectrum in decibels by averaging the transforms of overlapping windows over a
 * wave. SetParms comes first, then Create, which sizes the buffers, builds the window and plans
 * the transform, then optionally SetDataRange, then Compute. Changing the window size or channel
 * mode needs a new Create, since the buffers would no longer fit. The object keeps a pointer to
 * the wave, which must stay alive and keep its format while it is analysed.
 */
#include "sondrix/engine/FrequencyAnalysis.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "Pcm.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/Wave.h"
#include "sondrix/engine/WorkerThread.h"

namespace sondrix::engine {

namespace {
// FFTW's planner is not thread-safe; plans are made and destroyed under this lock.
std::mutex& PlannerLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

// The real forward transform of one window size, on buffers that live as long as the plan.
struct CSpectrumAnal::Fft {
  int size = 0;
  double* input = nullptr;
  fftw_complex* bins = nullptr;
  fftw_plan plan = nullptr;

  // If either buffer can't be allocated, plan stays null; Create checks for that and throws.
  explicit Fft(int n) : size(n) {
    std::lock_guard lock(PlannerLock());
    input = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
    bins = static_cast<fftw_complex*>(
        fftw_malloc(sizeof(fftw_complex) * static_cast<size_t>(n / 2 + 1)));
    if (input && bins) plan = fftw_plan_dft_r2c_1d(n, input, bins, FFTW_ESTIMATE);
  }
  ~Fft() {
    std::lock_guard lock(PlannerLock());
    if (plan) fftw_destroy_plan(plan);
    fftw_free(input);
    fftw_free(bins);
  }
};

CSpectrumAnal::CSpectrumAnal() = default;

CSpectrumAnal::~CSpectrumAnal() {
  delete m_fft;
}

void CSpectrumAnal::SetParms(int windowCount, int windowSize, int windowFunction,
                             bool separateChannels) {
  m_windowCount = windowCount;
  m_windowSize = windowSize;
  m_windowFunction = windowFunction;
  m_separate = separateChannels;
}

std::string CSpectrumAnal::GetWindowName(int function) {
  // Indexed by the window function's number, so the order must follow the WF_ constants: 0 gives
  // id 414, "Rectangular".
  static const unsigned ids[WINDOW_FUNCTIONS] = {414, 409, 415, 413, 412, 410, 411};
  return function >= 0 && function < WINDOW_FUNCTIONS ? LoadEngineString(ids[function])
                                                      : std::string();
}

void CSpectrumAnal::MakeWindow(int function, int size, double* w) {
  // Dividing by size - 1 puts the last point at the end of the curve: a Hann window of 5 points is
  // 0, 0.5, 1, 0.5, 0.
  const double d = size - 1;
  const double pi = std::numbers::pi;
  const int half = size / 2;
  switch (function) {
    case WF_RECTANGULAR: std::fill(w, w + size, 1.0); break;
    case WF_BARTLETT:
      for (int i = 0; i < half; ++i) w[i] = 2 * i / d;
      for (int j = 0; half + j < size; ++j) w[half + j] = 1 - 2 * j / d;
      break;
    case WF_WELCH:
      // Fills outwards from the middle, two mirrored points at a time. With size 4 and d = 3, x is
      // 0 and then 2/3, giving 5/9, 1, 1, 5/9.
      for (int j = 0; j < half; ++j) {
        const double x = 2 * j / d;
        w[half + j] = w[half - 1 - j] = 1 - x * x;
      }
      break;
    case WF_HANN:
      for (int i = 0; i < size; ++i) w[i] = 0.5 * (1 - std::cos(2 * pi * i / d));
      break;
    case WF_HAMMING:
      for (int i = 0; i < size; ++i) w[i] = 0.54 - 0.46 * std::cos(2 * pi * i / d);
      break;
    case WF_BLACKMAN:
      for (int i = 0; i < size; ++i)
        w[i] = 0.42659 - 0.49656 * std::cos(2 * pi * i / d) + 0.076849 * std::cos(4 * pi * i / d);
      break;
    case WF_BLACKMAN_HARRIS:
      for (int i = 0; i < size; ++i)
        w[i] = 0.35875 - 0.48829 * std::cos(2 * pi * i / d) + 0.14128 * std::cos(4 * pi * i / d) -
               0.01168 * std::cos(6 * pi * i / d);
      break;
    default: break;
  }
}

void CSpectrumAnal::Create(const CWave& wave) {
  m_wave = &wave;
  m_dataBegin = 0;
  // Starts with the whole wave as the range, so an earlier SetDataRange is lost and has to be
  // repeated.
  m_dataEnd = wave.GetData().GetSize();
  m_norm.Init(wave);
  const int n = m_windowSize;
  const int half = n / 2;
  m_bins.SetSize(half + 1);
  m_output.SetSize(m_separate ? half * static_cast<int>(wave.GetChannels()) : half);
  m_window.SetSize(n);
  MakeWindow(m_windowFunction, n, m_window.GetData());
  delete m_fft;
  m_fft = new Fft(n);
  if (!m_fft->plan) {
    delete m_fft;
    m_fft = nullptr;
    throw CMemoryException();
  }
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += m_window[i];
  // Scales a sine of amplitude 1 that falls on a bin to 0 dB. With a rectangular window of 1024
  // points the sum is 1024 and the bin's magnitude 512, so 512 squared times (2/1024) squared is
  // 1. A window summing to zero gets scale 0, which avoids the division.
  m_powerScale = sum != 0 ? (2 / sum) * (2 / sum) : 0;
}

// Takes byte offsets into the sample data. The end is clamped against the already clamped begin,
// so a reversed range becomes empty, never negative.
void CSpectrumAnal::SetDataRange(int64_t begin, int64_t end) {
  const int64_t size = m_wave ? m_wave->GetData().GetSize() : 0;
  m_dataBegin = std::clamp<int64_t>(begin, 0, size);
  m_dataEnd = std::clamp<int64_t>(end, m_dataBegin, size);
}

// Fills the transform's input with one window of normalised samples, each multiplied by the window
// curve. A channel of -1 adds up all channels without dividing by their number. The offset moves
// on frame by frame and is left after the last frame read.
void CSpectrumAnal::FillInput(int64_t& offset, int channel) {
  const CWave& wave = *m_wave;
  const uint32_t frameSize = wave.GetFrameSize();
  const uint32_t channels = wave.GetChannels();
  const uint8_t* data = wave.GetData().GetData();
  double* input = m_fft->input;
  WithSampleSize(wave.GetSampleSize(), [&](auto pcm) {
    using P = decltype(pcm);
    for (int i = 0; i < m_windowSize; ++i) {
      if (offset >= m_dataEnd) {
        // Past the end of the range, the rest of the window is filled with silence unless wrapping
        // is on. The second test catches an empty range, where stepping back by its length would
        // move nowhere.
        if (!m_wrapAround || m_dataEnd <= m_dataBegin) {
          std::fill(input + i, input + m_windowSize, 0.0);
          return;
        }
        // Steps back by the range's length, so a window longer than the range repeats it.
        offset -= m_dataEnd - m_dataBegin;
      }
      double value = 0;
      if (channel >= 0) {
        value = m_norm.Normalize(P::Get(data + offset + channel * P::kSize));
      } else {
        for (uint32_t c = 0; c < channels; ++c)
          value += m_norm.Normalize(P::Get(data + offset + c * P::kSize));
      }
      input[i] = value * m_window[i];
      offset += frameSize;
    }
  });
}

// Sums the power of each bin over all windows, then averages and converts to decibels. It returns
// false for an unusable wave or start frame, and also on a stop request; in that case the output
// holds unfinished sums and must not be shown.
bool CSpectrumAnal::Compute(int32_t startFrame) {
  if (!m_wave || !m_wave->HasFormat() || !m_fft || startFrame >= m_wave->GetFrameCount() ||
      startFrame < 0)
    return false;
  const int half = m_windowSize / 2;
  std::fill(m_output.begin(), m_output.end(), 0.0);
  if (m_worker) m_worker->SetRange(0, m_windowCount);
  int64_t windowStart = m_wave->GetSampleOffset(0, startFrame);
  const int blocks = m_separate ? static_cast<int>(m_wave->GetChannels()) : 1;
  for (int w = 0; w < m_windowCount; ++w) {
    if (m_worker) {
      m_worker->SetPos(w);
      if (m_worker->GetStopRequest()) return false;
    }
    for (int b = 0; b < blocks; ++b) {
      // Each channel reads from the same window start, so FillInput moves a copy.
      int64_t offset = windowStart;
      FillInput(offset, m_separate ? b : -1);
      fftw_execute(m_fft->plan);
      double* out = m_output.GetData() + b * half;
      // Bin 0 is the constant offset of the signal, not a tone, and is left out.
      for (int k = 1; k < half; ++k) {
        const double re = m_fft->bins[k][0];
        const double im = m_fft->bins[k][1];
        out[k] += re * re + im * im;
      }
    }
    // Moves on by half a window, so neighbours overlap: with 1024 points the windows start at
    // frames 0, 512, 1024.
    windowStart += static_cast<int64_t>(half) * m_wave->GetFrameSize();
    if (windowStart >= m_dataEnd && m_wrapAround) windowStart -= m_dataEnd - m_dataBegin;
  }
  for (int i = 1; i < m_output.GetSize(); ++i) {
    const double p = m_output[i] * m_powerScale / m_windowCount;
    // Zero power has no logarithm and becomes the floor of -100 dB, which also bounds very small
    // values. A power of 0.01 gives -20 dB.
    m_output[i] = p == 0 ? -100 : std::max(10 * std::log10(p), -100.0);
  }
  return true;
}

}  // namespace sondrix::engine
