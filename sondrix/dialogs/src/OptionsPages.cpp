/*
 * Implements the pages of an options dialog, which edit one COptionsInfo reached through
 * m_options. When a page opens it fills its fixed lists, then the base OnInitDialog runs the data
 * exchange that binds controls and loads values, and after that the page sets up whatever needs
 * bound controls. Handlers keep dependent controls in step while the user edits. On saving,
 * DoDataExchange validates and stores the plain fields, while OnPageOK collects what the exchange
 * does not carry, such as device ids, colours and hot keys. The device lister is one static object
 * shared by the audio pages.
 */
#include "sondrix/OptionsPages.h"

#include "sondrix/AppHelpers.h"
#include "sondrix/OptionsDlgResources.h"
#include "sondrix/ViewColorsDlg.h"

#include "sondrix/engine/device/DSCapture.h"
#include "sondrix/engine/device/DSPlayer.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"

#include <wx/window.h>

#include <cmath>
#include <initializer_list>

namespace sondrix {

namespace {

// The cast is unchecked, so the id must belong to a combo box. A page without that control gives
// null, which AddItems tests for.
CComboBox* Combo(CWnd* page, int id) {
  return static_cast<CComboBox*>(page->GetDlgItem(id));
}

// Appends the strings in the order given. Where a list is exchanged with DDX_CBIndex that order is
// part of the stored option, so reordering or inserting strings changes what saved values mean.
// Call it before the base OnInitDialog, so that the index being loaded finds its entry.
void AddItems(CWnd* page, int id, std::initializer_list<const char*> items) {
  if (CComboBox* combo = Combo(page, id))
    for (const char* item : items) combo->AddString(item);
}

// DDX_Check works on an int, so the bool goes through a local. On loading, the write back leaves
// the value as it was; on saving, a nonzero check state becomes true.
void CheckBox(CDataExchange* pDX, int id, bool& value) {
  int check = value ? 1 : 0;
  DDX_Check(pDX, id, check);
  value = check != 0;
}

// Held in a function-local static, so it is built on first use and one lister serves every audio
// page. While it is empty, FillDevices falls back to SystemDevices.
COptsAudioDlg::DeviceLister& Lister() {
  static COptsAudioDlg::DeviceLister lister;
  return lister;
}

// Appends to the vector and leaves it untouched on failure. False means that the enumeration
// failed, which differs from true with no devices found.
bool SystemDevices(bool capture, std::vector<DeviceEntry>& devices) {
  engine::CDSPlayer::CDSDeviceInfoArray found;
  const bool listed =
      capture ? engine::CDSCapture::EnumDevices(found) : engine::CDSPlayer::EnumDevices(found);
  if (!listed) return false;
  for (int i = 0; i < found.GetSize(); ++i)
    devices.push_back({found[i].deviceId, found[i].description});
  return true;
}

}  // namespace

// --- COptsPage

BOOL COptsPage::OnInitDialog() {
  // The page shows white over the tabs' page area; controls that paint their own background
  // (the slider) take the page's colour, so it must be the white one.
  if (wxWindow* window = GetWx()) window->SetBackgroundColour(*wxWHITE);
  // The exchange in the base class has to come first: UpdateControls reads the check and radio
  // buttons, which have their loaded state only after it.
  CDialog::OnInitDialog();
  UpdateControls();
  return TRUE;
}

// Acts only while saving, so a bad stored path can still be loaded and shown. An empty answer from
// CheckOptionsFolder means the folder is accepted. Otherwise the edit is named as the failing
// control before the message, and Fail then breaks off the exchange, so fields after the call are
// not stored.
void COptsPage::CheckFolder(CDataExchange* pDX, int id, std::string& path) {
  if (!pDX->m_bSaveAndValidate) return;
  const std::string refusal = CheckOptionsFolder(path);
  if (refusal.empty()) return;
  pDX->PrepareEditCtrl(id);
  AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail();
}

// --- COptsViewDlg

COptsViewDlg::COptsViewDlg(COptionsInfo* options, CWnd* parent)
    : COptsPage(IDD_OPTS_VIEW, options, parent) {
  MapCommand(IDC_VIEW_COLORS, &COptsViewDlg::OnColors);
}

// Values go straight into m_options. Each range check directly follows the transfer of its field,
// because a refusal is reported against the control exchanged last.
void COptsViewDlg::DoDataExchange(CDataExchange* pDX) {
  COptsPage::DoDataExchange(pDX);
  COptionsInfo& o = *m_options;
  DDX_Text(pDX, IDC_ZOOM_STEP_HORZ, o.ZoomStepHorz);
  DDV_MinMaxInt(pDX, o.ZoomStepHorz, 101, 1000);
  DDX_Text(pDX, IDC_ZOOM_STEP_VERT, o.ZoomStepVert);
  DDV_MinMaxInt(pDX, o.ZoomStepVert, 101, 1000);
  CheckBox(pDX, IDC_TIME_IN_FRAMES, o.TimeInFrames);
  CheckBox(pDX, IDC_VERT_SYNC_CHANS, o.VertSyncChans);
  CheckBox(pDX, IDC_VERT_ZOOM_CURSOR, o.VertZoomCursor);
  CheckBox(pDX, IDC_SHOW_INTERPOLATION, o.ShowInterpolation);
  CheckBox(pDX, IDC_CHECK_FOR_UPDATES, o.CheckForUpdates);
  CheckBox(pDX, IDC_SHOW_CHANNEL_NAMES, o.ShowChannelNames);
  DDX_Text(pDX, IDC_MAX_DENSITY, o.MaxDensity);
  DDV_MinMaxInt(pDX, o.MaxDensity, 100, 10000);
}

// The colours dialog gets the same options object as the page, so there is nothing to copy back
// and the result of DoModal is not needed.
void COptsViewDlg::OnColors() {
  CViewColorsDlg dialog(m_options, this);
  dialog.DoModal();
}

// --- COptsEditDlg

COptsEditDlg::COptsEditDlg(COptionsInfo* options, CWnd* parent)
    : COptsPage(IDD_OPTS_EDIT, options, parent) {
  MapCommand(IDC_UNDO_UNLIMITED, &COptsEditDlg::OnUnlimited);
  // Both radio buttons share a handler, which looks up which one is checked instead of relying on
  // the command id.
  MapCommand(IDC_TEMP_SYSTEM, &COptsEditDlg::OnTempRadio);
  MapCommand(IDC_TEMP_CUSTOM, &COptsEditDlg::OnTempRadio);
  MapNotifyCode(IDC_TEMP_FOLDER, EN_KILLFOCUS, &COptsEditDlg::OnTempFolderKillFocus);
  MapCommand(IDC_TEMP_BROWSE, &COptsEditDlg::OnBrowse);
}

BOOL COptsEditDlg::OnInitDialog() {
  // Both members must be set before the base call, because the exchange it runs loads the buttons
  // from them. A negative UndoLevels stands for unlimited: -1 gives a checked box, 0 and above an
  // unchecked one.
  m_unlimitedUndo = m_options->UndoLevels < 0 ? 1 : 0;
  m_tempFolderChoice = m_options->CustomTempFolder ? 1 : 0;
  COptsPage::OnInitDialog();
  ShowFreeSpace();
  return TRUE;
}

void COptsEditDlg::DoDataExchange(CDataExchange* pDX) {
  COptsPage::DoDataExchange(pDX);
  COptionsInfo& o = *m_options;
  DDX_Check(pDX, IDC_UNDO_UNLIMITED, m_unlimitedUndo);
  // The check box is exchanged first because it decides whether the number counts. With unlimited
  // undo the edit is blank, which DDX_Text could not read as a number, so saving skips it and
  // UndoLevels keeps the value it has; loading only blanks the edit.
  if (!m_unlimitedUndo)
    DDX_Text(pDX, IDC_UNDO_LEVELS, o.UndoLevels);
  else if (!pDX->m_bSaveAndValidate)
    SetDlgItemText(IDC_UNDO_LEVELS, "");
  DDX_Text(pDX, IDC_DISK_THRESHOLD, o.DiskThreshold);
  DDV_MinMaxInt(pDX, o.DiskThreshold, 0, 32767);
  // DDX_Radio takes the first button of the group and exchanges an index, here 0 for the system
  // folder and 1 for the custom one. The folder check below relies on the index just read, so a
  // path that is not in use is not checked.
  DDX_Radio(pDX, IDC_TEMP_SYSTEM, m_tempFolderChoice);
  DDX_Text(pDX, IDC_TEMP_FOLDER, o.TempFolderPath);
  if (m_tempFolderChoice == 1) CheckFolder(pDX, IDC_TEMP_FOLDER, o.TempFolderPath);
}

void COptsEditDlg::OnPageOK() {
  m_options->CustomTempFolder = m_tempFolderChoice == 1;
}

// Reads the buttons and not the members, so the result matches the screen even before an exchange
// has run.
void COptsEditDlg::UpdateControls() {
  const bool custom = IsDlgButtonChecked(IDC_TEMP_CUSTOM) != 0;
  if (CWnd* folder = GetDlgItem(IDC_TEMP_FOLDER)) folder->EnableWindow(custom);
  if (CWnd* browse = GetDlgItem(IDC_TEMP_BROWSE)) browse->EnableWindow(custom);
  if (CWnd* levels = GetDlgItem(IDC_UNDO_LEVELS))
    levels->EnableWindow(IsDlgButtonChecked(IDC_UNDO_UNLIMITED) == 0);
}

// A click runs no exchange, so the member, the option and the edit are brought in line by hand.
// The edit shows nothing for unlimited undo, otherwise the count that UndoLevelsAfterUnlimited
// returned.
void COptsEditDlg::OnUnlimited() {
  m_unlimitedUndo = IsDlgButtonChecked(IDC_UNDO_UNLIMITED) != 0 ? 1 : 0;
  m_options->UndoLevels = UndoLevelsAfterUnlimited(m_unlimitedUndo != 0);
  SetDlgItemText(IDC_UNDO_LEVELS,
                 m_unlimitedUndo ? std::string() : std::to_string(m_options->UndoLevels));
  UpdateControls();
}

void COptsEditDlg::OnTempRadio() {
  m_tempFolderChoice = IsDlgButtonChecked(IDC_TEMP_CUSTOM) != 0 ? 1 : 0;
  // The option is written at once, not just on OK, because ShowFreeSpace works out its text from
  // m_options.
  m_options->CustomTempFolder = m_tempFolderChoice == 1;
  UpdateControls();
  ShowFreeSpace();
}

void COptsEditDlg::OnTempFolderKillFocus() {
  // Stored without a check, since leaving the edit is no reason to refuse; the path is checked on
  // saving.
  m_options->TempFolderPath = GetDlgItemText(IDC_TEMP_FOLDER);
  ShowFreeSpace();
}

void COptsEditDlg::OnBrowse() {
  // The string goes in as the folder now in the edit and comes back as the chosen one. If
  // BrowseFolder returns false, the edit and the option stay as they were.
  std::string folder = GetDlgItemText(IDC_TEMP_FOLDER);
  if (!BrowseFolder(IDS_TEMP_FOLDER_TITLE, folder, this)) return;
  SetDlgItemText(IDC_TEMP_FOLDER, folder);
  m_options->TempFolderPath = folder;
  ShowFreeSpace();
}

void COptsEditDlg::ShowFreeSpace() {
  SetDlgItemText(IDC_TEMP_FREE_SPACE, TempFolderFreeSpace(*m_options));
}

// --- COptsAudioDlg

void COptsAudioDlg::SetDeviceLister(DeviceLister lister) {
  // Takes effect when a page next fills its lists; lists already shown do not change. Passing an
  // empty lister brings back the system enumeration.
  Lister() = std::move(lister);
}

COptsAudioDlg::COptsAudioDlg(COptionsInfo* options, CWnd* parent)
    : COptsPage(IDD_OPTS_AUDIO, options, parent) {}

// Fills the combo from choice.entries and not from the raw device list, because OnPageOK uses the
// combo's position as an index into those entries. The two must therefore keep the same order and
// length.
void COptsAudioDlg::FillDevices(CComboBox& combo, DeviceChoice& choice, bool capture,
                                const std::string& id) {
  combo.ResetContent();
  std::vector<DeviceEntry> devices;
  const bool listed = Lister() ? Lister()(capture, devices) : SystemDevices(capture, devices);
  if (!listed) {
    choice = {};  // an enumeration failure leaves the list empty
    return;
  }
  choice = MakeDeviceChoice(devices, id);
  for (const DeviceEntry& entry : choice.entries) combo.AddString(entry.description);
  combo.SetCurSel(choice.selected);
}

// The quality lists are filled through their ids, so they can precede the exchange. The device
// combos, the slider and its edit are members bound by DDX_Control during the base call and can be
// used only after it.
BOOL COptsAudioDlg::OnInitDialog() {
  AddItems(this, IDC_MP3_IMPORT_QUALITY, {"16-bit", "24-bit"});
  AddItems(this, IDC_MP4_IMPORT_QUALITY, {"16-bit", "24-bit", "32-bit"});
  COptsPage::OnInitDialog();
  FillDevices(m_playCombo, m_playDevices, false, m_options->PlayDevice);
  FillDevices(m_recordCombo, m_recordDevices, true, m_options->RecordDevice);
  m_vbrSlider.SetEdit(&m_vbrEdit);
  // The exchange does not carry the encoding quality: it is put in here and read back in OnPageOK.
  m_vbrEdit.SetVal(m_options->VBREncodingQuality);
  return TRUE;
}

void COptsAudioDlg::DoDataExchange(CDataExchange* pDX) {
  COptsPage::DoDataExchange(pDX);
  COptionsInfo& o = *m_options;
  DDX_Control(pDX, IDC_PLAY_DEVICE, m_playCombo);
  DDX_Control(pDX, IDC_RECORD_DEVICE, m_recordCombo);
  DDX_Control(pDX, IDC_VBR_QUALITY_SLIDER, m_vbrSlider);
  DDX_Control(pDX, IDC_VBR_QUALITY_EDIT, m_vbrEdit);
  DDX_Text(pDX, IDC_PLAY_BUFFER, o.PlayBufferSize);
  DDV_MinMaxInt(pDX, o.PlayBufferSize, 1, 32767);
  DDX_Text(pDX, IDC_RECORD_BUFFER, o.RecordBufferSize);
  DDV_MinMaxInt(pDX, o.RecordBufferSize, 1, 32767);
  // What is stored is the list position, not the bit depth: with the list filled above, "24-bit"
  // is 1.
  DDX_CBIndex(pDX, IDC_MP3_IMPORT_QUALITY, o.MP3ImportQuality);
  DDX_CBIndex(pDX, IDC_MP4_IMPORT_QUALITY, o.MP4ImportQuality);
  CheckBox(pDX, IDC_MP4_DOWNMIX, o.MP4Downmix);
  DDX_Text(pDX, IDC_METER_CLIP_THRESHOLD, o.MeterClipThreshold);
  DDV_MinMaxInt(pDX, o.MeterClipThreshold, 1, 2147483647);
}

void COptsAudioDlg::OnPageOK() {
  // No selection gives -1, and then the stored device id stays. That also covers a failed
  // enumeration, where combo and entries are both empty, so a passing device failure does not wipe
  // the user's choice.
  const int play = m_playCombo.GetCurSel();
  if (play >= 0 && play < static_cast<int>(m_playDevices.entries.size()))
    m_options->PlayDevice = m_playDevices.entries[static_cast<size_t>(play)].id;
  const int record = m_recordCombo.GetCurSel();
  if (record >= 0 && record < static_cast<int>(m_recordDevices.entries.size()))
    m_options->RecordDevice = m_recordDevices.entries[static_cast<size_t>(record)].id;
  // The text shown, also when it was typed and the edit still has the focus.
  m_vbrEdit.StrToVal(m_vbrEdit.GetWindowText());
  // Rounds to the nearest whole number where a plain cast would cut off: 74.6 is stored as 75, not
  // 74.
  m_options->VBREncodingQuality = static_cast<int>(std::lround(m_vbrEdit.GetVal()));
}

// --- COptsRTSADlg

COptsRTSADlg::COptsRTSADlg(COptionsInfo* options, CWnd* parent)
    : COptsPage(IDD_OPTS_RTSA, options, parent) {
  MapCommand(IDC_PLOT_BKGND_COLOR, &COptsRTSADlg::OnBkgndColor);
  MapCommand(IDC_PLOT_GRID_COLOR, &COptsRTSADlg::OnGridColor);
}

BOOL COptsRTSADlg::OnInitDialog() {
  AddItems(this, IDC_PLOT_STYLE, {"Line", "Area", "Outlined Area"});
  AddItems(this, IDC_FREQ_AXIS, {"Linear", "Log"});
  AddItems(this, IDC_CHANNEL_MODE, {"Combine", "Separate"});
  AddItems(this, IDC_SHOW_PEAKS, {"Off", "Lines", "Dots"});
  COptsPage::OnInitDialog();
  const RTSA_OPTIONS& rtsa = m_options->RTSA;
  // The item data carries the function's number, so saving does not depend on where the combo
  // placed the entry. For the same reason the current function is selected by its name and not by
  // position.
  for (int i = 0; i < WINDOW_FUNCTIONS; ++i) {
    const int index = m_windowFunction.AddString(GetWindowFunctionName(i));
    m_windowFunction.SetItemData(index, static_cast<UINT_PTR>(i));
  }
  m_windowFunction.SelectString(-1, GetWindowFunctionName(rtsa.WindowFunction));
  for (size_t i = 0; i < kWindowSizes.size(); ++i) {
    const int index = m_windowSize.AddString(std::to_string(kWindowSizes[i]));
    m_windowSize.SetItemData(index, static_cast<UINT_PTR>(kWindowSizes[i]));
    // A stored size that is not in kWindowSizes selects nothing, and OnPageOK then leaves it as it
    // is.
    if (kWindowSizes[i] == rtsa.WindowSize) m_windowSize.SetCurSel(index);
  }
  // The same limits as the range check on the averaging edit in DoDataExchange; change the two
  // together.
  m_averagingSpin.SetRange(0, 16);
  m_averagingSpin.SetPos(rtsa.Averaging);
  m_bkgndColor.SetColor(rtsa.PlotBkgndColor);
  m_gridColor.SetColor(rtsa.PlotGridColor);
  return TRUE;
}

void COptsRTSADlg::DoDataExchange(CDataExchange* pDX) {
  COptsPage::DoDataExchange(pDX);
  RTSA_OPTIONS& r = m_options->RTSA;
  DDX_Control(pDX, IDC_WINDOW_FUNCTION, m_windowFunction);
  DDX_Control(pDX, IDC_WINDOW_SIZE, m_windowSize);
  DDX_Control(pDX, IDC_AVERAGING_SPIN, m_averagingSpin);
  DDX_Control(pDX, IDC_PLOT_BKGND_COLOR, m_bkgndColor);
  DDX_Control(pDX, IDC_PLOT_GRID_COLOR, m_gridColor);
  DDX_Text(pDX, IDC_AVERAGING, r.Averaging);
  DDV_MinMaxInt(pDX, r.Averaging, 0, 16);
  DDX_CBIndex(pDX, IDC_PLOT_STYLE, r.PlotStyle);
  DDX_CBIndex(pDX, IDC_FREQ_AXIS, r.FreqAxis);
  DDX_CBIndex(pDX, IDC_CHANNEL_MODE, r.ChannelMode);
  DDX_CBIndex(pDX, IDC_SHOW_PEAKS, r.ShowPeaks);
  DDX_Text(pDX, IDC_PEAK_HOLD, r.PeakHoldTime);
  DDV_MinMaxInt(pDX, r.PeakHoldTime, 0, 12750);
  DDX_Text(pDX, IDC_PEAK_DECAY, r.PeakDecay);
  DDV_MinMaxInt(pDX, r.PeakDecay, 0, 10000);
}

void COptsRTSADlg::OnPageOK() {
  RTSA_OPTIONS& r = m_options->RTSA;
  // Both lists return the item data and not the position. The test for a selection comes first,
  // since -1 is no valid item to ask for data.
  if (const int function = m_windowFunction.GetCurSel(); function >= 0)
    r.WindowFunction = static_cast<int>(m_windowFunction.GetItemData(function));
  if (const int size = m_windowSize.GetCurSel(); size >= 0)
    r.WindowSize = static_cast<int>(m_windowSize.GetItemData(size));
  r.PlotBkgndColor = m_bkgndColor.GetColor();
  r.PlotGridColor = m_gridColor.GetColor();
}

// The picked colour stays in the button until OnPageOK reads it. The custom colours are handed
// over from m_options directly, and both colour buttons use the same set.
void COptsRTSADlg::OnBkgndColor() {
  m_bkgndColor.EditColor(m_options->CustomColors);
}

void COptsRTSADlg::OnGridColor() {
  m_gridColor.EditColor(m_options->CustomColors);
}

// --- COptsRecordDlg

COptsRecordDlg::COptsRecordDlg(COptionsInfo* options, CWnd* parent)
    : COptsPage(IDD_OPTS_RECORD, options, parent) {
  for (UINT id : {IDC_ACT_PROMPT, IDC_ACT_ONE_TOUCH, IDC_ACT_SOUND})
    MapCommand(id, &COptsRecordDlg::OnActivation);
  MapNotifyCode(IDC_HOT_KEY_SELECT, CBN_SELCHANGE, &COptsRecordDlg::OnHotKeySelect);
  MapCommand(IDC_OUTPUT_BROWSE, &COptsRecordDlg::OnBrowse);
}

BOOL COptsRecordDlg::OnInitDialog() {
  AddItems(this, IDC_SAMPLE_RATE, {"16000"});
  AddItems(this, IDC_SAMPLE_SIZE, {"8", "16", "24", "32"});
  AddItems(this, IDC_HOT_KEY_SELECT, {"Start", "Stop"});
  // Must exist before a selection change can arrive, because OnHotKeySelect uses it without a null
  // test. The keys are edited in this object and reach the options through Store on OK.
  m_hotKeys = std::make_unique<CHotKeyPair>(m_options->Record.HotKeys);
  COptsPage::OnInitDialog();
  m_hotKeySelect.SetCurSel(RECORD_OPTIONS::HK_START);
  // The selector has just been set to the start key, and the key control must show the key that
  // belongs to it.
  m_hotKey.SetHotKey(m_hotKeys->Shown());
  return TRUE;
}

void COptsRecordDlg::DoDataExchange(CDataExchange* pDX) {
  COptsPage::DoDataExchange(pDX);
  RECORD_OPTIONS& r = m_options->Record;
  DDX_Control(pDX, IDC_HOT_KEY_SELECT, m_hotKeySelect);
  DDX_Control(pDX, IDC_HOT_KEY, m_hotKey);
  DDX_Control(pDX, IDC_SAMPLE_RATE, m_sampleRate);
  DDX_Control(pDX, IDC_SAMPLE_SIZE, m_sampleSize);
  // Activation is exchanged as an index into the radio group, so the ACT_ constants have to follow
  // the order of the buttons.
  DDX_Radio(pDX, IDC_ACT_PROMPT, r.Activation);
  // The unsigned range check needs a UINT, so the count goes through a local. On loading, the same
  // number is written back.
  UINT channels = static_cast<UINT>(r.Channels);
  DDX_Text(pDX, IDC_CHANNELS, channels);
  DDV_MinMaxUInt(pDX, channels, 1, 100);
  r.Channels = static_cast<int>(channels);
  // Exchanged as text and not as a list position, so the rate need not be one that the list
  // offers.
  DDX_Text(pDX, IDC_SAMPLE_RATE, r.SampleRate);
  DDV_MinMaxInt(pDX, r.SampleRate, 1, 2147483647);
  // The option holds a bit count while the combo holds a position: position 2 is the "24" entry.
  // With nothing selected the index is negative, and the old size is kept.
  int sizeIndex = SampleSizeIndex(r.SampleSize);
  DDX_CBIndex(pDX, IDC_SAMPLE_SIZE, sizeIndex);
  if (pDX->m_bSaveAndValidate && sizeIndex >= 0) r.SampleSize = SampleSizeFromIndex(sizeIndex);
  DDX_Text(pDX, IDC_OUTPUT_FOLDER, m_options->FolderPath);
  // With prompt activation the folder is not checked, so a path that would be refused does not
  // hold up saving.
  if (CheckedActivation() != RECORD_OPTIONS::ACT_PROMPT)
    CheckFolder(pDX, IDC_OUTPUT_FOLDER, m_options->FolderPath);
  const std::pair<int, float*> levels[] = {{IDC_START_LEVEL, &r.StartLevel},
                                           {IDC_START_DURATION, &r.StartDuration},
                                           {IDC_STOP_LEVEL, &r.StopLevel},
                                           {IDC_STOP_DURATION, &r.StopDuration}};
  // Two ranges share one loop: levels run from -100 to 0, durations from 0 to 3600. A value of -40
  // passes as a start level but is refused as a start duration.
  for (const auto& [id, value] : levels) {
    DDX_Text(pDX, id, *value);
    const bool isLevel = id == IDC_START_LEVEL || id == IDC_STOP_LEVEL;
    DDV_MinMaxDouble(pDX, *value, isLevel ? -100 : 0, isLevel ? 0 : 3600);
  }
}

// Asks the buttons because Record.Activation is only brought up to date by a saving exchange. If
// neither of the other two is checked, the answer is the prompt.
int COptsRecordDlg::CheckedActivation() const {
  if (IsDlgButtonChecked(IDC_ACT_SOUND)) return RECORD_OPTIONS::ACT_SOUND;
  if (IsDlgButtonChecked(IDC_ACT_ONE_TOUCH)) return RECORD_OPTIONS::ACT_ONE_TOUCH;
  return RECORD_OPTIONS::ACT_PROMPT;
}

void COptsRecordDlg::UpdateControls() {
  const RecordControlsEnabled enabled = RecordControlsFor(CheckedActivation());
  for (int id : {IDC_OUTPUT_FOLDER, IDC_OUTPUT_BROWSE})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enabled.folder);
  for (int id : {IDC_START_LEVEL, IDC_START_DURATION, IDC_STOP_LEVEL, IDC_STOP_DURATION})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enabled.triggers);
}

void COptsRecordDlg::OnActivation() {
  UpdateControls();
}

void COptsRecordDlg::OnHotKeySelect() {
  // GetHotKey is evaluated before SetHotKey replaces the control's content, so the key entered for
  // the previous selection is handed to the pair, which answers with the key to show for the new
  // one.
  m_hotKey.SetHotKey(m_hotKeys->Select(m_hotKeySelect.GetCurSel(), m_hotKey.GetHotKey()));
}

// Only the edit changes here; FolderPath takes the text over in the exchange on saving.
void COptsRecordDlg::OnBrowse() {
  std::string folder = GetDlgItemText(IDC_OUTPUT_FOLDER);
  if (BrowseFolder(IDS_RECORD_FOLDER_TITLE, folder, this))
    SetDlgItemText(IDC_OUTPUT_FOLDER, folder);
}

void COptsRecordDlg::OnPageOK() {
  // The key now in the control has had no selection change to hand it over, so it is committed
  // first. Storing before that would lose the last edit.
  m_hotKeys->Commit(m_hotKey.GetHotKey());
  m_hotKeys->Store(m_options->Record.HotKeys);
}

}  // namespace sondrix
