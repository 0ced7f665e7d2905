/*
 * Holds the settings behind the editing dialogs, apart from any window: loading and saving them in
 * the profile, and the arithmetic and flag packing done on them. The structs share one profile
 * section, so their entry names carry a prefix to stay distinct. Load supplies a default for each
 * missing entry, which makes a first run work with an empty profile. Save writes the same names
 * back, so a renamed entry must change in both places or the stored setting is lost.
 */
#include "sondrix/EditDialogValues.h"

#include "sondrix/NumberFormat.h"

#include "sondrix/Persist.h"

#include "ui/profile.h"

#include <cmath>
#include <cstdio>

namespace sondrix {

namespace {

long ReadInt(const ui::ProfileStore& store, const char* entry, long def) {
  return store.ReadInt(kEditDlgSection, entry).value_or(def);
}

double ReadDouble(const ui::ProfileStore& store, const char* entry, double def) {
  return CPersist::GetDouble(store, kEditDlgSection, entry, def);
}

void WriteDouble(ui::ProfileStore& store, const char* entry, double value) {
  CPersist::WriteDouble(store, kEditDlgSection, entry, value);
}

}  // namespace

void AmplifyValues::Load(const ui::ProfileStore& store) {
  Gain = ReadDouble(store, "AmplifyGain", 3.0);
}

void AmplifyValues::Save(ui::ProfileStore& store) const {
  WriteDouble(store, "AmplifyGain", Gain);
}

// The gain simply adds to the peak: a peak of -2 with a gain of 3 is shown as 1 with two decimals.
std::string AmplifyValues::NewPeakText(double peak, double gain) {
  return FormatFixed(peak + gain, 2);
}

void FadeValues::Load(const ui::ProfileStore& store) {
  Type = static_cast<int>(ReadInt(store, "FadeType", FADE_IN));
  Start = ReadDouble(store, "FadeStart", 0.0);
  End = ReadDouble(store, "FadeEnd", 0.0);
  // Only a value above zero switches this on, so a negative entry reads as off.
  Logarithmic = ReadInt(store, "FadeLog", 0) > 0;
}

void FadeValues::Save(ui::ProfileStore& store) const {
  store.WriteInt(kEditDlgSection, "FadeType", Type);
  WriteDouble(store, "FadeStart", Start);
  WriteDouble(store, "FadeEnd", End);
  store.WriteInt(kEditDlgSection, "FadeLog", Logarithmic ? 1 : 0);
}

// A fade in or out has fixed end points that the user can't edit. The custom type returns empty
// texts with editable set, and the caller must then leave the fields as they are.
FadeValues::Preset FadeValues::PresetFor(int type) {
  if (type == FADE_IN) return {false, "-100", "0"};
  if (type == FADE_OUT) return {false, "0", "-100"};
  return {true, "", ""};
}

void InsertSilenceValues::Load(const ui::ProfileStore& store) {
  Duration = ReadDouble(store, "InsertDuration", 1.0);
}

void InsertSilenceValues::Save(ui::ProfileStore& store) const {
  WriteDouble(store, "InsertDuration", Duration);
}

// Converts seconds to whole frames: 1.5 s at 44100 Hz gives 66150, while 0.00001 s is 0.441 frames
// and gives 0.
int32_t InsertSilenceValues::FrameCount(double duration, uint32_t sampleRate) {
  const double frames = std::nearbyint(duration * sampleRate);
  // Written as a negated comparison so that NaN is caught as well as zero and negative lengths.
  if (!(frames > 0)) return 0;
  // The limit is tested before the cast, because converting a double outside the int32_t range is
  // undefined. 100000 s at 44100 Hz would be 4.41 billion frames and is cut to 2147483647.
  return frames >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(frames);
}

void NormalizeValues::Load(const ui::ProfileStore& store) {
  Independent = ReadInt(store, "NormIndependent", 0) != 0;
  Normalize = ReadInt(store, "NormNormalize", 1) != 0;
  RemoveDC = ReadInt(store, "NormUnbias", 1) != 0;
  PeakLevel = ReadDouble(store, "NormPeakLevel", -1.0);
}

void NormalizeValues::Save(ui::ProfileStore& store) const {
  store.WriteInt(kEditDlgSection, "NormIndependent", Independent ? 1 : 0);
  store.WriteInt(kEditDlgSection, "NormNormalize", Normalize ? 1 : 0);
  store.WriteInt(kEditDlgSection, "NormUnbias", RemoveDC ? 1 : 0);
  WriteDouble(store, "NormPeakLevel", PeakLevel);
}

// Packs the switches into bits 1, 2 and 4. The defaults, normalize and remove DC without
// independent, give 1 + 2 = 3.
uint32_t NormalizeValues::Flags() const {
  return (Normalize ? 1u : 0u) | (RemoveDC ? 2u : 0u) | (Independent ? 4u : 0u);
}

void ResampleValues::Load(const ui::ProfileStore& store) {
  Quality = static_cast<int>(ReadInt(store, "ResampleQuality", 0));
  // The value is an index into the dialog's list of three qualities, so a stored number outside 0
  // to 2 falls back to the first.
  if (Quality < 0 || Quality > 2) Quality = 0;
}

void ResampleValues::Save(ui::ProfileStore& store) const {
  store.WriteInt(kEditDlgSection, "ResampleQuality", Quality);
}

// Row i becomes bit i, so checking rows 0 and 2 gives 5. Rows from SPEAKERS on are ignored.
uint32_t SpeakerChecks::MaskFromChecks(const std::vector<bool>& checked) {
  uint32_t mask = 0;
  for (size_t i = 0; i < checked.size() && i < SPEAKERS; ++i)
    if (checked[i]) mask |= 1u << i;
  return mask;
}

// Returns the text to ask, or nothing when the mask fits. An empty mask needs no question; six set
// bits with two channels ask "6 speakers for 2 channels, are you sure?".
std::optional<std::string> SpeakerChecks::Question(uint32_t mask, uint32_t channels) {
  int count = 0;
  for (int i = 0; i < SPEAKERS; ++i)
    if (mask & (1u << i)) ++count;
  if (count == 0 || static_cast<uint32_t>(count) == channels) return std::nullopt;
  char text[96];
  std::snprintf(text, sizeof text, "%d speakers for %u channels, are you sure?", count, channels);
  return std::string(text);
}

void FindValues::Load(const ui::ProfileStore& store) {
  Start = ReadDouble(store, "FindStart", 0.0);
  End = ReadDouble(store, "FindEnd", 0.0);
  Unit = static_cast<int>(ReadInt(store, "FindUnit", UNIT_VALUE));
  Match = static_cast<int>(ReadInt(store, "FindMatch", 0));
  Direction = static_cast<int>(ReadInt(store, "FindDir", 0));
  Wrap = ReadInt(store, "FindWrap", 1) != 0;
  Channel = static_cast<int>(ReadInt(store, "FindChannel", -1));
}

void FindValues::Save(ui::ProfileStore& store) const {
  WriteDouble(store, "FindStart", Start);
  WriteDouble(store, "FindEnd", End);
  store.WriteInt(kEditDlgSection, "FindUnit", Unit);
  store.WriteInt(kEditDlgSection, "FindMatch", Match);
  store.WriteInt(kEditDlgSection, "FindDir", Direction);
  store.WriteInt(kEditDlgSection, "FindWrap", Wrap ? 1 : 0);
  store.WriteInt(kEditDlgSection, "FindChannel", Channel);
}

// Converts both bounds by way of the sample value. Unit itself is not changed, so the caller has
// to set it to the new unit afterwards.
void FindValues::ConvertUnit(int from, int to, const engine::CSampleNorm& norm) {
  Start = norm.ToUnit(norm.FromUnit(Start, from), to);
  End = norm.ToUnit(norm.FromUnit(End, from), to);
}

// Rounds to the nearest sample value. Start always becomes the lower bound and End the upper one;
// they are not sorted here.
void FindValues::GetBounds(const engine::CSampleNorm& norm, int32_t& lower, int32_t& upper) const {
  lower = static_cast<int32_t>(std::nearbyint(norm.FromUnit(Start, Unit)));
  upper = static_cast<int32_t>(std::nearbyint(norm.FromUnit(End, Unit)));
}

// Bit 8 tells the search that the bounds were given in decibels. Wrapping with decibels and both
// other choices at 0 gives 1 + 8 = 9.
uint32_t FindValues::Flags() const {
  return (Wrap ? 1u : 0u) | (Match ? 2u : 0u) | (Direction ? 4u : 0u) |
         (Unit == UNIT_DECIBELS ? 8u : 0u);
}

void FindClippingValues::Load(const ui::ProfileStore& store) {
  StopThreshold = static_cast<uint32_t>(ReadInt(store, "FClipStopThreshold", 3));
  StartThreshold = static_cast<uint32_t>(ReadInt(store, "FClipStartThreshold", 3));
  ClippingLevel = ReadDouble(store, "FClipClippingLevel", 0.0);
}

void FindClippingValues::Save(ui::ProfileStore& store) const {
  store.WriteInt(kEditDlgSection, "FClipStopThreshold", static_cast<long>(StopThreshold));
  store.WriteInt(kEditDlgSection, "FClipStartThreshold", static_cast<long>(StartThreshold));
  WriteDouble(store, "FClipClippingLevel", ClippingLevel);
}

}  // namespace sondrix
