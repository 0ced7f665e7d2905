// The values of the edit parameter and find dialogs without their windows: what each dialog
// remembers in the settings (section "Settings"), the checks of its OK button and the texts it
// derives from its fields.
#pragma once

#include "sondrix/engine/SampleNorm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ProfileStore;
}

namespace sondrix {

constexpr const char* kEditDlgSection = "Settings";

struct AmplifyValues {
  double Gain = 3.0;  // dB, "AmplifyGain"
  void Load(const ui::ProfileStore& store);
  void Save(ui::ProfileStore& store) const;
  // The peak after the gain, as the dialog shows it ("%.2f").
  static std::string NewPeakText(double peak, double gain);
  static bool Clips(double peak, double gain) { return peak + gain > 0; }
};

struct FadeValues {
  enum { FADE_IN, FADE_OUT, FADE_CUSTOM };
  int Type = FADE_IN;        // "FadeType"
  double Start = 0;          // dB, "FadeStart"
  double End = 0;            // dB, "FadeEnd"
  bool Logarithmic = false;  // "FadeLog"
  void Load(const ui::ProfileStore& store);
  void Save(ui::ProfileStore& store) const;
  // The texts In and Out write into the level edits (none for Custom, whose edits are enabled).
  struct Preset {
    bool editable;
    std::string start;
    std::string end;
  };
  static Preset PresetFor(int type);
};

struct InsertSilenceValues {
  double Duration = 1.0;  // seconds, "InsertDuration"
  void Load(const ui::ProfileStore& store);
  void Save(ui::ProfileStore& store) const;
  // Duration × rate, rounded to the nearest frame (ties to even).
  static int32_t FrameCount(double duration, uint32_t sampleRate);
};

struct NormalizeValues {
  bool Independent = false;  // "NormIndependent"
  bool Normalize = true;     // "NormNormalize"
  bool RemoveDC = true;      // "NormUnbias"
  double PeakLevel = -1.0;   // dB, "NormPeakLevel", -100..0
  void Load(const ui::ProfileStore& store);
  void Save(ui::ProfileStore& store) const;
  // The engine's flags: 1 normalize, 2 remove DC offset, 4 channels independently.
  uint32_t Flags() const;
};

struct ResampleValues {
  int Quality = 0;  // "ResampleQuality": 0 best, 1 medium, 2 fastest
  void Load(const ui::ProfileStore& store);
  void Save(ui::ProfileStore& store) const;
};

// Speaker assignments: bit i of the mask is speaker i.
struct SpeakerChecks {
  static constexpr int SPEAKERS = 18;
  static uint32_t MaskFromChecks(const std::vector<bool>& checked);
  // The question to ask before OK, or nothing: a count other than 0 and the channel count.
  static std::optional<std::string> Question(uint32_t mask, uint32_t channels);
};

struct FindValues {
  enum { UNIT_VALUE, UNIT_PERCENT, UNIT_DECIBELS };
  double Start = 0;       // in the unit, "FindStart"
  double End = 0;         // "FindEnd"
  int Unit = UNIT_VALUE;  // "FindUnit"
  int Match = 0;          // "FindMatch": 0 in range, 1 not in range
  int Direction = 0;      // "FindDir": 0 forward, 1 reverse
  bool Wrap = true;       // "FindWrap"
  int Channel = -1;       // "FindChannel", -1 all channels
  void Load(const ui::ProfileStore& store);
  void Save(ui::ProfileStore& store) const;

  // Start and end typed in `from` become values in the unit `to` (through sample values).
  void ConvertUnit(int from, int to, const engine::CSampleNorm& norm);
  // Start and end as sample values rounded to the nearest (ties to even): the search's bounds.
  void GetBounds(const engine::CSampleNorm& norm, int32_t& lower, int32_t& upper) const;
  // The search's flags: 1 wrap, 2 not in range, 4 reverse, 8 compare magnitudes (decibels).
  uint32_t Flags() const;
};

struct FindClippingValues {
  uint32_t StopThreshold = 3;   // "FClipStopThreshold", 1..4294967295
  uint32_t StartThreshold = 3;  // "FClipStartThreshold"
  double ClippingLevel = 0;     // dB, "FClipClippingLevel", -100..0
  void Load(const ui::ProfileStore& store);
  void Save(ui::ProfileStore& store) const;
};

}  // namespace sondrix
