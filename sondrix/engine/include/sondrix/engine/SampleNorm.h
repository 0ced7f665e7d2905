// The sample scale of a sample size: normalised values run from -1 (the minimum sample) to 1
// (the maximum sample).
#pragma once

#include <cstdint>

namespace sondrix::engine {

class CWave;

class CSampleNorm {
 public:
  enum Unit { UNIT_SAMPLES = 0, UNIT_PERCENT = 1, UNIT_DECIBELS = 2 };

  void Init(const CWave& wave);
  void Init(uint32_t sampleSize);
  // A non-negative sample is divided by the maximum, a negative one by -minimum.
  double Normalize(double sample) const {
    return sample >= 0 ? sample / m_max : sample / -static_cast<double>(m_min);
  }
  double Denormalize(double value) const {
    return value >= 0 ? value * m_max : value * -static_cast<double>(m_min);
  }
  // Sample value of `value` given in `unit` (samples, percent or decibels); 0 for other units.
  double FromUnit(double value, int unit) const;
  // `sample` in `unit`; decibels of silence read -100; 0 for other units.
  double ToUnit(double sample, int unit) const;

  int32_t GetMin() const { return m_min; }
  int32_t GetMax() const { return m_max; }

 private:
  int32_t m_min = -32768;
  int32_t m_max = 32767;
};

}  // namespace sondrix::engine
