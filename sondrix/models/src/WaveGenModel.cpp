#include "sondrix/WaveGenModel.h"

#include <cmath>

namespace sondrix {

using namespace engine;

WAVEGEN_PARMS GetDefaultWaveGenParms() {
  WAVEGEN_PARMS parms;
  parms.Modulator.Frequency = 1;
  return parms;
}

SweepField CheckSweep(const SWEEP_PARMS& sweep) {
  if (!(sweep.Duration > 0)) return SweepField::Duration;
  if (!(sweep.StartFreq > 0)) return SweepField::StartFreq;
  if (!(sweep.EndFreq > 0)) return SweepField::EndFreq;
  return SweepField::None;
}

void ApplySweep(const SWEEP_PARMS& sweep, WAVEGEN_PARMS& parms) {
  const double centre = std::sqrt(sweep.StartFreq * sweep.EndFreq);
  const double octaves = std::log2(sweep.EndFreq / centre);
  parms.Main.SweepStartFreq = sweep.StartFreq;
  parms.Main.SweepEndFreq = sweep.EndFreq;
  parms.Carrier.Waveform = sweep.Waveform;
  parms.Carrier.Frequency = centre;
  parms.Modulator.Waveform = engine::COscillator::WAVE_RAMP_UP;
  parms.Modulator.Frequency = 1 / sweep.Duration;
  parms.Main.ModType = WAVEGEN_PARMS::MODULATION_FREQUENCY;
  parms.Main.Duration = sweep.Duration;
  parms.Main.ModDepth = octaves * 100;
}

}  // namespace sondrix
