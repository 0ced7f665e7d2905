/*
 * Runs the editing dialogs: amplify, change format, fade, insert silence, normalize, resample,
 * swap channels and speakers. Constructors register the templates and, where settings are
 * remembered, load them from the profile; the matching destructors save them again. Between these,
 * the controls are filled during initialization, handlers keep dependent controls up to date, and
 * OK checks the input before the members are accepted. Because saving happens on destruction
 * whichever button closed the dialog, what a member holds after Cancel matters. Callers read the
 * results from the members once the dialog has ended with IDOK.
 */
#include "sondrix/EditDialogs.h"

#include "ui/app.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"

#include <wx/colour.h>
#include <wx/window.h>

#include <cstdio>

namespace sondrix {

using namespace engine;

namespace {

// Null when there is no application object. Callers then skip the profile, so the dialogs work
// with the defaults and save nothing.
ui::ProfileStore* Store() {
  CWinApp* app = AfxGetApp();
  return app ? &app->Profile() : nullptr;
}

// %g drops trailing zeros and keeps six significant digits, so 1.0 appears as "1" and 0.25 as
// "0.25".
std::string FormatNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// --- Amplify
// ---------------------------------------------------------------------------------------

CAmplifyDlg::CAmplifyDlg(double peak, CWnd* parent) : CDialog(IDD_AMPLIFY, parent), m_Peak(peak) {
  RegisterEditDlgResources();
  AmplifyValues values;
  if (ui::ProfileStore* store = Store()) values.Load(*store);
  // The loaded gain is kept a second time so that Cancel can put it back before the destructor
  // saves.
  m_Gain = m_InitialGain = values.Gain;
  MapNotifyCode(IDC_AMP_GAIN, EN_KILLFOCUS, &CAmplifyDlg::OnGainKillFocus);
}

CAmplifyDlg::~CAmplifyDlg() {
  if (ui::ProfileStore* store = Store()) AmplifyValues{m_Gain}.Save(*store);
}

// Previews the new peak when the field loses the focus. It parses into a local, so m_Gain is
// untouched, and text that is no number leaves the last preview standing.
void CAmplifyDlg::OnGainKillFocus() {
  double gain = 0;
  if (ui::ParseNumber(GetDlgItemText(IDC_AMP_GAIN), &gain)) UpdatePeak(gain);
}

void CAmplifyDlg::UpdatePeak(double gain) {
  SetDlgItemText(IDC_AMP_NEW_PEAK, AmplifyValues::NewPeakText(m_Peak, gain));
  if (CWnd* clip = GetDlgItem(IDC_AMP_CLIP)) {
    clip->ShowWindow(AmplifyValues::Clips(m_Peak, gain) ? SW_SHOW : SW_HIDE);
    // The warning stands on amber.
    if (wxWindow* window = clip->GetWx()) {
      window->SetBackgroundColour(wxColour(255, 192, 0));
      window->Refresh();
    }
  }
}

BOOL CAmplifyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Must follow the base call, which creates the data exchange that fills the gain field.
  UpdatePeak(m_Gain);
  return TRUE;
}

void CAmplifyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // On OK this overwrites m_Gain before the checks below have run, so a refused gain is already in
  // the member. That is why OnCancel restores the initial one.
  DDX_Text(pDX, IDC_AMP_GAIN, m_Gain);
  if (!pDX->m_bSaveAndValidate) return;
  // Names the field that gets the focus back if one of the following checks fails.
  pDX->PrepareEditCtrl(IDC_AMP_GAIN);
  if (m_Gain == 0) {
    AfxMessageBox("Gain must be non-zero.");
    pDX->Fail();
  }
  // The preview is refreshed before the question, so the user sees the new peak while deciding.
  // Declining the clipping keeps the dialog open.
  UpdatePeak(m_Gain);
  if (AmplifyValues::Clips(m_Peak, m_Gain) &&
      AfxMessageBox("Audio will be clipped.", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    pDX->Fail();
}

void CAmplifyDlg::OnCancel() {
  // A gain refused by the checks is not remembered.
  m_Gain = m_InitialGain;
  CDialog::OnCancel();
}

// --- Change Format
// ---------------------------------------------------------------------------------

CChangeFormatDlg::CChangeFormatDlg(CWnd* parent) : CDialog(IDD_CHANGE_FORMAT, parent) {
  RegisterEditDlgResources();
}

// The caller sets the three members beforehand, as nothing is loaded here. Each range check
// directly follows the transfer of its own field, so that a failure returns the focus to that
// field. The sample rate's limit is the full 32-bit range, which leaves 0 as the value refused.
void CChangeFormatDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FMT_SAMPLE_RATE, m_SampleRate);
  DDV_MinMaxUInt(pDX, m_SampleRate, 1, 4294967295u);
  DDX_Text(pDX, IDC_FMT_SAMPLE_SIZE, m_SampleSize);
  DDV_MinMaxUInt(pDX, m_SampleSize, 1, 32);
  DDX_Text(pDX, IDC_FMT_CHANNELS, m_Channels);
  DDV_MinMaxUInt(pDX, m_Channels, 1, 65535);
}

// --- Fade
// ------------------------------------------------------------------------------------------

CFadeDlg::CFadeDlg(CWnd* parent) : CDialog(IDD_FADE, parent) {
  RegisterEditDlgResources();
  if (ui::ProfileStore* store = Store()) m_Values.Load(*store);
  MapCommand(IDC_FADE_IN, &CFadeDlg::OnType);
  MapCommand(IDC_FADE_OUT, &CFadeDlg::OnType);
  MapCommand(IDC_FADE_CUSTOM, &CFadeDlg::OnType);
}

CFadeDlg::~CFadeDlg() {
  if (ui::ProfileStore* store = Store()) m_Values.Save(*store);
}

BOOL CFadeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  OnType();
  return TRUE;
}

// Serves all three radio buttons and the first display. Fade in and out lock both level fields and
// overwrite their contents with the preset; custom unlocks them and keeps the numbers already
// there.
void CFadeDlg::OnType() {
  int type = FadeValues::FADE_CUSTOM;
  if (IsDlgButtonChecked(IDC_FADE_IN)) type = FadeValues::FADE_IN;
  if (IsDlgButtonChecked(IDC_FADE_OUT)) type = FadeValues::FADE_OUT;
  const FadeValues::Preset preset = FadeValues::PresetFor(type);
  for (int id : {IDC_FADE_START, IDC_FADE_END})
    if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(preset.editable);
  if (!preset.editable) {
    SetDlgItemText(IDC_FADE_START, preset.start);
    SetDlgItemText(IDC_FADE_END, preset.end);
  }
}

void CFadeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // The type is exchanged as the index of the checked button counted from IDC_FADE_IN, so the
  // order of the buttons has to match the FADE_ values.
  DDX_Radio(pDX, IDC_FADE_IN, m_Values.Type);
  DDX_Text(pDX, IDC_FADE_START, m_Values.Start);
  DDX_Text(pDX, IDC_FADE_END, m_Values.End);
  // The check box is exchanged through an int, hence the copy out of and back into the bool.
  int log = m_Values.Logarithmic ? 1 : 0;
  DDX_Check(pDX, IDC_FADE_LOG, log);
  m_Values.Logarithmic = log != 0;
}

// --- Insert Silence
// --------------------------------------------------------------------------------

CInsertSilenceDlg::CInsertSilenceDlg(UINT sampleRate, CWnd* parent)
    : CDialog(IDD_INSERT_SILENCE, parent), m_SampleRate(sampleRate) {
  RegisterEditDlgResources();
  InsertSilenceValues values;
  if (ui::ProfileStore* store = Store()) values.Load(*store);
  m_Duration = values.Duration;
}

CInsertSilenceDlg::~CInsertSilenceDlg() {
  if (ui::ProfileStore* store = Store()) InsertSilenceValues{m_Duration}.Save(*store);
}

int CInsertSilenceDlg::GetFrameCount() const {
  return InsertSilenceValues::FrameCount(m_Duration, m_SampleRate);
}

BOOL CInsertSilenceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Length = FormatNumber(m_Duration);
  SetDlgItemText(IDC_SILENCE_LENGTH, m_Length);
  SetDlgItemText(IDC_SILENCE_UNIT, "seconds");
  return TRUE;
}

// Reads the field itself and ends the dialog directly. m_Duration is assigned only after the
// checks, so a refused length never reaches the destructor's save.
void CInsertSilenceDlg::OnOK() {
  m_Length = GetDlgItemText(IDC_SILENCE_LENGTH);
  double seconds = 0;
  // A positive length can still be too short: 0.00001 s at 44100 Hz rounds to 0 frames and is
  // refused.
  if (!ui::ParseNumber(m_Length, &seconds) ||
      InsertSilenceValues::FrameCount(seconds, m_SampleRate) <= 0) {
    AfxMessageBox("Invalid length.");
    if (CWnd* edit = GetDlgItem(IDC_SILENCE_LENGTH)) edit->SetFocus();
    return;
  }
  m_Duration = seconds;
  EndDialog(IDOK);
}

// --- Normalize
// -------------------------------------------------------------------------------------

CNormalizeDlg::CNormalizeDlg(CWnd* parent) : CDialog(IDD_NORMALIZE, parent) {
  RegisterEditDlgResources();
  if (ui::ProfileStore* store = Store()) m_Values.Load(*store);
  MapCommand(IDC_NORM_NORMALIZE, &CNormalizeDlg::UpdateEnabling);
}

CNormalizeDlg::~CNormalizeDlg() {
  if (ui::ProfileStore* store = Store()) m_Values.Save(*store);
}

BOOL CNormalizeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateEnabling();
  return TRUE;
}

// The level and the per-channel choice matter only when normalizing, so they follow that check
// box; removing the DC offset stays available on its own.
void CNormalizeDlg::UpdateEnabling() {
  const BOOL on = IsDlgButtonChecked(IDC_NORM_NORMALIZE) ? TRUE : FALSE;
  for (int id : {IDC_NORM_LEVEL, IDC_NORM_DB, IDC_NORM_INDEPENDENT})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

void CNormalizeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  int independent = m_Values.Independent;
  int normalize = m_Values.Normalize;
  int unbias = m_Values.RemoveDC;
  DDX_Check(pDX, IDC_NORM_INDEPENDENT, independent);
  DDX_Check(pDX, IDC_NORM_NORMALIZE, normalize);
  DDX_Check(pDX, IDC_NORM_UNBIAS, unbias);
  DDX_Text(pDX, IDC_NORM_LEVEL, m_Values.PeakLevel);
  // The level may be at most 0 and at least -100; the default of -1 lies inside.
  DDV_MinMaxDouble(pDX, m_Values.PeakLevel, -100.0, 0.0);
  m_Values.Independent = independent != 0;
  m_Values.Normalize = normalize != 0;
  m_Values.RemoveDC = unbias != 0;
}

// --- Resample
// --------------------------------------------------------------------------------------

CResampleDlg::CResampleDlg(UINT currentRate, CWnd* parent)
    : CDialog(IDD_RESAMPLE, parent), m_SampleRate(currentRate), m_CurrentRate(currentRate) {
  RegisterEditDlgResources();
  ResampleValues values;
  if (ui::ProfileStore* store = Store()) values.Load(*store);
  m_Quality = values.Quality;
}

CResampleDlg::~CResampleDlg() {
  if (ui::ProfileStore* store = Store()) ResampleValues{m_Quality}.Save(*store);
}

BOOL CResampleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CResampleDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RESAMPLE_QUALITY, m_qualityList);
  // The list must have its items before the index is transferred below, or there would be nothing
  // to select. The count test keeps a second load from adding them twice. The item order defines
  // the stored value: 0 is "Best" and 2 "Fastest".
  if (!pDX->m_bSaveAndValidate && m_qualityList.GetCount() == 0)
    for (const char* item : {"Best", "Medium", "Fastest"}) m_qualityList.AddString(item);
  DDX_CBIndex(pDX, IDC_RESAMPLE_QUALITY, m_Quality);
  DDX_Text(pDX, IDC_RESAMPLE_RATE, m_SampleRate);
  DDV_MinMaxUInt(pDX, m_SampleRate, 1, 4294967295u);
  // The field starts with the current rate, so pressing OK without a change ends up here and the
  // dialog stays open.
  if (pDX->m_bSaveAndValidate && m_SampleRate == m_CurrentRate) {
    AfxMessageBox("Enter a different sample rate.");
    pDX->Fail();
  }
}

// --- Swap Channels
// ---------------------------------------------------------------------------------

CSwapChannelsDlg::CSwapChannelsDlg(const CWave& wave, CWnd* parent)
    : CDialog(IDD_SWAP_CHANNELS, parent), m_wave(wave) {
  RegisterEditDlgResources();
  MapNotifyCode(IDC_SWAP_FIRST, CBN_SELCHANGE, &CSwapChannelsDlg::OnSelChange);
  MapNotifyCode(IDC_SWAP_SECOND, CBN_SELCHANGE, &CSwapChannelsDlg::OnSelChange);
}

BOOL CSwapChannelsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CStringArray names;
  m_wave.GetChannelNames(names);
  for (const std::string& name : names) {
    m_firstList.AddString(name);
    m_secondList.AddString(name);
  }
  // Starts on the first two channels. Setting a selection from code sends no CBN_SELCHANGE, so the
  // handler is called by hand to set the state of OK.
  m_firstList.SetCurSel(0);
  m_secondList.SetCurSel(1);
  OnSelChange();
  return TRUE;
}

void CSwapChannelsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SWAP_FIRST, m_firstList);
  DDX_Control(pDX, IDC_SWAP_SECOND, m_secondList);
}

void CSwapChannelsDlg::OnSelChange() {
  if (CWnd* ok = GetDlgItem(IDOK))
    ok->EnableWindow(m_firstList.GetCurSel() != m_secondList.GetCurSel());
}

void CSwapChannelsDlg::OnOK() {
  // Repeats the test behind the disabled button, so equal selections can't end the dialog with
  // IDOK however OnOK was reached.
  if (m_firstList.GetCurSel() == m_secondList.GetCurSel()) return;
  m_First = m_firstList.GetCurSel();
  m_Second = m_secondList.GetCurSel();
  EndDialog(IDOK);
}

// --- Speakers
// --------------------------------------------------------------------------------------

CSpeakersDlg::CSpeakersDlg(CWnd* parent) : CDialog(IDD_SPEAKERS, parent) {
  RegisterEditDlgResources();
  MapCommand(IDC_SPEAKERS_RESET, &CSpeakersDlg::OnReset);
}

void CSpeakersDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SPEAKERS_LIST, m_list);
}

std::string CSpeakersDlg::GetSpeakerName(int bit) {
  // The engine qualifier is needed: the bare name would find this method itself and recurse
  // without end.
  return engine::GetSpeakerName(bit);
}

BOOL CSpeakersDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CListCtrl* list = &m_list;
  // The check box style has to be on before the rows are checked below. Row i stands for bit i of
  // the mask, so a mask of 3 checks the first two rows.
  list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_CHECKBOXES);
  list->InsertColumn(0, "Speaker", LVCFMT_LEFT, 180);
  for (int i = 0; i < SpeakerChecks::SPEAKERS; ++i) {
    list->InsertItem(i, GetSpeakerName(i));
    list->SetCheck(i, (m_ChannelMask >> i) & 1 ? TRUE : FALSE);
  }
  return TRUE;
}

// Clears only the rows; m_ChannelMask keeps its value until OK, so Cancel still leaves the old
// assignment.
void CSpeakersDlg::OnReset() {
  for (int i = 0; i < SpeakerChecks::SPEAKERS; ++i) m_list.SetCheck(i, FALSE);
}

void CSpeakersDlg::OnOK() {
  std::vector<bool> checked;
  for (int i = 0; i < SpeakerChecks::SPEAKERS; ++i) checked.push_back(m_list.GetCheck(i) != FALSE);
  const uint32_t mask = SpeakerChecks::MaskFromChecks(checked);
  // Asks only when the number of speakers differs from the channels. No is the default button, and
  // any answer but Yes returns to the list with m_ChannelMask unchanged. An empty selection passes
  // without a question.
  if (const auto question = SpeakerChecks::Question(mask, m_Channels))
    if (AfxMessageBox(*question, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) return;
  m_ChannelMask = mask;
  EndDialog(IDOK);
}

}  // namespace sondrix
