// Every user option of the wave editor. The main frame owns the live set, filled from the
// profile at start and written back at exit; a second, constant set holds the factory defaults.
#pragma once

#include "ui/types.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {
class ProfileStore;
}

namespace sondrix {

// The real-time spectrum analyser's options (section "Settings\RTSA").
struct RTSA_OPTIONS {
  int WindowFunction;  // 0 Rectangular, 1 Bartlett, 2 Welch, 3 Hann, 4 Hamming, 5 Blackman,
                       // 6 Blackman Harris
  int WindowSize;      // FFT window in samples, a power of two from 128 to 16384
  int Averaging;       // averaging depth, 0 to 16
  int PlotStyle;       // 0 Line, 1 Area, 2 Outlined Area
  int FreqAxis;        // 0 Linear, 1 Log
  int ChannelMode;     // 0 Combine, 1 Separate
  int ShowPeaks;       // 0 Off, 1 Lines, 2 Dots
  int PeakHoldTime;    // ms
  int PeakDecay;       // dB per second
  COLORREF PlotBkgndColor;
  COLORREF PlotGridColor;
};

// The recording options (section "Settings\Record").
struct RECORD_OPTIONS {
  enum { ACT_PROMPT, ACT_ONE_TOUCH, ACT_SOUND, ACTIVATIONS };
  enum { HK_START, HK_STOP, HOT_KEYS };
  int Activation;  // ACT_*
  int Channels;
  int SampleRate;       // Hz
  int SampleSize;       // bits: 8, 16, 24 or 32
  float StartLevel;     // dB
  float StartDuration;  // seconds
  float StopLevel;      // dB
  float StopDuration;   // seconds
  // (modifiers << 16) | key code; modifiers MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4; 0 = none.
  DWORD HotKeys[HOT_KEYS];
};

// The options of fixed size, copied between sets as one block: the field order and widths are
// fixed (57 32-bit words; four bools share a word).
struct OPTIONS_INFO {
  enum { VIEW_COLORS = 7, CUSTOM_COLORS = 16 };
  // View palette entries.
  enum {
    CLR_BKGND,
    CLR_WAVE,
    CLR_SEL_BKGND,
    CLR_SEL_WAVE,
    CLR_INTERPOLATION,
    CLR_EXCLUDED_BKGND,
    CLR_EXCLUDED_WAVE,
  };
  int ZoomStepHorz;  // percent
  int ZoomStepVert;  // percent
  bool TimeInFrames;
  bool VertSyncChans;
  bool VertZoomCursor;
  bool ShowInterpolation;
  bool CheckForUpdates;
  bool ShowChannelNames;
  bool CustomTempFolder;
  bool MP4Downmix;
  int UndoLevels;        // negative: unlimited
  int PlayBufferSize;    // ms
  int RecordBufferSize;  // ms
  int DiskThreshold;     // MiB
  int MaxDensity;
  int MP3ImportQuality;    // 0 16-bit, 1 24-bit
  int VBREncodingQuality;  // percent
  int MP4ImportQuality;    // 0 16-bit, 1 24-bit, 2 32-bit
  int MeterClipThreshold;
  COLORREF ViewPalette[VIEW_COLORS];
  COLORREF CustomColors[CUSTOM_COLORS];
  RTSA_OPTIONS RTSA;
  RECORD_OPTIONS Record;
};
static_assert(sizeof(OPTIONS_INFO) == 57 * 4, "OPTIONS_INFO is copied as 57 words");

class COptionsInfo : public OPTIONS_INFO {
 public:
  // The sound devices that exist now (device ids; the empty id is the system's default device).
  // An empty list (also after a failed enumeration) lets every stored device fall back to the
  // default. `capture` selects recording devices.
  using DeviceLister = std::function<std::vector<std::string>(bool capture)>;

  // All words zero, no devices, empty folders.
  COptionsInfo();
  // The record; no devices, empty folders (builds the default set).
  explicit COptionsInfo(const OPTIONS_INFO& info);
  COptionsInfo(const COptionsInfo&) = default;
  COptionsInfo& operator=(const COptionsInfo&) = default;
  bool operator==(const COptionsInfo& other) const;

  // The factory defaults.
  static const COptionsInfo& Defaults();

  // Reads every option from the profile, each missing value leaving the current one. Values are
  // then pulled into the ranges the options sheet accepts (a hand-edited WindowSize 0 or
  // MaxDensity 0 must not divide by zero later), and stored devices that `devices` does not
  // list fall back to the default device.
  void Load(const ui::ProfileStore& store, const DeviceLister& devices);
  // On the running application's settings file.
  void Load(const DeviceLister& devices);
  // Writes every option.
  void Store(ui::ProfileStore& store) const;
  void Store() const;

  // Pulls every value into the range the options sheet accepts.
  void Clamp();

  // The custom temporary folder (absolute; a relative one lies in the user's application-data
  // folder) while CustomTempFolder is on, else the empty text.
  std::string GetTempFolderPath() const;

  std::string PlayDevice;    // device id; empty: the system's default device
  std::string RecordDevice;  // device id; empty: the system's default device
  std::string TempFolderPath;
  std::string FolderPath;  // output folder of recordings
};

// Profile sections of the options.
extern const char kSettingsSection[];  // "Settings"
extern const char kRtsaSection[];      // "Settings\RTSA"
extern const char kRecordSection[];    // "Settings\Record"

}  // namespace sondrix
