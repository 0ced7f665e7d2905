// The audio generator: a carrier oscillator, optionally modulated in frequency, amplitude or
// pulse width by a second oscillator, shaped by volume and attack/decay envelopes.
#pragma once

#include <cstdint>
#include <string>

namespace sondrix::engine {

class CWave;
class IProgressDialog;

struct WAVEGEN_MAIN_PARMS {
  uint32_t Channels = 1;
  uint32_t SampleRate = 16000;
  uint32_t SampleBits = 16;
  double Duration = 1;      // seconds
  double Volume = 100;      // percent
  double Attack = 0;        // percent of the duration
  double Decay = 0;         // percent of the duration
  int32_t LogEnvelope = 0;  // bool: the envelope runs through -100..0 dB
  int32_t ModType = 0;      // WAVEGEN_PARMS::MODULATION_...
  double ModDepth = 100;    // percent
  // Kept for the sweep and generator dialogs; not read by the generator.
  double SweepStartFreq = 20;
  double SweepEndFreq = 20000;
  int32_t SelectedTab = 0;
  int32_t FocusedControl = 0;
};

struct WAVEGEN_OSC_PARMS {
  int32_t Waveform = 1;    // COscillator::WAVE_SINE
  double Frequency = 60;   // Hz
  double PulseWidth = 50;  // percent
  double Phase = 0;        // degrees
  double Bias = 0;         // percent
};

// The generator dialog's record: the main parameters, then the carrier and the modulator.
struct WAVEGEN_PARMS {
  enum { MODULATION_NONE, MODULATION_FREQUENCY, MODULATION_AMPLITUDE, MODULATION_PULSE_WIDTH };
  WAVEGEN_MAIN_PARMS Main;
  WAVEGEN_OSC_PARMS Carrier;
  WAVEGEN_OSC_PARMS Modulator;
};

class COscillator {
 public:
  enum Waveform {
    WAVE_TRIANGLE,
    WAVE_SINE,
    WAVE_RAMP_UP,
    WAVE_RAMP_DOWN,
    WAVE_SQUARE,
    WAVE_PULSE,
    WAVE_RANDOM,
    WAVE_RANDOM_RAMP,
    WAVEFORMS
  };

  COscillator() { Reset(); }
  void Reset();
  void SetSampleRate(double rate) { m_sampleRate = rate; }
  void SetWaveform(int waveform) { m_waveform = waveform; }
  void SetPulseWidth(double fraction) { m_pulseWidth = fraction; }
  // Starts the waveform `fraction` of a period in.
  void SetPhase(double fraction);
  // Changes the frequency keeping the phase.
  void SetFreq(double frequency);
  // The value (-1..1) at the present clock; the caller advances the clock by 1 afterwards.
  double GetVal();
  void Advance() { m_clock += 1; }
  double GetFreq() const { return m_frequency; }

  // The waveform's name ("Triangle", "Sine"...).
  static std::string GetWaveformName(int waveform);

 private:
  // A 15-bit random value (0..32767) from the oscillator's own linear congruential generator,
  // the range the waveforms are made for.
  int Rand15();
  double RandomValue() { return Rand15() / 32767.0 * 2 - 1; }

  double m_sampleRate;
  int m_waveform;
  double m_frequency;
  double m_pulseWidth;
  double m_prevPhase;
  double m_curRand;
  double m_prevRand;
  double m_clock;
  uint32_t m_seed;
};

// Fills `wave` with the generated audio. `dialog` (may be null) shows progress and can cancel.
// False after a cancel, or at once when the audio would not fit 2^31 - 1 bytes.
bool GenerateWave(const WAVEGEN_PARMS& parms, CWave& wave, IProgressDialog* dialog);

}  // namespace sondrix::engine
