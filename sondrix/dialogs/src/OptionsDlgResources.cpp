/*
 * Describes the options sheet, its five pages and the view colors dialog as in-memory templates
 * and registers them under their dialog ids. Each builder function returns one template, and
 * RegisterOptionsDlgResources adds them to the shared resource table together with three strings.
 * The control ids come from the page classes, so a template and the class that handles it must
 * change together. Positions and sizes are in dialog units, which scale with the font.
 */
#include "sondrix/OptionsDlgResources.h"

#include "sondrix/OptionsPages.h"
#include "sondrix/Resources.h"
#include "sondrix/ViewColorsDlg.h"

#include "ui/resources.h"

#include <mutex>

namespace sondrix {

namespace {

using K = DlgItemKind;

// The size shared by the five pages. The sheet derives its own size from these two values, so a
// larger page also enlarges the sheet and moves its buttons.
constexpr int kPageWidth = 262;
constexpr int kPageHeight = 190;

// WS_CHILD with no caption or title lets the page sit inside the sheet as a plain area instead of
// a window of its own.
DialogTemplate Page(std::vector<DlgItem> items) {
  return {"", kPageWidth, kPageHeight, WS_CHILD, 0, std::move(items)};
}

// With pages of 262 by 190, the sheet is 282 by 240 and the tab control 272 by 212 at (5, 5).
// COptionsDlg puts a page at (10, 24), so it ends at (272, 214), inside the tab control's edge at
// (277, 217). The buttons start at 222, below that edge, and end at 236.
DialogTemplate SheetTemplate() {
  return {"Options",
          kPageWidth + 20,
          kPageHeight + 50,
          WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
          0,
          {
              {K::Tab, IDC_OPTIONS_TABS, "", 5, 5, kPageWidth + 10, kPageHeight + 22},
              {K::Button, IDC_RESET_ALL, "Reset All", 5, kPageHeight + 32, 50, 14},
              {K::Button, IDOK, "OK", kPageWidth - 95, kPageHeight + 32, 50, 14, BS_DEFPUSHBUTTON},
              {K::Button, IDCANCEL, "Cancel", kPageWidth - 40, kPageHeight + 32, 50, 14},
          }};
}

// Labels and group boxes share IDC_STATIC, since no code has to find them; a control that is read
// or written needs an id of its own.
DialogTemplate ViewPage() {
  using P = COptsViewDlg;
  // ES_NUMBER lets the user type digits only, which rules out a minus sign or a decimal point but
  // sets no upper or lower limit. Range checks therefore belong to the page's data exchange.
  return Page({
      {K::GroupBox, IDC_STATIC, "Zoom step", 7, 7, 120, 48},
      {K::Static, IDC_STATIC, "Horizontal (%):", 14, 21, 60, 8},
      {K::Edit, P::IDC_ZOOM_STEP_HORZ, "", 80, 19, 40, 13, ES_NUMBER},
      {K::Static, IDC_STATIC, "Vertical (%):", 14, 37, 60, 8},
      {K::Edit, P::IDC_ZOOM_STEP_VERT, "", 80, 35, 40, 13, ES_NUMBER},
      {K::Static, IDC_STATIC, "Max density:", 136, 21, 56, 8},
      {K::Edit, P::IDC_MAX_DENSITY, "", 196, 19, 58, 13, ES_NUMBER},
      {K::Button, P::IDC_VIEW_COLORS, "Colors...", 136, 37, 60, 14},
      {K::CheckBox, P::IDC_TIME_IN_FRAMES, "Show time in sample frames", 7, 64, 240, 10},
      {K::CheckBox, P::IDC_VERT_SYNC_CHANS, "Vertically sync channels", 7, 79, 240, 10},
      {K::CheckBox, P::IDC_VERT_ZOOM_CURSOR, "Vertical zoom at cursor", 7, 94, 240, 10},
      {K::CheckBox, P::IDC_SHOW_INTERPOLATION, "Highlight interpolation", 7, 109, 240, 10},
      {K::CheckBox, P::IDC_CHECK_FOR_UPDATES, "Automatically check for updates", 7, 124, 240, 10},
      {K::CheckBox, P::IDC_SHOW_CHANNEL_NAMES, "Show channel names", 7, 139, 240, 10},
  });
}

// WS_GROUP on the first radio button starts the group that the second one joins, so checking
// either clears the other. The second must follow the first directly, without the style, for this
// to hold.
DialogTemplate EditPage() {
  using P = COptsEditDlg;
  // The free space text has its own id and starts empty, unlike the fixed labels, so it can be
  // filled while the page runs.
  return Page({
      {K::GroupBox, IDC_STATIC, "Undo", 7, 7, 248, 32},
      {K::Static, IDC_STATIC, "Levels:", 14, 21, 34, 8},
      {K::Edit, P::IDC_UNDO_LEVELS, "", 50, 19, 40, 13, ES_NUMBER},
      {K::CheckBox, P::IDC_UNDO_UNLIMITED, "Unlimited", 100, 21, 80, 10},
      {K::GroupBox, IDC_STATIC, "Temporary files", 7, 46, 248, 96},
      {K::RadioButton, P::IDC_TEMP_SYSTEM, "System default", 14, 59, 120, 10, WS_GROUP},
      {K::RadioButton, P::IDC_TEMP_CUSTOM, "Custom folder:", 14, 73, 120, 10},
      {K::Edit, P::IDC_TEMP_FOLDER, "", 14, 87, 178, 13, ES_AUTOHSCROLL},
      {K::Button, P::IDC_TEMP_BROWSE, "Browse...", 198, 86, 50, 14},
      {K::Static, IDC_STATIC, "Free space:", 14, 108, 50, 8},
      {K::Static, P::IDC_TEMP_FREE_SPACE, "", 66, 108, 182, 8},
      {K::Static, IDC_STATIC, "Disk threshold (MB):", 14, 124, 76, 8},
      {K::Edit, P::IDC_DISK_THRESHOLD, "", 92, 122, 50, 13, ES_NUMBER},
  });
}

// Holds the playback, recording, import and encoding settings in one column, with the group boxes
// ending at 255 to leave a margin of 7 on a page 262 wide.
DialogTemplate AudioPage() {
  using P = COptsAudioDlg;
  // For a combo box the height covers the opened list as well as the closed field, which is why
  // values such as 100 overlap the rows beneath without hiding them. The VBR quality edit lacks
  // ES_NUMBER, so it takes more than digits, and it shares a row with its slider: the slider ends
  // at 216 and the edit starts at 220.
  return Page({
      {K::GroupBox, IDC_STATIC, "Playback", 7, 7, 248, 46},
      {K::Static, IDC_STATIC, "Device:", 14, 21, 40, 8},
      {K::ComboBox, P::IDC_PLAY_DEVICE, "", 72, 19, 176, 100, CBS_DROPDOWNLIST},
      {K::Static, IDC_STATIC, "Buffer size (ms):", 14, 37, 56, 8},
      {K::Edit, P::IDC_PLAY_BUFFER, "", 72, 35, 40, 13, ES_NUMBER},
      {K::GroupBox, IDC_STATIC, "Recording", 7, 58, 248, 46},
      {K::Static, IDC_STATIC, "Device:", 14, 72, 40, 8},
      {K::ComboBox, P::IDC_RECORD_DEVICE, "", 72, 70, 176, 100, CBS_DROPDOWNLIST},
      {K::Static, IDC_STATIC, "Buffer size (ms):", 14, 88, 56, 8},
      {K::Edit, P::IDC_RECORD_BUFFER, "", 72, 86, 40, 13, ES_NUMBER},
      {K::Static, IDC_STATIC, "MP3 import quality:", 7, 113, 90, 8},
      {K::ComboBox, P::IDC_MP3_IMPORT_QUALITY, "", 100, 111, 60, 60, CBS_DROPDOWNLIST},
      {K::Static, IDC_STATIC, "AAC/MP4 import quality:", 7, 130, 90, 8},
      {K::ComboBox, P::IDC_MP4_IMPORT_QUALITY, "", 100, 128, 60, 60, CBS_DROPDOWNLIST},
      {K::CheckBox, P::IDC_MP4_DOWNMIX, "Downmix to stereo", 168, 130, 86, 10},
      {K::Static, IDC_STATIC, "VBR encoding quality:", 7, 149, 90, 8},
      {K::Slider, P::IDC_VBR_QUALITY_SLIDER, "", 98, 145, 118, 16},
      {K::Edit, P::IDC_VBR_QUALITY_EDIT, "", 220, 147, 34, 13},
      {K::Static, IDC_STATIC, "Meter clip threshold (samples):", 7, 170, 112, 8},
      {K::Edit, P::IDC_METER_CLIP_THRESHOLD, "", 122, 168, 60, 13, ES_NUMBER},
  });
}

// The order of the items matters here as well as their positions, because the spin control finds
// its partner by order.
DialogTemplate RtsaPage() {
  using P = COptsRTSADlg;
  // CBS_SORT puts the window functions in alphabetical order, so a position in that list need not
  // match the order in which names were added; the other lists are unsorted and keep it.
  // UDS_AUTOBUDDY ties the spin control to the control just before it, so it must stay right after
  // the averaging edit. UDS_SETBUDDYINT then writes the spin position into that edit. The two
  // color buttons have no caption text.
  return Page({
      {K::Static, IDC_STATIC, "Window function:", 7, 9, 70, 8},
      {K::ComboBox, P::IDC_WINDOW_FUNCTION, "", 80, 7, 90, 100, CBS_DROPDOWNLIST | CBS_SORT},
      {K::Static, IDC_STATIC, "Window size:", 7, 27, 70, 8},
      {K::ComboBox, P::IDC_WINDOW_SIZE, "", 80, 25, 90, 100, CBS_DROPDOWNLIST},
      {K::Static, IDC_STATIC, "Averaging:", 7, 45, 70, 8},
      {K::Edit, P::IDC_AVERAGING, "", 80, 43, 40, 13, ES_NUMBER},
      {K::Spin, P::IDC_AVERAGING_SPIN, "", 120, 43, 10, 13,
       UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT},
      {K::Static, IDC_STATIC, "Plot style:", 7, 63, 70, 8},
      {K::ComboBox, P::IDC_PLOT_STYLE, "", 80, 61, 90, 60, CBS_DROPDOWNLIST},
      {K::Static, IDC_STATIC, "Frequency axis:", 7, 81, 70, 8},
      {K::ComboBox, P::IDC_FREQ_AXIS, "", 80, 79, 90, 60, CBS_DROPDOWNLIST},
      {K::Static, IDC_STATIC, "Channel mode:", 7, 99, 70, 8},
      {K::ComboBox, P::IDC_CHANNEL_MODE, "", 80, 97, 90, 60, CBS_DROPDOWNLIST},
      {K::Static, IDC_STATIC, "Show peaks:", 7, 117, 70, 8},
      {K::ComboBox, P::IDC_SHOW_PEAKS, "", 80, 115, 90, 60, CBS_DROPDOWNLIST},
      {K::Static, IDC_STATIC, "Peak hold (ms):", 7, 135, 70, 8},
      {K::Edit, P::IDC_PEAK_HOLD, "", 80, 133, 50, 13, ES_NUMBER},
      {K::Static, IDC_STATIC, "Peak decay (dB/s):", 7, 153, 70, 8},
      {K::Edit, P::IDC_PEAK_DECAY, "", 80, 151, 50, 13, ES_NUMBER},
      {K::GroupBox, IDC_STATIC, "Colors", 180, 7, 75, 68},
      {K::Static, IDC_STATIC, "Background:", 187, 21, 62, 8},
      {K::Button, P::IDC_PLOT_BKGND_COLOR, "", 187, 31, 40, 14},
      {K::Static, IDC_STATIC, "Grid:", 187, 49, 62, 8},
      {K::Button, P::IDC_PLOT_GRID_COLOR, "", 187, 57, 40, 14},
  });
}

// The three activation buttons form one group, opened by WS_GROUP on the first. The hot key field
// is a custom control, so its window class has to be supplied by the page code rather than by a
// standard control type.
DialogTemplate RecordPage() {
  using P = COptsRecordDlg;
  // The sample rate uses CBS_DROPDOWN, so a rate outside the list can be typed, while the sample
  // size with CBS_DROPDOWNLIST accepts listed entries only. The level and duration edits leave out
  // ES_NUMBER, because levels in dB can be negative and durations can have fractions. The last
  // group box ends at 184, within the page height of 190.
  return Page({
      {K::GroupBox, IDC_STATIC, "Activation", 7, 7, 112, 50},
      {K::RadioButton, P::IDC_ACT_PROMPT, "Prompt", 14, 19, 98, 10, WS_GROUP},
      {K::RadioButton, P::IDC_ACT_ONE_TOUCH, "One touch", 14, 31, 98, 10},
      {K::RadioButton, P::IDC_ACT_SOUND, "Sound", 14, 43, 98, 10},
      {K::GroupBox, IDC_STATIC, "Format", 125, 7, 130, 64},
      {K::Static, IDC_STATIC, "Channels:", 132, 21, 56, 8},
      {K::Edit, P::IDC_CHANNELS, "", 192, 19, 56, 13, ES_NUMBER},
      {K::Static, IDC_STATIC, "Sample rate:", 132, 37, 56, 8},
      {K::ComboBox, P::IDC_SAMPLE_RATE, "", 192, 35, 56, 80, CBS_DROPDOWN},
      {K::Static, IDC_STATIC, "Sample size:", 132, 53, 56, 8},
      {K::ComboBox, P::IDC_SAMPLE_SIZE, "", 192, 51, 56, 80, CBS_DROPDOWNLIST},
      {K::GroupBox, IDC_STATIC, "Hot keys", 7, 62, 112, 50},
      {K::ComboBox, P::IDC_HOT_KEY_SELECT, "", 14, 74, 98, 60, CBS_DROPDOWNLIST},
      {K::Custom, P::IDC_HOT_KEY, "", 14, 92, 98, 13},
      {K::Static, IDC_STATIC, "Output folder:", 125, 80, 80, 8},
      {K::Edit, P::IDC_OUTPUT_FOLDER, "", 125, 90, 130, 13, ES_AUTOHSCROLL},
      {K::Button, P::IDC_OUTPUT_BROWSE, "Browse...", 205, 106, 50, 14},
      {K::GroupBox, IDC_STATIC, "Sound activation", 7, 124, 248, 60},
      {K::Static, IDC_STATIC, "Start level (dB):", 14, 138, 68, 8},
      {K::Edit, P::IDC_START_LEVEL, "", 84, 136, 40, 13},
      {K::Static, IDC_STATIC, "Start duration (secs):", 132, 138, 76, 8},
      {K::Edit, P::IDC_START_DURATION, "", 210, 136, 40, 13},
      {K::Static, IDC_STATIC, "Stop level (dB):", 14, 158, 68, 8},
      {K::Edit, P::IDC_STOP_LEVEL, "", 84, 156, 40, 13},
      {K::Static, IDC_STATIC, "Stop duration (secs):", 132, 158, 76, 8},
      {K::Edit, P::IDC_STOP_DURATION, "", 210, 156, 40, 13},
  });
}

// Lays the color buttons out as a grid, with columns at 70, 118 and 166 and rows at 25, 43 and 61.
// A new column needs a step of 48 and a new row a step of 18.
DialogTemplate ViewColorsTemplate() {
  using D = CViewColorsDlg;
  // The interpolation row has a button in the first column only. The Cancel button ends at 213 and
  // 99, which leaves a margin of 7 on the right and at the bottom of the 220 by 106 area.
  return {"View Colors",
          220,
          106,
          WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
          0,
          {
              {K::Static, IDC_STATIC, "Normal:", 70, 7, 44, 8},
              {K::Static, IDC_STATIC, "Selected:", 118, 7, 44, 8},
              {K::Static, IDC_STATIC, "Excluded channel:", 166, 7, 50, 16},
              {K::Static, IDC_STATIC, "Background:", 7, 28, 58, 8},
              {K::Button, D::IDC_CLR_BKGND, "", 70, 25, 40, 14},
              {K::Button, D::IDC_CLR_SEL_BKGND, "", 118, 25, 40, 14},
              {K::Button, D::IDC_CLR_EXCLUDED_BKGND, "", 166, 25, 40, 14},
              {K::Static, IDC_STATIC, "Data:", 7, 46, 58, 8},
              {K::Button, D::IDC_CLR_WAVE, "", 70, 43, 40, 14},
              {K::Button, D::IDC_CLR_SEL_WAVE, "", 118, 43, 40, 14},
              {K::Button, D::IDC_CLR_EXCLUDED_WAVE, "", 166, 43, 40, 14},
              {K::Static, IDC_STATIC, "Interpolation:", 7, 64, 58, 8},
              {K::Button, D::IDC_CLR_INTERPOLATION, "", 70, 61, 40, 14},
              {K::Button, IDOK, "OK", 109, 85, 50, 14, BS_DEFPUSHBUTTON},
              {K::Button, IDCANCEL, "Cancel", 163, 85, 50, 14},
          }};
}

}  // namespace

// The options sheet calls this from its constructor, so it may run many times, but the templates
// are added once. A second thread that arrives during the first call waits until the table is
// filled, and if the first call throws, the next one tries again.
void RegisterOptionsDlgResources() {
  RegisterResources();
  static std::once_flag once;
  std::call_once(once, [] {
    ui::Resources& r = ui::GetResources();
    // The id given here must be the one the dialog class asks for, either in its constructor or
    // through GetTemplateId; otherwise the window would be built from another template or from
    // none.
    r.AddDialog(IDD_OPTIONS_SHEET, SheetTemplate());
    r.AddDialog(IDD_OPTS_VIEW, ViewPage());
    r.AddDialog(IDD_OPTS_EDIT, EditPage());
    r.AddDialog(IDD_OPTS_AUDIO, AudioPage());
    r.AddDialog(IDD_OPTS_RTSA, RtsaPage());
    r.AddDialog(IDD_OPTS_RECORD, RecordPage());
    r.AddDialog(IDD_VIEW_COLORS, ViewColorsTemplate());
    // This is the question that COptionsDlg::OnResetAll loads by id, so it has to be registered
    // before that command can run.
    r.AddString(IDS_RESET_ALL_QUERY, "Restore all options to default settings?");
    r.AddString(IDS_RECORD_FOLDER_TITLE, "Select folder for recordings.");
    r.AddString(IDS_TEMP_FOLDER_TITLE, "Select folder for temporary files.");
  });
}

}  // namespace sondrix
