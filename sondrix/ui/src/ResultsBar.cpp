/*
 * Lists clip results in a docked panel and takes the owning view to the row the user picks. The
 * rows live in m_table, while the virtual list knows only their count and asks for cell text as it
 * draws, so a change to the table has to be followed by RefreshRows. ShowResults ties the table to
 * one view, and OnViewClosed empties it when that view goes.
 */
#include "sondrix/ResultsBar.h"

#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/MainFrame.h"
#include "sondrix/NavTime.h"

#include <wx/listctrl.h>
#include <wx/utils.h>

namespace sondrix {

using namespace engine;

// A list that asks the table for its cells.
class CResultsBar::CResultsReportCtrl : public wxListCtrl {
 public:
  CResultsReportCtrl(wxWindow* parent, CResultsBar& bar)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL | wxBORDER_SUNKEN),
        m_bar(bar) {}

  wxString OnGetItemText(long item, long column) const override {
    const CSondrixView* view = m_bar.m_pOwnerView;
    const CSondrixDoc* doc = view ? view->GetDocument() : nullptr;
    const double rate = doc ? doc->m_Wave.GetSampleRate() : 0;
    // The start reads as the navigation bar writes positions: clock time, or frames when the
    // options ask for frames.
    const CMainFrame* frame = CMainFrame::Get();
    // Without a view or document the rate is 0 and no clock time can be worked out, so frames are
    // used whatever the options say.
    const bool inFrames = !(rate > 0) || (frame && frame->GetOptions().TimeInFrames);
    return wxString::FromUTF8(m_bar.m_table.GetCellText(
        static_cast<int>(item), static_cast<int>(column),
        [rate, inFrames](int32_t start) { return FormatNavTime(start, inFrames, rate); }));
  }

 private:
  CResultsBar& m_bar;
};

CResultsBar::CResultsBar() = default;
CResultsBar::~CResultsBar() = default;

BOOL CResultsBar::Create(CFrameWnd* frame, UINT barId, GoToFrame goTo) {
  // Stored before the base Create, because that call runs OnCreate, which binds the handlers that
  // lead to this callback.
  m_goTo = std::move(goTo);
  // For a bar docked at the right the base class takes the second size, kVertWidth by 200.
  return CMySizingControlBar::Create(frame, "Results", barId, SIDE_RIGHT, CSize(300, 120),
                                     CSize(kVertWidth, 200));
}

int CResultsBar::OnCreate() {
  m_list = new CResultsReportCtrl(GetWx(), *this);
  m_list->InsertColumn(0, "Clip Start", wxLIST_FORMAT_RIGHT, 100);
  m_list->InsertColumn(1, "Length", wxLIST_FORMAT_RIGHT, 60);
  m_list->InsertColumn(2, "Channel", wxLIST_FORMAT_RIGHT, 60);
  // The frame may take the panel's windows down before the bar goes.
  m_list->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    // Destroy events also travel up from child windows, so only the list's own event may clear the
    // pointer.
    if (e.GetEventObject() == m_list) m_list = nullptr;
    e.Skip();
  });
  m_list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { SortByColumn(e.GetColumn()); });
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED,
               [this](wxListEvent& e) { GoToRow(static_cast<int>(e.GetIndex())); });
  // Coming back to the list jumps to the selected row again. With no selection the row is -1,
  // which GoToRow ignores.
  m_list->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    GoToRow(GetSelectedRow());
    e.Skip();
  });
  m_list->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    // The plain wheel is passed on to scroll the list. With Ctrl held the event is kept, and the
    // owning view zooms around its cursor instead.
    if (!e.ControlDown() || !m_pOwnerView) {
      e.Skip();
      return;
    }
    m_pOwnerView->StepZoom(m_pOwnerView->GetModel().GetCursorX(), e.GetWheelRotation() > 0);
  });
  return 0;
}

wxListCtrl* CResultsBar::GetList() const {
  return m_list;
}

// On success the caller's array is left empty and the first row is selected. Without a list it
// returns false and leaves the array and the present results alone.
bool CResultsBar::ShowResults(CWaveProcess::CClipSpanArray& spans, CSondrixView* view) {
  if (!m_list) return false;
  m_pOwnerView = view;
  m_table.SetResults(spans);
  spans.RemoveAll();
  RefreshRows(m_table.GetRowCount() ? 0 : -1);
  return true;
}

void CResultsBar::OnViewClosed(CSondrixView* view) {
  // Results of another view stay when this one closes.
  if (!view || view != m_pOwnerView) return;
  m_pOwnerView = nullptr;
  m_table.Clear();
  RefreshRows(-1);
}

void CResultsBar::SortByColumn(int column) {
  if (column < 0 || column >= CClipResultsTable::COLUMNS) return;
  // Clicking the sorted column again reverses it, so 1 becomes -1. A different column starts
  // ascending.
  const int dir = column == m_table.GetSortColumn() ? -m_table.GetSortDir() : 1;
  wxBusyCursor wait;
  const int row = m_table.SortRows(column, dir, GetSelectedRow());
  if (m_list) m_list->ShowSortIndicator(column, dir > 0);
  RefreshRows(m_table.GetRowCount() ? row : -1);
}

int CResultsBar::GetSelectedRow() const {
  return m_list ? static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
                : -1;
}

void CResultsBar::SelectRow(int row) {
  // Row -1 stops here, which is how RefreshRows(-1) ends with nothing selected.
  if (!m_list || row < 0 || row >= m_list->GetItemCount()) return;
  m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  m_list->EnsureVisible(row);
}

void CResultsBar::RefreshRows(int selectRow) {
  if (!m_list) return;
  const long selected = GetSelectedRow();
  // The list keeps its selection by index, so after a change the old index would mark a different
  // clip. It is cleared while it still lies within the old count.
  if (selected >= 0) m_list->SetItemState(selected, 0, wxLIST_STATE_SELECTED);
  m_list->SetItemCount(m_table.GetRowCount());
  m_list->Refresh();
  SelectRow(selectRow);
}

void CResultsBar::GoToRow(int row) {
  if (row < 0 || row >= m_table.GetRowCount() || !m_pOwnerView) return;
  if (m_goTo) m_goTo(m_pOwnerView, m_table.GetRowSpan(row).Start);
}

void CResultsBar::OnSize(UINT type, int cx, int cy) {
  // The base call comes first because it records that the bar has been given a real size.
  CMySizingControlBar::OnSize(type, cx, cy);
  if (IsSized() && m_list) m_list->SetSize(0, 0, cx, cy);
}

}  // namespace sondrix
