/*
 * Collects the parameters of a generated wave: the main dialog holds the common ones, and two
 * child dialogs, shown in turn by a tab control, hold those of the carrier and the modulator. The
 * dialogs inherit the parameter structures, so data exchange writes straight into them, and
 * SetParms and GetParms copy whole sets in and out. The main exchange runs that of each page as
 * well, which means that one UpdateData reads or fills everything. A sweep is entered in a further
 * dialog and merged into the parameters after OnOK.
 */
#include "sondrix/WaveGenDlg.h"

#include "sondrix/DialogResources.h"
#include "sondrix/SweepDlg.h"

#include "ui/ddx.h"

#include <wx/window.h>

namespace sondrix {

using namespace engine;

namespace {

void FillWaveforms(CComboBox& list) {
  for (int i = 0; i < engine::COscillator::WAVEFORMS; ++i)
    list.AddString(engine::COscillator::GetWaveformName(i));
}

}  // namespace

// --- CWaveGenOscDlg

CWaveGenOscDlg::CWaveGenOscDlg(CWnd* parent) : CDialog(IDD_WAVEGEN_OSC, parent) {
  RegisterDialogResources();
}

BOOL CWaveGenOscDlg::OnInitDialog() {
  // Filled before the base call, whose data exchange selects the waveform by index and needs the
  // entries to be there.
  if (CComboBox* list = static_cast<CComboBox*>(GetDlgItem(IDC_OSC_WAVEFORM))) FillWaveforms(*list);
  return CDialog::OnInitDialog();
}

void CWaveGenOscDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OSC_WAVEFORM, m_waveformList);
  DDX_Text(pDX, IDC_OSC_FREQUENCY, Frequency);
  DDX_Text(pDX, IDC_OSC_PULSE_WIDTH, PulseWidth);
  DDX_Text(pDX, IDC_OSC_PHASE, Phase);
  DDX_Text(pDX, IDC_OSC_BIAS, Bias);
  int waveform = Waveform;
  DDX_CBIndex(pDX, IDC_OSC_WAVEFORM, waveform);
  Waveform = waveform;
}

// --- CWaveGenDlg

CWaveGenDlg::CWaveGenDlg(CWnd* parent) : CDialog(IDD_WAVEGEN, parent) {
  RegisterDialogResources();
  SetParms(GetDefaultWaveGenParms());
  MapNotify(TCN_SELCHANGE, IDC_WG_TABS, &CWaveGenDlg::OnTabChanged);
  MapCommand(IDC_WG_RESET, &CWaveGenDlg::OnReset);
  MapCommand(IDC_WG_SWEEP, &CWaveGenDlg::OnSweep);
}

CWaveGenDlg::~CWaveGenDlg() = default;

void CWaveGenDlg::SetParms(const WAVEGEN_PARMS& parms) {
  // The casts limit each assignment to the parameter part and leave the window part alone. The
  // controls do not change until UpdateData(FALSE).
  static_cast<WAVEGEN_MAIN_PARMS&>(*this) = parms.Main;
  static_cast<WAVEGEN_OSC_PARMS&>(m_page[TAB_CARRIER]) = parms.Carrier;
  static_cast<WAVEGEN_OSC_PARMS&>(m_page[TAB_MODULATOR]) = parms.Modulator;
}

void CWaveGenDlg::GetParms(WAVEGEN_PARMS& parms) const {
  parms.Main = *this;
  parms.Carrier = m_page[TAB_CARRIER];
  parms.Modulator = m_page[TAB_MODULATOR];
}

BOOL CWaveGenDlg::OnInitDialog() {
  // The pages exist before the first data exchange, which reaches into them.
  m_tabs.SubclassDlgItem(IDC_WG_TABS, this);
  m_tabs.InsertItem(TAB_CARRIER, "Carrier");
  m_tabs.InsertItem(TAB_MODULATOR, "Modulator");
  CRect tabs;
  m_tabs.GetWindowRect(&tabs);
  ScreenToClient(&tabs);
  // Just below the row of tabs (which GTK draws taller than 15 dialog units).
  const CRect inset = MapDialogRect(CRect(5, 19, 5, 19));
  for (CWaveGenOscDlg& page : m_page) {
    if (!page.Create(IDD_WAVEGEN_OSC, this)) {
      EndDialog(-1);  // without its pages the dialog cannot work
      return FALSE;
    }
    CRect rect;
    page.GetWindowRect(&rect);
    // Only the left and top insets are used; a page keeps the size its own template gave it.
    page.MoveWindow(tabs.left + inset.left, tabs.top + inset.top, rect.Width(), rect.Height());
  }
  if (CComboBox* types = static_cast<CComboBox*>(GetDlgItem(IDC_WG_MOD_TYPE))) {
    // The position in this list is the value of ModType, so Amplitude is 2.
    for (const char* type : {"None", "Frequency", "Amplitude", "Pulse Width"})
      types->AddString(type);
  }
  CDialog::OnInitDialog();
  const int tab = SelectedTab == TAB_MODULATOR ? TAB_MODULATOR : TAB_CARRIER;
  m_tabs.SetCurSel(tab);
  ShowOscPage(tab);
  if (FocusedControl) {
    CWnd* focus = GetDlgItem(FocusedControl);
    // The id may belong to a control on a page; only the page being shown is searched, as a hidden
    // one cannot take the focus.
    if (!focus) focus = m_page[static_cast<size_t>(tab)].GetDlgItem(FocusedControl);
    if (focus) {
      focus->SetFocus();
      // FALSE tells the dialog code that the focus is already set, so it does not move it to the
      // first control.
      return FALSE;
    }
  }
  return TRUE;
}

void CWaveGenDlg::ShowOscPage(int tab) {
  for (int i = 0; i < TABS; ++i)
    m_page[static_cast<size_t>(i)].ShowWindow(i == tab ? SW_SHOW : SW_HIDE);
  // A null first argument puts the page on top of its siblings, among them the tab control; the
  // zeros are ignored because of the two NO flags.
  if (tab >= 0 && tab < TABS)
    m_page[static_cast<size_t>(tab)].SetWindowPos(nullptr, 0, 0, 0, 0,
                                                  SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CWaveGenDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  ShowOscPage(m_tabs.GetCurSel());
  m_tabs.SetFocus();
}

void CWaveGenDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WG_VOLUME, Volume);
  DDX_Text(pDX, IDC_WG_CHANNELS, Channels);
  DDV_MinMaxUInt(pDX, Channels, 1, 65535);
  DDX_Text(pDX, IDC_WG_DURATION, Duration);
  DDV_MinMaxDouble(pDX, Duration, 0, 2147483647);
  DDX_Text(pDX, IDC_WG_SAMPLE_SIZE, SampleBits);
  DDV_MinMaxUInt(pDX, SampleBits, 1, 32);
  DDX_Text(pDX, IDC_WG_SAMPLE_RATE, SampleRate);
  DDV_MinMaxUInt(pDX, SampleRate, 1, 4294967295u);
  DDX_Text(pDX, IDC_WG_ATTACK, Attack);
  DDX_Text(pDX, IDC_WG_DECAY, Decay);
  int logFade = LogEnvelope;
  DDX_Check(pDX, IDC_WG_LOG_FADE, logFade);
  LogEnvelope = logFade;
  DDX_Text(pDX, IDC_WG_MOD_DEPTH, ModDepth);
  int modType = ModType;
  DDX_CBIndex(pDX, IDC_WG_MOD_TYPE, modType);
  ModType = modType;
  for (int tab = 0; tab < TABS; ++tab) {
    CWaveGenOscDlg& page = m_page[static_cast<size_t>(tab)];
    if (!page.GetWx()) continue;
    if (!page.UpdateData(pDX->m_bSaveAndValidate)) {
      // The page has shown its message and focused its control, which must be visible to be
      // corrected. Showing the page hands the focus to the tab control's own page, so the
      // control takes it back afterwards: else the text it shows selected takes no typing.
      wxWindow* control = wxWindow::FindFocus();
      if (control && !page.GetWx()->IsDescendant(control)) control = nullptr;
      m_tabs.SetCurSel(tab);
      ShowOscPage(tab);
      if (control) control->SetFocus();
      // Passes the page's refusal on, so that the exchange of this dialog stops too and its
      // UpdateData fails.
      throw DataExchangeFailure();
    }
  }
}

void CWaveGenDlg::OnOK() {
  // Noted before the base call closes the dialog, so that a later OnInitDialog can open on the
  // same page and control.
  if (const int tab = m_tabs.GetCurSel(); tab >= 0) SelectedTab = tab;
  // Any focused control counts, also one no class of ours is attached to.
  if (wxWindow* focus = wxWindow::FindFocus(); focus && focus->GetId() > 0)
    FocusedControl = focus->GetId();
  CDialog::OnOK();
}

void CWaveGenDlg::OnReset() {
  SetParms(GetDefaultWaveGenParms());
  UpdateData(FALSE);
}

void CWaveGenDlg::OnSweep() {
  if (!UpdateData(TRUE)) return;
  CSweepDlg sweep(this);
  sweep.m_sweep.StartFreq = SweepStartFreq;
  sweep.m_sweep.EndFreq = SweepEndFreq;
  sweep.m_sweep.Waveform = m_page[TAB_CARRIER].Waveform;
  sweep.m_sweep.Duration = Duration;
  if (sweep.DoModal() != IDOK) return;
  // OnOK reads the controls into the members again, so the sweep is applied after it; done
  // earlier, its values would be overwritten by that exchange.
  OnOK();
  WAVEGEN_PARMS parms;
  GetParms(parms);
  ApplySweep(sweep.m_sweep, parms);
  SetParms(parms);
}

}  // namespace sondrix
