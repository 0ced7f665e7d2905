// The averaged power spectrum of a stretch of a wave: a windowed real FFT over half-overlapping
// windows, per channel or with the channels summed, in decibels (-100 dB floor). A full-scale
// sine on a bin reads about 0 dB.
#pragma once

#include <cstdint>
#include <string>

#include "sondrix/engine/ArrayEx.h"
#include "sondrix/engine/SampleNorm.h"

namespace sondrix::engine {

class CWave;
class CProgressWorker;

class CSpectrumAnal {
 public:
  enum WindowFunction {
    WF_RECTANGULAR,
    WF_BARTLETT,
    WF_WELCH,
    WF_HANN,
    WF_HAMMING,
    WF_BLACKMAN,
    WF_BLACKMAN_HARRIS,
    WINDOW_FUNCTIONS
  };
  struct CComplex {
    double re = 0;
    double im = 0;
  };

  CSpectrumAnal();
  ~CSpectrumAnal();
  CSpectrumAnal(const CSpectrumAnal&) = delete;
  CSpectrumAnal& operator=(const CSpectrumAnal&) = delete;

  // `windowSize` is a power of two.
  void SetParms(int windowCount, int windowSize, int windowFunction, bool separateChannels);
  // Binds the wave (its whole data) and allocates everything Compute needs. Throws
  // CMemoryException when the transform cannot be set up.
  void Create(const CWave& wave);
  // Analyses the windows from `startFrame`. False without a format, for a start at or past the
  // end, or when the worker's stop request is set.
  bool Compute(int32_t startFrame);

  // Entry k of a block is frequency k * rate / window size; channel c's block starts at
  // c * window size / 2 when separate.
  const CArrayEx<double, double>& GetOutput() const { return m_output; }
  void SetWorker(CProgressWorker* worker) { m_worker = worker; }
  void SetWrapAround(bool wrap) { m_wrapAround = wrap; }
  // Reads only the bytes [begin, end) of the wave's data, wrapping at `end` back to `begin`
  // (a loop over a selection); Create sets the whole data. Call after Create.
  void SetDataRange(int64_t begin, int64_t end);
  const CArrayEx<double, double>& GetWindow() const { return m_window; }
  double GetPowerScale() const { return m_powerScale; }

  // Window coefficients of `function` for `size`; a function of 7 or more leaves them untouched.
  static void MakeWindow(int function, int size, double* coefficients);
  // The window function's name ("Rectangular", "Bartlett"...).
  static std::string GetWindowName(int function);

 private:
  // Fills the input from the read offset with `channel`'s samples (-1: all channels summed).
  void FillInput(int64_t& offset, int channel);

  struct Fft;
  Fft* m_fft = nullptr;
  CArrayEx<CComplex, const CComplex&> m_bins;
  CArrayEx<double, double> m_window;
  CSampleNorm m_norm;
  const CWave* m_wave = nullptr;
  CProgressWorker* m_worker = nullptr;
  int m_windowCount = 0;
  int m_windowSize = 0;
  int m_windowFunction = 0;
  bool m_separate = false;
  bool m_wrapAround = false;
  int64_t m_dataBegin = 0;
  int64_t m_dataEnd = 0;
  CArrayEx<double, double> m_output;
  double m_powerScale = 0;
};

}  // namespace sondrix::engine
