/*
 * Computes the RMS levels of a range of a wave and shows them as a table of channels or as a
 * histogram, on two pages that share one area under a tab control. OnInitDialog builds the pages
 * and posts a message for the first Refresh. Refresh reads the controls, computes into m_rms and
 * fills both pages from it, so switching tabs or channels needs no new computation. The settings
 * and the chosen page come from the application profile in the constructor and go back in the
 * destructor.
 */
#include "sondrix/RmsStatsDlg.h"

#include "sondrix/AppHelpers.h"
#include "sondrix/Resources.h"

#include "sondrix/WindowMessages.h"
#include "ui/app.h"
#include "ui/ddx.h"
#include "ui/resources.h"

#include <mutex>

namespace sondrix {

using namespace engine;

namespace {

using K = DlgItemKind;
using D = CRMSStatsDlg;

constexpr const char* kSection = "Settings";
constexpr DWORD kPlotStyle =
    CPlotCtrl::PS_FRAME | CPlotCtrl::PS_VGRID | CPlotCtrl::PS_HGRID | CPlotCtrl::PS_DATA_TIPS;

// The order must match the cells of RmsStatsRow, since FillReport writes cells[col] into column
// col: cells[4] lands under Total.
const CReportCtrl::COLUMN kColumns[RMS_STATS_COLUMNS] = {
    {326, "Channel", LVCFMT_LEFT, 80, 1}, {328, "Min", LVCFMT_RIGHT, 80, 1},
    {327, "Max", LVCFMT_RIGHT, 80, 1},    {325, "Average", LVCFMT_RIGHT, 80, 1},
    {329, "Total", LVCFMT_RIGHT, 80, 1},
};

// WS_GROUP on the sine button starts the radio group that DDX_Radio indexes, so m_zeroWave is 0
// for sine and 1 for square; another button order would change the meaning of the stored
// RMSZeroWave setting.
DialogTemplate RmsStatsTemplate() {
  return {"RMS Statistics",
          300,
          200,
          WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
          0,
          {
              {K::Static, D::IDC_RMS_CHANNEL_LABEL, "&Channel:", 170, 6, 36, 8},
              {K::ComboBox, D::IDC_RMS_CHANNEL, "", 208, 4, 85, 60, CBS_DROPDOWNLIST},
              {K::Tab, D::IDC_RMS_TABS, "", 7, 20, 286, 128},
              {K::ListView, D::IDC_RMS_REPORT, "", 12, 40, 276, 103,
               LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
              {K::CheckBox, D::IDC_RMS_ACCOUNT_DC, "&Account for DC", 7, 155, 90, 10},
              {K::Static, D::IDC_RMS_WINDOW_LABEL, "RMS &Window:", 7, 172, 62, 8},
              {K::Edit, D::IDC_RMS_WINDOW, "", 70, 170, 36, 12, ES_NUMBER},
              {K::Static, D::IDC_RMS_WINDOW_UNIT, "ms", 109, 172, 14, 8},
              // Above the buttons, with room between them.
              {K::RadioButton, D::IDC_RMS_ZERO_SINE, "&0 dB = FS Sine", 128, 153, 80, 10, WS_GROUP},
              {K::RadioButton, D::IDC_RMS_ZERO_SQUARE, "0 dB = FS Square", 128, 165, 80, 10},
              {K::Button, D::IDC_RMS_REFRESH, "&Refresh", 189, 179, 50, 14},
              {K::Button, IDOK, "OK", 243, 179, 50, 14, BS_DEFPUSHBUTTON},
          }};
}

}  // namespace

void RegisterRmsStatsTemplate() {
  RegisterResources();
  static std::once_flag once;
  std::call_once(once, [] { ui::GetResources().AddDialog(IDD_RMS_STATS, RmsStatsTemplate()); });
}

CRMSStatsDlg::CRMSStatsDlg(CWaveProcess* wave, CFrameRange range, const std::string& title,
                           CWnd* parent)
    : CPersistDlg(IDD_RMS_STATS, 0, "RMSStatsDlg", parent),
      m_wave(wave),
      m_range(range),
      m_title(title) {
  RegisterRmsStatsTemplate();
  // Each member's present value is passed as the default, so a setting missing from the profile,
  // or a missing application object, leaves it unchanged.
  if (CWinApp* app = AfxGetApp()) {
    m_bAccountForDC = app->GetProfileInt(kSection, "RMSAccountForDC", m_bAccountForDC);
    m_windowSize = app->GetProfileInt(kSection, "RMSWindowSize", m_windowSize);
    m_zeroWave = app->GetProfileInt(kSection, "RMSZeroWave", m_zeroWave);
    m_tab = app->GetProfileInt(kSection, "RMSTabSel", m_tab);
  }
  MapCommand(IDC_RMS_REFRESH, &CRMSStatsDlg::OnRefresh);
  MapNotify(TCN_SELCHANGE, IDC_RMS_TABS, &CRMSStatsDlg::OnTabChanged);
  MapNotifyCode(IDC_RMS_CHANNEL, CBN_SELCHANGE, &CRMSStatsDlg::OnChannelChanged);
  MapMessage(UWM_RMS_FIRST_REFRESH, &CRMSStatsDlg::OnFirstRefresh);
}

CRMSStatsDlg::~CRMSStatsDlg() {
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kSection, "RMSAccountForDC", m_bAccountForDC);
    app->WriteProfileInt(kSection, "RMSWindowSize", m_windowSize);
    app->WriteProfileInt(kSection, "RMSZeroWave", m_zeroWave);
    app->WriteProfileInt(kSection, "RMSTabSel", m_tab);
  }
}

void CRMSStatsDlg::DoDataExchange(CDataExchange* pDX) {
  CPersistDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RMS_CHANNEL, m_channels);
  DDX_Control(pDX, IDC_RMS_TABS, m_tabs);
  DDX_Control(pDX, IDC_RMS_REPORT, m_report);
  DDX_Check(pDX, IDC_RMS_ACCOUNT_DC, m_bAccountForDC);
  DDX_Text(pDX, IDC_RMS_WINDOW, m_windowSize);
  // Must directly follow the exchange of the same edit box, which is the control that gets the
  // focus when the value is refused.
  DDV_MinMaxInt(pDX, m_windowSize, 1, 10000);
  DDX_Radio(pDX, IDC_RMS_ZERO_SINE, m_zeroWave);
}

BOOL CRMSStatsDlg::OnInitDialog() {
  // The base call runs the first data exchange, which attaches m_channels, m_tabs and m_report, so
  // nothing may use them before it.
  CPersistDlg::OnInitDialog();
  InitDialogCaption(*this, m_title);
  if (wxWindow* window = GetWx()) window->SetMinSize(window->GetSize());
  m_tabs.InsertItem(TAB_STATISTICS, "Statistics");
  m_tabs.InsertItem(TAB_HISTOGRAM, "Histogram");

  m_report.SetColumns(RMS_STATS_COLUMNS, kColumns);
  m_report.InitControl(0, CReportCtrl::SORT_ARROWS);
  m_report.SetExtendedStyle(m_report.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_report.SetSortCallback(&CRMSStatsDlg::CompareRows, reinterpret_cast<UINT_PTR>(this));

  m_plot.SetVisibleRulers(1 << CPlotCtrl::AXIS_RIGHT | 1 << CPlotCtrl::AXIS_BOTTOM);
  m_plot.m_gap[CPlotCtrl::AXIS_LEFT] = 10;
  m_plot.m_gap[CPlotCtrl::AXIS_TOP] = 10;
  m_plot.m_dataTipPrecision = 2;
  m_plot.SetPlotFont(GetFont(), false);
  // The 10 by 10 rectangle is only a start; FitPages gives the plot its real place below.
  if (!m_plot.Create(0x50000000 | kPlotStyle, CRect(0, 0, 10, 10), this, IDC_RMS_PLOT)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }

  // The report and the plot are not listed because FitPages derives their place from the tab
  // control after each resize. The entry of zeros ends the list.
  static const CCtrlResize::CTRL_LIST kResize[] = {
      {IDC_RMS_TABS, CCtrlResize::BIND_ALL},
      {IDC_RMS_CHANNEL, CCtrlResize::BIND_TOP | CCtrlResize::BIND_RIGHT},
      {IDC_RMS_CHANNEL_LABEL, CCtrlResize::BIND_TOP | CCtrlResize::BIND_RIGHT},
      {IDC_RMS_ACCOUNT_DC, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_RMS_ZERO_SINE, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_RMS_ZERO_SQUARE, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_RMS_WINDOW, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_RMS_WINDOW_LABEL, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_RMS_WINDOW_UNIT, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_RMS_REFRESH, CCtrlResize::BIND_RIGHT | CCtrlResize::BIND_BOTTOM},
      {IDOK, CCtrlResize::BIND_RIGHT | CCtrlResize::BIND_BOTTOM},
      {0, 0}};
  m_resize.AddControlList(this, kResize);

  if (m_wave) {
    CStringArray names;
    m_wave->GetChannelNames(names);
    for (const std::string& name : names) m_channels.AddString(name);
    m_channels.SetCurSel(0);
  }
  m_tabs.SetCurSel(m_tab == TAB_HISTOGRAM ? TAB_HISTOGRAM : TAB_STATISTICS);
  ShowTab(m_tabs.GetCurSel());
  FitPages();
  // Posted, not called, so that the computation starts only after OnInitDialog has returned.
  PostMessage(UWM_RMS_FIRST_REFRESH);
  return TRUE;
}

LRESULT CRMSStatsDlg::OnFirstRefresh(WPARAM, LPARAM) {
  Refresh();
  return 0;
}

// May be called before the window exists; then only m_tab is set, and OnInitDialog opens on that
// page. Any value other than TAB_HISTOGRAM selects the statistics.
void CRMSStatsDlg::ShowTab(int tab) {
  m_tab = tab == TAB_HISTOGRAM ? TAB_HISTOGRAM : TAB_STATISTICS;
  if (!IsWindow()) return;  // the page shown first
  m_report.ShowWindow(m_tab == TAB_STATISTICS ? SW_SHOW : SW_HIDE);
  m_plot.ShowWindow(m_tab == TAB_HISTOGRAM ? SW_SHOW : SW_HIDE);
  const int channelShow = m_tab == TAB_HISTOGRAM ? SW_SHOW : SW_HIDE;
  m_channels.ShowWindow(channelShow);
  if (CWnd* label = GetDlgItem(IDC_RMS_CHANNEL_LABEL)) label->ShowWindow(channelShow);
  if (m_tabs.GetCurSel() != m_tab) m_tabs.SetCurSel(m_tab);
}

void CRMSStatsDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  ShowTab(m_tabs.GetCurSel());
  if (result) *result = 0;
}

void CRMSStatsDlg::FitPages() {
  // A size message can arrive before the controls are attached.
  if (!m_tabs.IsWindow()) return;
  CRect area;
  m_tabs.GetWindowRect(&area);
  ScreenToClient(&area);
  // Just below the row of tabs (which GTK draws taller than 15 dialog units).
  const CRect inset = MapDialogRect(CRect(4, 19, 4, 4));
  // The mapped rectangle serves as four margins, not as corners. With base units of 8 by 16 pixels
  // they are 8, 38, 8 and 8, so a tab control from (14, 40) to (586, 296) gives pages from (22,
  // 78) to (578, 288).
  area = CRect(area.left + inset.left, area.top + inset.top, area.right - inset.right,
               area.bottom - inset.bottom);
  m_report.MoveWindow(area);
  if (m_plot.IsWindow()) m_plot.MoveWindow(area);
}

void CRMSStatsDlg::OnSize(UINT nType, int cx, int cy) {
  CPersistDlg::OnSize(nType, cx, cy);
  m_resize.OnSize();
  FitPages();
}

bool CRMSStatsDlg::Refresh() {
  // A refused entry ends here, and the earlier figures stay on both pages.
  if (!UpdateData(TRUE)) return false;
  Compute();
  FillReport();
  FillHistogram();
  return true;
}

void CRMSStatsDlg::Compute() {
  if (!m_wave) return;
  bool ok = true;
  // The peak statistics are read once and kept for later refreshes. A failed read leaves
  // m_peakDone false, so the next refresh tries again.
  if (m_bAccountForDC && !m_peakDone) {
    ok = m_wave->GetPeakStats(m_range, m_peak);
    m_peakDone = ok;
  }
  if (ok)
    ok = m_wave->GetRMSStats(m_range, m_rms,
                             MakeRmsParms(m_windowSize, m_bAccountForDC != 0, m_zeroWave),
                             m_peakDone ? &m_peak : nullptr);
  // Emptied so that figures of an earlier run are not taken for the result of this one.
  if (!ok) m_rms.m_chan.RemoveAll();
}

void CRMSStatsDlg::FillReport() {
  m_report.DeleteAllItems();
  m_rows = MakeRmsStatsRows(m_rms);
  for (const RmsStatsRow& row : m_rows) {
    const int item = m_report.InsertItem(m_report.GetItemCount(), row.cells[0]);
    // CompareRows uses this number as an index into m_rows, so a row's channel must equal its
    // position there.
    m_report.SetItemData(item, static_cast<UINT_PTR>(row.channel));
    for (int col = 1; col < RMS_STATS_COLUMNS; ++col)
      m_report.SetItemText(item, col, row.cells[static_cast<size_t>(col)]);
  }
  // New items go in by row order, so a sort chosen earlier is applied again; a negative column
  // means there is none.
  if (m_report.GetSortCol() >= 0) m_report.SortRows(m_report.GetSortCol(), m_report.GetSortDir());
}

void CRMSStatsDlg::FillHistogram() {
  m_plot.RemoveAllSeries();
  // GetCurSel gives -1 when nothing is selected, which becomes the first channel.
  const int selected = m_channels.IsWindow() ? std::max(m_channels.GetCurSel(), 0) : 0;
  const std::vector<PlotSeries> series = MakeRmsHistogram(m_rms, selected, 10);
  for (size_t i = 0; i < series.size(); ++i) m_plot.InsertSeries(static_cast<int>(i), series[i]);
  m_plot.Update();
}

void CRMSStatsDlg::OnChannelChanged() {
  FillHistogram();
}

int CRMSStatsDlg::CompareRows(UINT_PTR data1, UINT_PTR data2, UINT_PTR self) {
  const auto* dialog = reinterpret_cast<const CRMSStatsDlg*>(self);
  if (data1 >= dialog->m_rows.size() || data2 >= dialog->m_rows.size()) return 0;
  return CompareRmsStatsRows(dialog->m_rows[data1], dialog->m_rows[data2],
                             dialog->m_report.GetSortCol(), dialog->m_report.GetSortDir());
}

}  // namespace sondrix
