/*
 * Shows the undo history as a list and lets the user jump to a row. The rows stay in the model,
 * and the list control asks for their text and mark as it draws, so after a change in the history
 * Update must be called to correct the row count and repaint. A jump runs step by step in the
 * model, which calls back here to refresh the list, move a progress dialog and check for cancel.
 */
#include "sondrix/HistoryBar.h"

#include "sondrix/ProgressDlg.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

namespace sondrix {

namespace {

// The mark of the present row: a small arrow, 6 x 12 pixels.
wxBitmap CurrentRowMark() {
  wxBitmap bitmap(6, 12);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxBLACK_BRUSH);
  const wxPoint arrow[] = {{0, 2}, {5, 6}, {0, 10}};
  dc.DrawPolygon(3, arrow);
  // The bitmap must be released from the drawing context before the mask can be made from it.
  dc.SelectObject(wxNullBitmap);
  // White becomes transparent; the bitmap takes over the mask.
  wxMask* mask = new wxMask(bitmap, *wxWHITE);
  bitmap.SetMask(mask);
  return bitmap;
}

}  // namespace

// A list that asks the model for its rows and keeps Enter for itself.
class CHistoryBar::CListCtrlEx : public wxListCtrl {
 public:
  // Keeps a reference to the model, which must therefore outlive the control.
  CListCtrlEx(wxWindow* parent, const CHistoryListModel& model)
      : wxListCtrl(parent, static_cast<wxWindowID>(IDC_HISTORY_LIST), wxDefaultPosition,
                   wxDefaultSize,
                   wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL | wxLC_NO_SORT_HEADER),
        m_model(model) {}

  wxString OnGetItemText(long item, long) const override {
    return wxString::FromUTF8(m_model.GetRowText(static_cast<int>(item)));
  }
  // Image 0 is the arrow; -1 draws none.
  int OnGetItemImage(long item) const override { return item == m_model.GetCurrentRow() ? 0 : -1; }

 private:
  const CHistoryListModel& m_model;
};

CHistoryBar::CHistoryBar() = default;
CHistoryBar::~CHistoryBar() = default;

BOOL CHistoryBar::Create(CFrameWnd* frame, UINT barId) {
  return CMySizingControlBar::Create(frame, "History", barId, SIDE_LEFT, CSize(200, 100),
                                     CSize(kVertWidth, 200));
}

int CHistoryBar::OnCreate() {
  m_list = new CListCtrlEx(GetWx(), m_model);
  // The column fills the bar's first width less the frame on both sides.
  m_list->InsertColumn(0, "Action", wxLIST_FORMAT_LEFT, kVertWidth - 2 - 2 * 4);
  auto* images = new wxImageList(6, 12, true, 1);
  // The list doesn't own the images yet, so they are deleted here on failure. AssignImageList
  // below hands them over.
  if (images->Add(CurrentRowMark()) < 0) {
    delete images;
    return -1;
  }
  m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
  // The frame may take the panel's windows down before the bar goes.
  m_list->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    // Destroy events of child windows travel up to here as well, and only the list's own may clear
    // the pointer.
    if (e.GetEventObject() == m_list) m_list = nullptr;
    e.Skip();
  });
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED,
               [this](wxListEvent& e) { Jump(static_cast<int>(e.GetIndex())); });
  return 0;
}

wxListCtrl* CHistoryBar::GetList() const {
  return m_list;
}

void CHistoryBar::SetSource(CHistorySource* source) {
  m_model.SetSource(source);
  Update();
}

void CHistoryBar::Update() {
  if (!m_list) return;
  const int rows = m_model.GetRowCount();
  // The repaint below is needed even when the count is unchanged, because the present row may have
  // moved.
  if (m_list->GetItemCount() != rows) m_list->SetItemCount(rows);
  m_list->Refresh();
}

void CHistoryBar::Jump(int row) {
  const CHistoryListModel::JumpPlan plan = m_model.PlanJump(row);
  if (!plan.steps) return;
  RegisterProgressTemplates();
  CProgressDlg progress(IDD_PROGRESS_DUAL, GetFrame());
  // If the dialog can't be created, the jump still runs, without progress or a way to cancel.
  const bool shown = progress.Create(GetFrame()) != FALSE;
  if (shown) {
    progress.SetWindowText(plan.caption);
    progress.SetRange(0, plan.steps);
  }
  m_model.Jump(row, [&](int done) {
    Update();
    if (!shown) return true;
    progress.SetPos(done);
    progress.PumpMessages();
    // False asks the model to stop, which leaves the history at the step reached.
    return !progress.IsCanceled();
  });
  if (shown) progress.DestroyWindow();
  Update();
}

void CHistoryBar::OnSize(UINT type, int cx, int cy) {
  CMySizingControlBar::OnSize(type, cx, cy);
  if (IsSized() && m_list) m_list->SetSize(0, 0, cx, cy);
}

}  // namespace sondrix
