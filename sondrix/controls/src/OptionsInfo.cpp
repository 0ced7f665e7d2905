/*
 * Loads, checks and stores the program's options in three sections of its settings. Loading and
 * storing run through one shared list of keys, with a Reader or a Writer passed in for each
 * section. An entry that is absent leaves the member as it was, so the object should hold usable
 * values, such as those of Defaults, before Load is called. After reading, numbers are forced into
 * their ranges, and device names that are no longer present are cleared.
 */
#include "sondrix/OptionsInfo.h"

#include "sondrix/AppHelpers.h"
#include "sondrix/Persist.h"

#include "ui/app.h"
#include "ui/profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sondrix {

// The profile keeps sub-keys as groups of the settings file, separated by '/'.
const char kSettingsSection[] = "Settings";
const char kRtsaSection[] = "Settings/RTSA";
const char kRecordSection[] = "Settings/Record";

namespace {

// The values are matched to the members by position, so their order must follow the declaration of
// OPTIONS_INFO. A member inserted there needs its value at the same place here. The string options
// are not part of this structure and start out empty.
constexpr OPTIONS_INFO kDefaultInfo = {
    200,    // ZoomStepHorz
    200,    // ZoomStepVert
    false,  // TimeInFrames
    true,   // VertSyncChans
    true,   // VertZoomCursor
    false,  // ShowInterpolation
    true,   // CheckForUpdates
    false,  // ShowChannelNames
    false,  // CustomTempFolder
    false,  // MP4Downmix
    -1,     // UndoLevels
    100,    // PlayBufferSize
    1000,   // RecordBufferSize
    0,      // DiskThreshold
    300,    // MaxDensity
    0,      // MP3ImportQuality
    40,     // VBREncodingQuality
    0,      // MP4ImportQuality
    3,      // MeterClipThreshold
    {0xFFFFFF, 0x000000, 0xC4C4C4, 0x3C3C3C, 0x00FF00, 0xFFFFFF, 0xC4C4C4},
    {0xFFFFFF, 0x000000, 0xC4C4C4, 0x3C3C3C, 0x00FF00, 0xFFFFFF, 0xC4C4C4, 0, 0, 0, 0, 0, 0, 0, 0,
     0},
    {3, 4096, 0, 0, 1, 1, 0, 500, 20, 0xFFFFFF, 0xC0C0C0},
    {RECORD_OPTIONS::ACT_PROMPT, 1, 16000, 16, -12.0f, 0.0f, -36.0f, 1.0f, {0, 0}},
};

ui::ProfileStore* AppProfile() {
  // Without an application object there is no profile, and the Load and Store that use it then do
  // nothing.
  CWinApp* app = AfxGetApp();
  return app ? &app->Profile() : nullptr;
}

// Profile access with the member's current value as the default.
class Reader {
 public:
  Reader(const ui::ProfileStore& store, const char* section) : m_store(store), m_section(section) {}
  void Int(const char* entry, int& value) const {
    value = static_cast<int>(m_store.ReadInt(m_section, entry).value_or(value));
  }
  void Color(const char* entry, COLORREF& value) const {
    value = static_cast<COLORREF>(m_store.ReadInt(m_section, entry).value_or(value));
  }
  void Bool(const char* entry, bool& value) const {
    // A stored number other than 0 reads as true.
    value = m_store.ReadInt(m_section, entry).value_or(value) != 0;
  }
  void String(const char* entry, std::string& value) const {
    value = m_store.ReadString(m_section, entry).value_or(value);
  }
  void Float(const char* entry, float& value) const {
    value = CPersist::GetFloat(m_store, m_section, entry, value);
  }
  // Taking the array by reference keeps its length in the type, so sizeof gives the bytes of the
  // whole array and not of a pointer.
  template <class T, size_t N>
  void Binary(const char* entry, T (&value)[N]) const {
    UINT size = sizeof value;
    CPersist::GetBinary(m_store, m_section, entry, value, size);
  }

 private:
  // The store is held by reference, so it must outlive this object; the section name is copied.
  const ui::ProfileStore& m_store;
  std::string m_section;
};

class Writer {
 public:
  Writer(ui::ProfileStore& store, const char* section) : m_store(store), m_section(section) {}
  void Int(const char* entry, long value) { m_store.WriteInt(m_section, entry, value); }
  void Color(const char* entry, COLORREF value) { Int(entry, static_cast<long>(value)); }
  void Bool(const char* entry, bool value) { Int(entry, value ? 1 : 0); }
  void String(const char* entry, const std::string& value) {
    m_store.WriteString(m_section, entry, value);
  }
  void Float(const char* entry, float value) {
    CPersist::WriteFloat(m_store, m_section, entry, value);
  }
  template <class T, size_t N>
  void Binary(const char* entry, const T (&value)[N]) {
    CPersist::WriteBinary(m_store, m_section, entry, value, sizeof value);
  }

 private:
  ui::ProfileStore& m_store;
  std::string m_section;
};

void ClampInt(int& value, int lo, int hi) {
  value = std::clamp(value, lo, hi);
}

void ClampFloat(float& value, float lo, float hi, float def) {
  // NaN is tested first because its comparisons are false, and clamp would let it through
  // unchanged.
  value = std::isnan(value) ? def : std::clamp(value, lo, hi);
}

// The nearest power of two in the range, rounding down between two of them.
int PowerOfTwoIn(int value, int lo, int hi) {
  value = std::clamp(value, lo, hi);
  // Doubling starts from lo, so lo must itself be a power of two and above 0, or the loop would
  // never end or would miss the powers. In the range 128 to 16384, 5000 stops at 4096, since 8192
  // is larger.
  int p = lo;
  while (p * 2 <= value) p *= 2;
  return p;
}

// An empty name is left alone. An empty list of devices clears whatever name was stored.
void ForgetMissing(std::string& device, const std::vector<std::string>& present) {
  if (!device.empty() && std::find(present.begin(), present.end(), device) == present.end())
    device.clear();
}

// Every stored option, once: Load reads and Store writes these keys, so a key added here is both
// read and written. `Io` is the Reader or the Writer of each section, `Options` the options
// (const when writing).
template <class Io, class Options>
void ExchangeKeys(Options& o, Io&& settings, Io&& rtsa, Io&& record) {
  // The names in quotes are the keys in the settings file: renaming one makes values saved under
  // the old name unreadable. A new number also needs a default in kDefaultInfo and, if it has
  // limits, a line in Clamp.
  settings.Int("ZoomStepHorz", o.ZoomStepHorz);
  settings.Int("ZoomStepVert", o.ZoomStepVert);
  settings.Bool("TimeInFrames", o.TimeInFrames);
  settings.Bool("VertSyncChans", o.VertSyncChans);
  settings.Bool("VertZoomCursor", o.VertZoomCursor);
  settings.Bool("ShowInterpolation", o.ShowInterpolation);
  settings.Bool("CheckForUpdates", o.CheckForUpdates);
  settings.Bool("ShowChannelNames", o.ShowChannelNames);
  settings.Int("MaxDensity", o.MaxDensity);
  settings.Binary("ViewPalette", o.ViewPalette);
  settings.Binary("CustomColors", o.CustomColors);
  settings.Int("UndoLevels", o.UndoLevels);
  settings.Int("DiskThreshold", o.DiskThreshold);
  settings.Bool("CustomTempFolder", o.CustomTempFolder);
  settings.String("TempFolderPath", o.TempFolderPath);
  settings.String("PlayDevice", o.PlayDevice);
  settings.Int("PlayBufferSize", o.PlayBufferSize);
  settings.String("RecordDevice", o.RecordDevice);
  settings.Int("RecordBufferSize", o.RecordBufferSize);
  settings.Int("MP3ImportQuality", o.MP3ImportQuality);
  settings.Int("VBREncodingQuality", o.VBREncodingQuality);
  settings.Int("MP4ImportQuality", o.MP4ImportQuality);
  settings.Bool("MP4Downmix", o.MP4Downmix);
  settings.Int("MeterClipThreshold", o.MeterClipThreshold);

  rtsa.Int("WindowFunction", o.RTSA.WindowFunction);
  rtsa.Int("WindowSize", o.RTSA.WindowSize);
  rtsa.Int("PlotStyle", o.RTSA.PlotStyle);
  rtsa.Int("FreqAxis", o.RTSA.FreqAxis);
  rtsa.Int("ChannelMode", o.RTSA.ChannelMode);
  rtsa.Int("Averaging", o.RTSA.Averaging);
  rtsa.Color("PlotBkgndColor", o.RTSA.PlotBkgndColor);
  rtsa.Color("PlotGridColor", o.RTSA.PlotGridColor);
  rtsa.Int("ShowPeaks", o.RTSA.ShowPeaks);
  rtsa.Int("PeakHoldTime", o.RTSA.PeakHoldTime);
  rtsa.Int("PeakDecay", o.RTSA.PeakDecay);

  record.Int("Activation", o.Record.Activation);
  record.Int("Channels", o.Record.Channels);
  record.Int("SampleRate", o.Record.SampleRate);
  record.Int("SampleSize", o.Record.SampleSize);
  record.Float("StartLevel", o.Record.StartLevel);
  record.Float("StartDuration", o.Record.StartDuration);
  record.Float("StopLevel", o.Record.StopLevel);
  record.Float("StopDuration", o.Record.StopDuration);
  // Kept in the recording section, although the member belongs to the options object itself and
  // not to Record.
  record.String("FolderPath", o.FolderPath);
  record.Binary("HotKeys", o.Record.HotKeys);
}

}  // namespace

COptionsInfo::COptionsInfo() {
  // Zeroes the plain base structure alone; the cast keeps the strings of the derived class out of
  // it. The result is zeros, not the default settings, which come from Defaults. OPTIONS_INFO must
  // stay free of members with constructors, such as strings, or this would destroy their state.
  std::memset(static_cast<OPTIONS_INFO*>(this), 0, sizeof(OPTIONS_INFO));
}

COptionsInfo::COptionsInfo(const OPTIONS_INFO& info) : OPTIONS_INFO(info) {}

// The base structure is compared byte by byte and the strings by content. Floats count by their
// bits, so 0.0 and -0.0 differ. A new string option must be added to this test by hand.
bool COptionsInfo::operator==(const COptionsInfo& other) const {
  return std::memcmp(static_cast<const OPTIONS_INFO*>(this),
                     static_cast<const OPTIONS_INFO*>(&other), sizeof(OPTIONS_INFO)) == 0 &&
         PlayDevice == other.PlayDevice && RecordDevice == other.RecordDevice &&
         TempFolderPath == other.TempFolderPath && FolderPath == other.FolderPath;
}

const COptionsInfo& COptionsInfo::Defaults() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const COptionsInfo defaults(kDefaultInfo);
  return defaults;
}

void COptionsInfo::Load(const DeviceLister& devices) {
  if (ui::ProfileStore* store = AppProfile()) Load(*store, devices);
}

void COptionsInfo::Store() const {
  if (ui::ProfileStore* store = AppProfile()) Store(*store);
}

void COptionsInfo::Load(const ui::ProfileStore& store, const DeviceLister& devices) {
  ExchangeKeys(*this, Reader(store, kSettingsSection), Reader(store, kRtsaSection),
               Reader(store, kRecordSection));
  // Stored settings can hold values outside the ranges the program works with, so they are
  // corrected right after reading.
  Clamp();

  // The lister is called with false for playback devices and true for recording ones. Without a
  // lister both lists are empty, and the two stored names are cleared.
  const std::vector<std::string> play = devices ? devices(false) : std::vector<std::string>();
  const std::vector<std::string> record = devices ? devices(true) : std::vector<std::string>();
  ForgetMissing(PlayDevice, play);
  ForgetMissing(RecordDevice, record);
}

// Writes the members as they stand; the ranges are applied when loading.
void COptionsInfo::Store(ui::ProfileStore& store) const {
  ExchangeKeys(*this, Writer(store, kSettingsSection), Writer(store, kRtsaSection),
               Writer(store, kRecordSection));
}

// Numbers outside their range move to the nearest limit. Where a nearest value would make no
// sense, as for the sample size, the default is taken instead.
void COptionsInfo::Clamp() {
  const OPTIONS_INFO& def = kDefaultInfo;
  ClampInt(ZoomStepHorz, 101, 1000);
  ClampInt(ZoomStepVert, 101, 1000);
  ClampInt(MaxDensity, 100, 10000);
  // Negative counts are folded into the single value -1, so -7 becomes -1; 0 and above stay as
  // they are.
  if (UndoLevels < 0) UndoLevels = -1;
  ClampInt(DiskThreshold, 0, 32767);
  ClampInt(PlayBufferSize, 1, 32767);
  ClampInt(RecordBufferSize, 1, 32767);
  ClampInt(MP3ImportQuality, 0, 1);
  ClampInt(VBREncodingQuality, 0, 100);
  ClampInt(MP4ImportQuality, 0, 2);
  // The upper limit is the largest int, so only the lower one has an effect.
  ClampInt(MeterClipThreshold, 1, 2147483647);

  ClampInt(RTSA.WindowFunction, 0, 6);
  // Other sizes are rounded down to a power of two: 5000 becomes 4096, and 100 is first raised to
  // 128.
  RTSA.WindowSize = PowerOfTwoIn(RTSA.WindowSize, 128, 16384);
  ClampInt(RTSA.Averaging, 0, 16);
  ClampInt(RTSA.PlotStyle, 0, 2);
  ClampInt(RTSA.FreqAxis, 0, 1);
  ClampInt(RTSA.ChannelMode, 0, 1);
  ClampInt(RTSA.ShowPeaks, 0, 2);
  ClampInt(RTSA.PeakHoldTime, 0, 12750);
  ClampInt(RTSA.PeakDecay, 0, 10000);

  // ACTIVATIONS is the number of modes, so the last valid one is one less.
  ClampInt(Record.Activation, 0, RECORD_OPTIONS::ACTIVATIONS - 1);
  ClampInt(Record.Channels, 1, 100);
  if (Record.SampleRate < 1) Record.SampleRate = def.Record.SampleRate;
  // A size such as 20 is not moved to a neighbour but replaced by the default, 16.
  if (Record.SampleSize != 8 && Record.SampleSize != 16 && Record.SampleSize != 24 &&
      Record.SampleSize != 32)
    Record.SampleSize = def.Record.SampleSize;
  // The default is used only when the stored level is NaN; a level of 5 becomes 0 and one of -200
  // becomes -100.
  ClampFloat(Record.StartLevel, -100, 0, def.Record.StartLevel);
  ClampFloat(Record.StartDuration, 0, 3600, def.Record.StartDuration);
  ClampFloat(Record.StopLevel, -100, 0, def.Record.StopLevel);
  ClampFloat(Record.StopDuration, 0, 3600, def.Record.StopDuration);
}

std::string COptionsInfo::GetTempFolderPath() const {
  // An empty result means that no custom folder is in use, even if a path is still stored.
  if (!CustomTempFolder) return {};
  // Works on a copy, because MakeAbsoluteAppDataPath changes its argument and the stored path
  // should stay as the user gave it.
  std::string path = TempFolderPath;
  MakeAbsoluteAppDataPath(path);
  return path;
}

}  // namespace sondrix
