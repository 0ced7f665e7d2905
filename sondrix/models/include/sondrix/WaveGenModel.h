// The decisions of the audio generator and sweep dialogs, without a display: the defaults of a
// new generator dialog, the check of the sweep values and how a sweep becomes generator settings.
#pragma once

#include "sondrix/engine/Generator.h"

#include <string>

namespace sondrix {

using engine::WAVEGEN_MAIN_PARMS;
using engine::WAVEGEN_OSC_PARMS;
using engine::WAVEGEN_PARMS;

// The parameters a new generator dialog shows: mono, 16000 Hz, 16 bits, one second, a 60 Hz sine
// carrier and a 1 Hz sine modulator.
engine::WAVEGEN_PARMS GetDefaultWaveGenParms();

// The values of the sweep dialog.
struct SWEEP_PARMS {
  double Duration = 0;   // seconds
  double EndFreq = 0;    // Hz
  double StartFreq = 0;  // Hz
  int Waveform = 0;
};
// Which field of a sweep is refused (checked in the order duration, start, end): every one must
// be above zero.
enum class SweepField { None, Duration, StartFreq, EndFreq };
SweepField CheckSweep(const SWEEP_PARMS& sweep);

// Turns the generator into an exponential sweep: the carrier sits at the geometric centre of the
// two frequencies and a rising ramp of 1 / duration Hz modulates its frequency by the number of
// octaves either side, so it runs from the start to the end frequency once over the duration.
void ApplySweep(const SWEEP_PARMS& sweep, engine::WAVEGEN_PARMS& parms);

}  // namespace sondrix
