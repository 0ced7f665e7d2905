/*
 * Converts sample values between raw samples, percent and decibels, relative to the limits that
 * Init takes from the sample size.
 */
#include "sondrix/engine/SampleNorm.h"

#include "sondrix/engine/Decibels.h"
#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

void CSampleNorm::Init(const CWave& wave) {
  Init(wave.GetSampleSize());
}

void CSampleNorm::Init(uint32_t sampleSize) {
  CWave::GetSampleRange(sampleSize, m_min, m_max);
}

// Percent and decibels become a linear factor first: 50 percent reaches Denormalize as 0.5. An
// unknown unit gives 0.
double CSampleNorm::FromUnit(double value, int unit) const {
  switch (unit) {
    case UNIT_SAMPLES: return value;
    case UNIT_PERCENT: return Denormalize(value / 100);
    case UNIT_DECIBELS: return Denormalize(DecibelsToLinear(value));
    default: return 0;
  }
}

double CSampleNorm::ToUnit(double sample, int unit) const {
  switch (unit) {
    case UNIT_SAMPLES: return sample;
    case UNIT_PERCENT: return Normalize(sample) * 100;
    case UNIT_DECIBELS: return SafeLinearToDecibels(Normalize(sample));
    default: return 0;
  }
}

}  // namespace sondrix::engine
