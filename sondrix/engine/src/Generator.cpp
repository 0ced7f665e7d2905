/*
 * Synthesises a test tone into a wave from a carrier oscillator, an optional modulator and an
 * attack and decay envelope. An oscillator keeps a clock counted in samples, GetVal turns it into
 * a position in the cycle, and GenerateWave advances it once per frame. The sample rate must be
 * set before the frequency, and the frequency before the phase, because each step calculates with
 * the one before.
 */
#include "sondrix/engine/Generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sondrix/engine/Decibels.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"
#include "sondrix/engine/Wave.h"

namespace sondrix::engine {

void COscillator::Reset() {
  m_sampleRate = 0;
  m_waveform = 0;
  m_frequency = 0;
  m_pulseWidth = 0.5;
  m_prevPhase = 0;
  m_curRand = 0;
  m_prevRand = 0;
  m_clock = 0;
  // A fixed seed makes the random waveforms repeat exactly from run to run.
  m_seed = 1;
}

// A linear congruential generator that returns bits 16 to 30 of the state, so 0 to 32767. From
// seed 1 the state becomes 2745024 and the result 41.
int COscillator::Rand15() {
  m_seed = m_seed * 214013u + 2531011u;
  return static_cast<int>((m_seed >> 16) & 0x7FFF);
}

std::string COscillator::GetWaveformName(int waveform) {
  static const unsigned ids[WAVEFORMS] = {294, 292, 289, 288, 293, 287, 290, 291};
  return waveform >= 0 && waveform < WAVEFORMS ? LoadEngineString(ids[waveform]) : std::string();
}

void COscillator::SetPhase(double fraction) {
  // Converts a part of a cycle to samples: at rate 1000 and frequency 100, a quarter cycle is 2.5.
  m_clock = m_frequency != 0 ? m_sampleRate / m_frequency * fraction : 0;
}

void COscillator::SetFreq(double frequency) {
  if (frequency == 0) {
    m_clock = 0;
  } else {
    // Keeps the position within the cycle when the frequency changes, so the wave doesn't jump and
    // click. At rate 1000, frequency 100 and clock 25, 2.5 cycles have passed; going to 200 keeps
    // the half cycle by setting the clock to 2.5.
    const double cycles = m_frequency / m_sampleRate * m_clock;
    m_clock = (cycles - std::floor(cycles)) * m_sampleRate / frequency;
  }
  m_frequency = frequency;
}

double COscillator::GetVal() {
  const double cycles = m_sampleRate != 0 ? m_frequency / m_sampleRate * m_clock : 0;
  const double p = cycles - std::floor(cycles);
  switch (m_waveform) {
    case WAVE_TRIANGLE: {
      // The shift of 0.5 makes the triangle start at 0 and rise like the sine: quarter cycles give
      // 0, 1, 0, -1.
      const double r = std::fmod(2 * cycles + 0.5, 2.0);
      return r < 1 ? 2 * r - 1 : 3 - 2 * r;
    }
    case WAVE_SINE: return std::sin(2 * std::numbers::pi * cycles);
    case WAVE_RAMP_UP: return 2 * p - 1;
    case WAVE_RAMP_DOWN: return 1 - 2 * p;
    case WAVE_SQUARE: return p < 0.5 ? 1 : -1;
    case WAVE_PULSE: return p < m_pulseWidth ? 1 : -1;
    case WAVE_RANDOM:
      // A fall from the upper to the lower half of the cycle marks a new cycle, and only then is a
      // new value drawn. The first cycle therefore holds the 0 set by Reset.
      if (p < 0.5 && m_prevPhase > 0.5) m_curRand = RandomValue();
      m_prevPhase = p;
      return m_curRand;
    case WAVE_RANDOM_RAMP:
      if (p < 0.5 && m_prevPhase > 0.5) {
        m_prevRand = m_curRand;
        m_curRand = RandomValue();
      }
      m_prevPhase = p;
      // Slides from the previous random value to the current one over the cycle, so the ends of
      // neighbouring cycles meet.
      return m_prevRand + (m_curRand - m_prevRand) * p;
    default: return 0;
  }
}

bool GenerateWave(const WAVEGEN_PARMS& parms, CWave& wave, IProgressDialog* dialog) {
  const WAVEGEN_MAIN_PARMS& main = parms.Main;
  wave.FreeData();
  wave.SetFormat(main.Channels, main.SampleRate, main.SampleBits, 0);
  // Worked out in floating point so that the product can't overflow before it is compared with the
  // 2 GB limit. On refusal the wave has its new format but no samples.
  if (static_cast<double>(main.SampleRate) * main.Duration * wave.GetSampleSize() * main.Channels >
      2147483647.0)
    return false;
  const auto frames = static_cast<int32_t>(std::nearbyint(main.SampleRate * main.Duration));
  const double attack = main.Attack / 100;
  const double decayStart = 1 - main.Decay / 100;
  const double volume = main.Volume / 100;
  const double carrierBias = parms.Carrier.Bias / 100;
  const double modBias = parms.Modulator.Bias / 100;
  const double depth = main.ModDepth / 100;

  COscillator carrier, modulator;
  const WAVEGEN_OSC_PARMS* oscParms[] = {&parms.Carrier, &parms.Modulator};
  COscillator* oscs[] = {&carrier, &modulator};
  for (int i = 0; i < 2; ++i) {
    oscs[i]->Reset();
    oscs[i]->SetSampleRate(main.SampleRate);
    oscs[i]->SetWaveform(oscParms[i]->Waveform);
    oscs[i]->SetFreq(oscParms[i]->Frequency);
    oscs[i]->SetPulseWidth(oscParms[i]->PulseWidth / 100);
    if (oscParms[i]->Phase != 0) oscs[i]->SetPhase(oscParms[i]->Phase / 360);
  }
  // A duration that rounds to no frames succeeds and leaves an empty wave.
  if (frames <= 0) return true;
  wave.SetFrameCount(frames);
  int32_t lo, hi;
  wave.GetSampleRange(lo, hi);
  const double maximum = hi;
  if (dialog) dialog->SetRange(0, 100);
  // Starting at -1 makes position 0 count as a change; after that the dialog is updated only when
  // the whole percentage moves, not for each frame.
  int lastPos = -1;
  for (int32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / frames;
    if (dialog) {
      if (dialog->IsCanceled()) return false;
      const int pos = static_cast<int>(std::nearbyint(t * 100));
      if (pos != lastPos) {
        dialog->SetPos(pos);
        lastPos = pos;
      }
    }
    double amplitude = 1;
    if (main.ModType != WAVEGEN_PARMS::MODULATION_NONE) {
      const double m = modulator.GetVal() * depth + modBias;
      modulator.Advance();
      switch (main.ModType) {
        case WAVEGEN_PARMS::MODULATION_FREQUENCY:
          // The modulation counts in octaves: 1 doubles the carrier's frequency, -1 halves it.
          // Changing it on each frame works because SetFreq keeps the phase.
          carrier.SetFreq(std::max(0.0, std::pow(2.0, m) * parms.Carrier.Frequency));
          break;
        // Maps the modulator's -1 to 1 onto a gain of 0 to 1.
        case WAVEGEN_PARMS::MODULATION_AMPLITUDE: amplitude = (1 + m) / 2; break;
        case WAVEGEN_PARMS::MODULATION_PULSE_WIDTH: carrier.SetPulseWidth((1 + m) / 2); break;
        default: break;
      }
    }
    const double c = carrier.GetVal();
    carrier.Advance();
    double e;
    // Decay wins where it overlaps the attack. Since t stays below 1, a decay of 0 never enters
    // this branch, and an attack of 0 never takes the rising one, so neither division is by zero.
    if (t >= decayStart)
      e = 1 - (t - decayStart) / (1 - decayStart);
    else
      e = t < attack ? t / attack : 1;
    // Reads the envelope as decibels, from 0 dB at 1 through -50 dB at 0.5 to -100 dB at 0.
    if (main.LogEnvelope) e = DecibelsToLinear((1 - e) * -100);
    // Bias or modulation can push the sum past full scale; clamping flattens the peak instead of
    // letting the integer sample overflow.
    const double x = std::clamp(e * amplitude * volume * c + carrierBias, -1.0, 1.0);
    const auto sample = static_cast<int32_t>(std::nearbyint(x * maximum));
    for (uint32_t ch = 0; ch < main.Channels; ++ch) wave.SetSample(ch, i, sample);
  }
  return true;
}

}  // namespace sondrix::engine
