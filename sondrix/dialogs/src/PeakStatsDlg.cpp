/*
 * Shows the peak statistics of a wave as a sortable list with a row for each channel, and lets the
 * user jump from a cell to the matching sample. OnInitDialog builds m_rows once and gives each
 * list item its channel number, which links items to m_rows and to the statistics whatever the
 * sort order. A right click records the cell, opens the menu and, if its command is picked, runs a
 * search in the wave and passes the frame found to the m_goTo callback.
 */
#include "sondrix/PeakStatsDlg.h"

#include "sondrix/AnalysisDlgResources.h"
#include "sondrix/AppHelpers.h"
#include "sondrix/CommandIds.h"

#include "ui/ddx.h"
#include "ui/menu.h"

#include <wx/listctrl.h>

namespace sondrix {

namespace {

// The percentage and level columns are wider than 50 and 60 pixels, so that "-100.00" fits in
// this font.
const CReportCtrl::COLUMN kColumns[PEAK_STATS_COLUMNS] = {
    {296, "Channel", LVCFMT_LEFT, 80, 1},   {301, "Min Sample", LVCFMT_RIGHT, 100, 1},
    {300, "Min %", LVCFMT_RIGHT, 64, 1},    {299, "Max Sample", LVCFMT_RIGHT, 100, 1},
    {298, "Max %", LVCFMT_RIGHT, 64, 1},    {302, "Peak dB", LVCFMT_RIGHT, 72, 1},
    {297, "DC Bias", LVCFMT_RIGHT, 100, 1}, {295, "Bias %", LVCFMT_RIGHT, 64, 1},
};

}  // namespace

// The statistics and the wave are kept as pointers, so both must outlive the dialog. The
// statistics are dereferenced without a test; a null wave or an empty callback only makes "Go to"
// do nothing.
CPeakStatsDlg::CPeakStatsDlg(const engine::CWaveProcess::CPeakStats* stats,
                             engine::CWaveProcess* wave, int32_t startFrame,
                             const std::string& title, GoToFrame goTo, CWnd* parent)
    : CPersistDlg(IDD_PEAK_STATS, 0, "PeakStatsDlg", parent),
      m_stats(stats),
      m_wave(wave),
      m_startFrame(startFrame),
      m_title(title),
      m_goTo(std::move(goTo)) {
  RegisterAnalysisDlgResources();
}

void CPeakStatsDlg::DoDataExchange(CDataExchange* pDX) {
  CPersistDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PEAK_STATS_LIST, m_report);
}

BOOL CPeakStatsDlg::OnInitDialog() {
  CPersistDlg::OnInitDialog();
  InitDialogCaption(*this, m_title);
  m_report.SetColumns(PEAK_STATS_COLUMNS, kColumns);
  m_report.InitControl(0, CReportCtrl::SORT_ARROWS);
  m_report.SetExtendedStyle(m_report.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // The static callback gets the dialog back through this value and reads the sort column and
  // direction from m_report.
  m_report.SetSortCallback(&CPeakStatsDlg::CompareRows, reinterpret_cast<UINT_PTR>(this));
  m_rows = MakePeakStatsRows(*m_stats, CNumberFormat());
  for (const PeakStatsRow& row : m_rows) {
    const int item = m_report.InsertItem(m_report.GetItemCount(), row.cells[0]);
    // Sorting moves items but their data goes with them, so the channel number, and not the list
    // position, is the index CompareRows uses in m_rows.
    m_report.SetItemData(item, static_cast<UINT_PTR>(row.channel));
    for (int col = 1; col < PEAK_STATS_COLUMNS; ++col)
      m_report.SetItemText(item, col, row.cells[static_cast<size_t>(col)]);
  }
  static const CCtrlResize::CTRL_LIST kResize[] = {{IDC_PEAK_STATS_LIST, CCtrlResize::BIND_ALL},
                                                   {0, 0}};
  m_resize.AddControlList(this, kResize);
  if (auto* list = dynamic_cast<wxListCtrl*>(m_report.GetWx())) {
    list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this, list](wxListEvent& e) {
      const wxPoint screen = wxGetMousePosition();
      const wxPoint client = list->ScreenToClient(screen);
      // The event names the row; the column is found by comparing the mouse's x with each cell's
      // edges. Column 0 remains if no cell matches.
      int column = 0;
      for (int col = 0; col < list->GetColumnCount(); ++col) {
        wxRect rect;
        if (list->GetSubItemRect(e.GetIndex(), col, rect) && client.x >= rect.GetLeft() &&
            client.x <= rect.GetRight())
          column = col;
      }
      SetMenuCell(static_cast<int>(e.GetIndex()), column);
      ShowContextMenu(static_cast<int>(e.GetIndex()), CPoint(screen.x, screen.y));
    });
  }
  return TRUE;
}

void CPeakStatsDlg::OnSize(UINT nType, int cx, int cy) {
  CPersistDlg::OnSize(nType, cx, cy);
  m_resize.OnSize();
}

// Data that is no index into m_rows compares as equal instead of reading past the end.
int CPeakStatsDlg::CompareRows(UINT_PTR data1, UINT_PTR data2, UINT_PTR self) {
  const auto* dialog = reinterpret_cast<const CPeakStatsDlg*>(self);
  const size_t a = data1;
  const size_t b = data2;
  if (a >= dialog->m_rows.size() || b >= dialog->m_rows.size()) return 0;
  return ComparePeakStatsRows(dialog->m_rows[a], dialog->m_rows[b], dialog->m_report.GetSortCol(),
                              dialog->m_report.GetSortDir());
}

void CPeakStatsDlg::SetMenuCell(int row, int column) {
  // The list's row, which after sorting need not be the channel's index.
  m_menuRow =
      row >= 0 && row < m_report.GetItemCount() ? static_cast<int>(m_report.GetItemData(row)) : -1;
  m_menuColumn = column;
}

// Asks the same function as OnGoTo with the same remembered cell, so the menu state and the action
// agree.
bool CPeakStatsDlg::IsGoToEnabled() const {
  return PeakStatsGoTo(*m_stats, m_menuRow, m_menuColumn).enabled;
}

void CPeakStatsDlg::ShowContextMenu(int, CPoint screen) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | (IsGoToEnabled() ? MF_ENABLED : MF_GRAYED), ID_PEAK_GOTO, "Go to");
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command, hence the
  // direct call to OnGoTo.
  if (menu.TrackPopupMenu(TPM_RETURNCMD, screen.x, screen.y, this) == ID_PEAK_GOTO) OnGoTo();
}

void CPeakStatsDlg::OnGoTo() {
  const PeakGoTo target = PeakStatsGoTo(*m_stats, m_menuRow, m_menuColumn);
  if (!target.enabled || !m_wave) return;
  engine::CWaveProcess::FIND_SAMPLE find = MakePeakFind(target, m_startFrame);
  // The callback runs only if the search succeeds with a frame of 0 or above; otherwise the view
  // stays where it is.
  if (m_wave->FindSample(find) && find.MatchFrame >= 0 && m_goTo) m_goTo(find.MatchFrame);
}

}  // namespace sondrix
