/*
 * Shows the spectrum of a range of frames as a plot and exports it as text. Refresh() reads the
 * controls, has the wave compute m_spectrum and then calls RebuildPlot(), which draws from the
 * stored levels. Changes of axis, view or frequency range go straight to RebuildPlot() and compute
 * nothing anew. Plot and export both start from MakeRequest(), so they describe the same data. The
 * settings live in the application profile, read in the constructor and written in the destructor.
 */
#include "sondrix/FrequencyDlg.h"

#include "sondrix/AppHelpers.h"
#include "sondrix/FrequencyViewList.h"
#include "sondrix/Resources.h"

#include "sondrix/WindowMessages.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"
#include "ui/resources.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sondrix {

using namespace engine;

namespace {

using K = DlgItemKind;
using D = CSpectrumDlg;

constexpr const char* kSection = "Settings";
// The styles the plot has at all times. RebuildPlot() adds the minor vertical grid for a
// logarithmic axis.
constexpr DWORD kPlotStyle = CPlotCtrl::PS_CLIP_LABELS | CPlotCtrl::PS_FRAME | CPlotCtrl::PS_VGRID |
                             CPlotCtrl::PS_HGRID | CPlotCtrl::PS_DATA_TIPS;

DialogTemplate FrequencyTemplate() {
  // The static at the top just reserves the space that OnInitDialog() gives to the plot. The
  // window function list is sorted by text, so a position in it is not a function number; the size
  // list keeps the order of insertion.
  return {"Spectrum",
          340,
          250,
          WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
          0,
          {
              {K::Static, D::IDC_SPEC_FRAME, "", 0, 0, 340, 186},
              {K::Static, D::IDC_SPEC_VIEW_LABEL, "&View:", 7, 194, 24, 8},
              {K::ComboBox, D::IDC_SPEC_VIEW, "", 33, 192, 70, 80, CBS_DROPDOWNLIST},
              {K::ComboBox, D::IDC_SPEC_CHANNEL_MODE, "", 107, 192, 58, 60, CBS_DROPDOWNLIST},
              {K::ComboBox, D::IDC_SPEC_FREQ_AXIS, "", 169, 192, 50, 60, CBS_DROPDOWNLIST},
              {K::CheckBox, D::IDC_SPEC_AUTO, "&Auto", 227, 193, 32, 10},
              {K::Static, D::IDC_SPEC_START_LABEL, "S&tart:", 262, 194, 22, 8},
              {K::Edit, D::IDC_SPEC_START, "", 286, 192, 47, 12},
              {K::ComboBox, D::IDC_SPEC_FUNCTION, "", 7, 210, 96, 80, CBS_DROPDOWNLIST | CBS_SORT},
              {K::ComboBox, D::IDC_SPEC_SIZE, "", 107, 210, 58, 80, CBS_DROPDOWNLIST},
              {K::Static, D::IDC_SPEC_END_LABEL, "E&nd:", 262, 212, 22, 8},
              {K::Edit, D::IDC_SPEC_END, "", 286, 210, 47, 12},
              {K::Button, D::IDC_SPEC_REFRESH, "&Refresh", 175, 229, 50, 14},
              {K::Button, D::IDC_SPEC_EXPORT, "&Export...", 229, 229, 50, 14},
              {K::Button, IDOK, "Close", 283, 229, 50, 14, BS_DEFPUSHBUTTON},
          }};
}

}  // namespace

void RegisterFrequencyDlgTemplate() {
  RegisterResources();
  static std::once_flag once;
  std::call_once(once, [] { ui::GetResources().AddDialog(IDD_FREQUENCY, FrequencyTemplate()); });
}

CSpectrumDlg::CSpectrumDlg(CWaveProcess* wave, CFrameRange range, const std::string& title,
                           CWnd* parent)
    : CPersistDlg(IDD_FREQUENCY, 0, "SpectrumDlg", parent),
      m_wave(wave),
      m_range(range),
      m_title(title) {
  RegisterFrequencyDlgTemplate();
  bool rangeRead = false;
  if (CWinApp* app = AfxGetApp()) {
    // The current member values serve as defaults, so a missing entry leaves a setting as it was.
    m_windowFunction = app->GetProfileInt(kSection, "SpecWindowFunc", m_windowFunction);
    m_windowSize = app->GetProfileInt(kSection, "SpecWindowSize", m_windowSize);
    m_freqAxis = app->GetProfileInt(kSection, "SpecFreqAxis", m_freqAxis);
    m_channelMode = app->GetProfileInt(kSection, "SpecChannelMode", m_channelMode);
    m_bAutoRange = app->GetProfileInt(kSection, "SpecFreqRangeAuto", m_bAutoRange);
    std::vector<BYTE> bytes;
    // The range is stored as two doubles of 8 bytes, the start first. An entry of another size is
    // ignored and counts as not read.
    if (app->GetProfileBinary(kSection, "SpecFreqRange", bytes) && bytes.size() == 16) {
      std::memcpy(&m_rangeStart, bytes.data(), 8);
      std::memcpy(&m_rangeEnd, bytes.data() + 8, 8);
      rangeRead = true;
    }
  }
  // An automatic range doesn't use the stored numbers: it runs from 0 to half the sample rate, for
  // example 22050 at 44100 Hz. The same happens if no range could be read. Without a wave the end
  // is 0.
  if (m_bAutoRange || !rangeRead) {
    m_rangeStart = 0;
    m_rangeEnd = wave ? static_cast<double>(wave->GetSampleRate() / 2) : 0;
  }
  MapCommand(IDC_SPEC_REFRESH, &CSpectrumDlg::OnRefresh);
  MapCommand(IDC_SPEC_EXPORT, &CSpectrumDlg::OnExport);
  MapCommand(IDC_SPEC_AUTO, &CSpectrumDlg::OnAuto);
  MapNotifyCode(IDC_SPEC_START, EN_KILLFOCUS, &CSpectrumDlg::OnRangeKillFocus);
  MapNotifyCode(IDC_SPEC_END, EN_KILLFOCUS, &CSpectrumDlg::OnRangeKillFocus);
  MapNotifyCode(IDC_SPEC_FREQ_AXIS, CBN_SELCHANGE, &CSpectrumDlg::OnAxisChanged);
  // The view shares the handler of the axis, since both need just a new drawing of the levels
  // already computed.
  MapNotifyCode(IDC_SPEC_VIEW, CBN_SELCHANGE, &CSpectrumDlg::OnAxisChanged);
  MapMessage(UWM_FREQUENCY_FIRST_REFRESH, &CSpectrumDlg::OnFirstRefresh);
}

CSpectrumDlg::~CSpectrumDlg() {
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kSection, "SpecWindowFunc", m_windowFunction);
    app->WriteProfileInt(kSection, "SpecWindowSize", m_windowSize);
    app->WriteProfileInt(kSection, "SpecFreqAxis", m_freqAxis);
    app->WriteProfileInt(kSection, "SpecChannelMode", m_channelMode);
    app->WriteProfileInt(kSection, "SpecFreqRangeAuto", m_bAutoRange);
    // Has to match the layout the constructor reads: 16 bytes, with the start in the first 8.
    std::vector<BYTE> bytes(16);
    std::memcpy(bytes.data(), &m_rangeStart, 8);
    std::memcpy(bytes.data() + 8, &m_rangeEnd, 8);
    app->WriteProfileBinary(kSection, "SpecFreqRange", bytes);
  }
}

void CSpectrumDlg::DoDataExchange(CDataExchange* pDX) {
  CPersistDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SPEC_VIEW, m_viewList);
  DDX_Control(pDX, IDC_SPEC_CHANNEL_MODE, m_modeList);
  DDX_Control(pDX, IDC_SPEC_FREQ_AXIS, m_axisList);
  DDX_Control(pDX, IDC_SPEC_SIZE, m_sizeList);
  DDX_Control(pDX, IDC_SPEC_FUNCTION, m_functionList);
  DDX_Check(pDX, IDC_SPEC_AUTO, m_bAutoRange);
  DDX_Text(pDX, IDC_SPEC_END, m_rangeEnd);
  DDX_Text(pDX, IDC_SPEC_START, m_rangeStart);
}

BOOL CSpectrumDlg::OnInitDialog() {
  // Comes first because the base call runs DoDataExchange(), which attaches the list members used
  // below.
  CPersistDlg::OnInitDialog();
  InitDialogCaption(*this, m_title);
  // The size at this moment becomes the smallest the user can choose.
  if (wxWindow* window = GetWx()) window->SetMinSize(window->GetSize());
  // The plot takes the place of the frame.
  CRect frame(0, 0, 10, 10);
  if (CWnd* placeholder = GetDlgItem(IDC_SPEC_FRAME)) {
    // GetWindowRect() gives screen coordinates, so they are converted to those of the dialog. Of
    // the placeholder just the bottom edge is kept; the plot starts at the top left corner and
    // takes the full client width.
    placeholder->GetWindowRect(&frame);
    ScreenToClient(&frame);
    CRect client;
    GetClientRect(&client);
    frame = CRect(0, 0, client.Width(), frame.bottom);
    // The plot is created with the same ID, so the placeholder has to go first or two children
    // would answer to it.
    placeholder->DestroyWindow();
  }
  // One bit for each axis, so rulers appear at the left and the bottom.
  m_plot.SetVisibleRulers(1 << CPlotCtrl::AXIS_LEFT | 1 << CPlotCtrl::AXIS_BOTTOM);
  m_plot.m_gap[CPlotCtrl::AXIS_LEFT] = 4;
  m_plot.m_gap[CPlotCtrl::AXIS_TOP] = 8;
  m_plot.m_gap[CPlotCtrl::AXIS_RIGHT] = 8;
  m_plot.m_gap[CPlotCtrl::AXIS_BOTTOM] = 4;
  m_plot.m_dataTipPrecision = 2;
  m_plot.SetPlotFont(GetFont(), false);
  // Without a plot the dialog can't work, so it closes with IDCANCEL before the lists are filled.
  if (!m_plot.Create(0x50000000 | kPlotStyle, frame, this, IDC_SPEC_FRAME)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  static const CCtrlResize::CTRL_LIST kResize[] = {
      {IDC_SPEC_FRAME, CCtrlResize::BIND_ALL},
      {IDC_SPEC_VIEW_LABEL, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_VIEW, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_CHANNEL_MODE, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_FREQ_AXIS, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_AUTO, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_START_LABEL, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_START, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_FUNCTION, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_SIZE, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_END_LABEL, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_END, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_REFRESH, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_SPEC_EXPORT, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDOK, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {0, 0}};
  // The plot must exist by now, because the list names it by IDC_SPEC_FRAME. It is bound to all
  // sides and grows with the window, while the other controls keep to the bottom left. The entry
  // {0, 0} ends the list.
  m_resize.AddControlList(this, kResize);

  for (int f = 0; f < CSpectrumAnal::WINDOW_FUNCTIONS; ++f) {
    const int item = m_functionList.AddString(CSpectrumAnal::GetWindowName(f));
    // Sorting moves the entries around, so each one carries its function number as item data.
    m_functionList.SetItemData(item, static_cast<UINT_PTR>(f));
  }
  // Selecting waits until the list is complete, because a later insertion could shift the chosen
  // entry.
  for (int item = 0; item < m_functionList.GetCount(); ++item)
    if (static_cast<int>(m_functionList.GetItemData(item)) == m_windowFunction)
      m_functionList.SetCurSel(item);
  for (const int size : FrequencyWindowSizes()) {
    const int item = m_sizeList.AddString(std::to_string(size));
    m_sizeList.SetItemData(item, static_cast<UINT_PTR>(size));
    // If the stored size isn't offered, nothing is selected and Refresh() keeps m_windowSize as it
    // is.
    if (size == m_windowSize) m_sizeList.SetCurSel(item);
  }
  CStringArray names;
  if (m_wave) m_wave->GetChannelNames(names);
  for (const FrequencyViewItem& item : FrequencyViewItems(names)) {
    const int index = m_viewList.AddString(item.text);
    if (item.hasSwatch) m_viewList.SetItemSwatch(index, item.swatch);
  }
  m_viewList.SetCurSel(0);
  m_modeList.AddString("Combine");
  m_modeList.AddString("Separate");
  // Any stored value other than 1 selects the first entry, and the same goes for the axis below.
  m_modeList.SetCurSel(m_channelMode == 1 ? 1 : 0);
  m_axisList.AddString("Linear");
  m_axisList.AddString("Log");
  m_axisList.SetCurSel(m_freqAxis == 1 ? 1 : 0);
  UpdateControls();
  // Posted instead of called, so the first computation starts from the message loop after this
  // method has returned.
  PostMessage(UWM_FREQUENCY_FIRST_REFRESH);
  return TRUE;
}

LRESULT CSpectrumDlg::OnFirstRefresh(WPARAM, LPARAM) {
  Refresh();
  return 0;
}

void CSpectrumDlg::OnSize(UINT nType, int cx, int cy) {
  CPersistDlg::OnSize(nType, cx, cy);
  m_resize.OnSize();
}

// The range fields are enabled for a manual range, and Export once a spectrum has been computed.
// The view list also needs separate channels; that is taken from m_spectrum, so a new choice in
// the mode list has no effect here before the next Refresh().
void CSpectrumDlg::UpdateControls() {
  const BOOL manual = m_bAutoRange ? FALSE : TRUE;
  for (const int id : {IDC_SPEC_END, IDC_SPEC_END_LABEL, IDC_SPEC_START, IDC_SPEC_START_LABEL})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(manual);
  m_viewList.EnableWindow(m_spectrum.SeparateChannels && m_computed ? TRUE : FALSE);
  if (CWnd* exportButton = GetDlgItem(IDC_SPEC_EXPORT))
    exportButton->EnableWindow(m_computed ? TRUE : FALSE);
}

void CSpectrumDlg::Refresh() {
  if (!UpdateData(TRUE)) return;
  // Without a selection GetCurSel() is negative, and the previous function or size stays in force.
  if (const int item = m_functionList.GetCurSel(); item >= 0)
    m_windowFunction = static_cast<int>(m_functionList.GetItemData(item));
  if (const int item = m_sizeList.GetCurSel(); item >= 0)
    m_windowSize = static_cast<int>(m_sizeList.GetItemData(item));
  m_channelMode = m_modeList.GetCurSel() == 1 ? 1 : 0;
  m_spectrum.WindowFunction = m_windowFunction;
  m_spectrum.WindowSize = m_windowSize;
  m_spectrum.SeparateChannels = m_channelMode == 1;
  m_spectrum.Levels.RemoveAll();
  // A null wave or a failed computation leaves m_computed false. The levels are then cleared again
  // so that no partial result is drawn.
  m_computed = m_wave && m_wave->GetSpectrum(m_range, m_spectrum);
  if (!m_computed) m_spectrum.Levels.RemoveAll();
  // Combined channels offer no choice of view, so the selection returns to the first entry.
  if (!m_spectrum.SeparateChannels) m_viewList.SetCurSel(0);
  RebuildPlot();
  UpdateControls();
}

FrequencyPlotRequest CSpectrumDlg::MakeRequest() const {
  FrequencyPlotRequest request;
  // The request points at the member and doesn't own it, so it must be used before the dialog goes
  // or Refresh() changes the levels.
  request.spectrum = &m_spectrum;
  if (m_wave) {
    request.sampleRate = m_wave->GetSampleRate();
    m_wave->GetChannelNames(request.channelNames);
  }
  // A missing window or a selection of -1 both become view 0.
  request.viewSelection = std::max(m_viewList.IsWindow() ? m_viewList.GetCurSel() : 0, 0);
  return request;
}

void CSpectrumDlg::RebuildPlot() {
  m_freqAxis = m_axisList.GetCurSel() == 1 ? 1 : 0;
  const bool logAxis = m_freqAxis == 1;
  m_plot.ModifyPlotStyle(CPlotCtrl::PS_VGRID_MINOR,
                         logAxis ? static_cast<DWORD>(CPlotCtrl::PS_VGRID_MINOR) : DWORD{0});
  m_plot.m_ruler[CPlotCtrl::AXIS_BOTTOM].SetUnit(logAxis ? CRulerCtrl::UNIT_LOG
                                                         : CRulerCtrl::UNIT_DECIMAL);
  // The old curves go first; otherwise the new series would be added to them.
  m_plot.RemoveAllSeries();
  const std::vector<PlotSeries> series = MakeFrequencySeries(MakeRequest());
  for (size_t i = 0; i < series.size(); ++i) m_plot.InsertSeries(static_cast<int>(i), series[i]);
  if (m_bAutoRange) {
    // m_autoRange has one bit for each axis, as the other branch shows; 15 sets bits 0 to 3.
    m_plot.m_autoRange = 15;
  } else {
    m_plot.SetRange(CPlotCtrl::AXIS_BOTTOM, m_rangeStart, m_rangeEnd);
    // The bottom axis is left out so that the typed range stays; the level axes still fit
    // themselves to the data.
    m_plot.m_autoRange = 1 << CPlotCtrl::AXIS_LEFT | 1 << CPlotCtrl::AXIS_RIGHT;
  }
  m_plot.Update();
}

void CSpectrumDlg::OnAuto() {
  if (!UpdateData(TRUE)) return;
  // Switching to automatic puts the full range into the fields. Switching it off leaves the
  // numbers there as the starting point for manual input.
  if (m_bAutoRange) {
    m_rangeStart = 0;
    m_rangeEnd = m_wave ? static_cast<double>(m_wave->GetSampleRate() / 2) : 0;
    UpdateData(FALSE);
  }
  UpdateControls();
  RebuildPlot();
}

// A field takes effect when it loses the focus, so the plot isn't redrawn at each keystroke.
void CSpectrumDlg::OnRangeKillFocus() {
  if (!UpdateData(TRUE)) return;
  RebuildPlot();
}

void CSpectrumDlg::OnAxisChanged() {
  if (!UpdateData(TRUE)) return;
  RebuildPlot();
}

std::string CSpectrumDlg::ProposedExportName() const {
  // Uses the members set by the last Refresh(), so the name fits the computed spectrum even if the
  // lists have been changed since.
  return ProposeSpectrumFileName(m_title, CSpectrumAnal::GetWindowName(m_windowFunction),
                                 m_windowSize);
}

bool CSpectrumDlg::ExportTo(const std::string& path) {
  // Gives false both when no spectrum has been computed and when writing fails.
  return m_computed && ExportSpectrumText(path, MakeFrequencyTable(MakeRequest()));
}

void CSpectrumDlg::OnExport() {
  // OFN_OVERWRITEPROMPT has the file dialog ask before an existing file is chosen, so ExportTo()
  // is called without a further question.
  CFileDialog dialog(FALSE, ".txt", ProposedExportName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  if (!ExportTo(dialog.GetPathName()))
    AfxMessageBox("Can't write '" + dialog.GetPathName() + "'.", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace sondrix
