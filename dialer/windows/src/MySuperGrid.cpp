/*
 * Shows a preview grid as a virtual list: the model holds the columns and rows, and
 * PreviewListCtrl asks it for cell texts while painting. CMySuperGrid changes the model first and
 * then calls Refresh, which gives the list the new row count. Create has to come before
 * InitializeGrid for columns to appear, because without a list only the model is set up.
 */
#include "dialer/windows/MySuperGrid.h"

#include "ui/layout_scale.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "platform/dialogs.h"

namespace dialer {

// A virtual report list over the model: it asks for texts only for the rows it paints.
class PreviewListCtrl : public wxListCtrl {
 public:
  // The list keeps a reference to the model, so the model must outlive it.
  PreviewListCtrl(wxWindow* parent, int id, const wxPoint& at, const wxSize& size,
                  PreviewGridModel& model)
      : wxListCtrl(parent, id, at, size,
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN),
        model_(model) {
    root_.SetBackgroundColour(wxColour(235, 242, 250));
    wxFont bold = GetFont();
    bold.MakeBold();
    root_.SetFont(bold);
  }

  wxString OnGetItemText(long item, long column) const override {
    return wxString::FromUTF8(model_.CellText(static_cast<int>(item), static_cast<int>(column)));
  }
  // The image list holds the owner's header marks only; rows show no image.
  int OnGetItemImage(long) const override { return -1; }
  // Row 0 is the root row and gets the bold, tinted style. wxWidgets wants a non-const pointer
  // from this const method, hence the cast; the attribute is a member, so the pointer stays valid
  // after the return.
  wxListItemAttr* OnGetItemAttr(long item) const override {
    return item == 0 ? const_cast<wxListItemAttr*>(&root_) : nullptr;
  }

 private:
  PreviewGridModel& model_;
  wxListItemAttr root_;
};

CMySuperGrid::CMySuperGrid() = default;
CMySuperGrid::~CMySuperGrid() = default;

wxListCtrl* CMySuperGrid::List() const {
  return list_;
}

BOOL CMySuperGrid::Create(CWnd* parent, const CRect& rect, UINT id) {
  if (!parent || !parent->GetWx()) return FALSE;
  list_ = new PreviewListCtrl(parent->GetWx(), static_cast<int>(id), wxPoint(rect.left, rect.top),
                              wxSize(rect.Width(), rect.Height()), model_);
  if (!Attach(list_)) return FALSE;
  list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
    // The column is -1 when the click lands outside the columns.
    if (columnClick_ && event.GetColumn() >= 0) columnClick_(event.GetColumn());
  });
  list_->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
    if (event.GetKeyCode() == WXK_DELETE) {
      DeleteSelectedRows();
    } else {
      // Passes other keys on, so the list's own keyboard handling still works.
      event.Skip();
    }
  });
  return TRUE;
}

void CMySuperGrid::InitializeGrid(const std::vector<std::string>& header) {
  model_.InitializeGrid(header);
  if (!list_) return;
  // Drops the old columns as well as the items; otherwise a second call would append to the
  // earlier header.
  list_->ClearAll();
  for (size_t c = 0; c < model_.Columns().size(); ++c) {
    const PreviewColumn& column = model_.Columns()[c];
    list_->InsertColumn(static_cast<long>(c), wxString::FromUTF8(column.title), wxLIST_FORMAT_LEFT,
                        ui::ToScreenPixels(list_, column.width));
  }
  Refresh();
}

void CMySuperGrid::ExpandRoot() {
  model_.ExpandRoot();
  Refresh();
}

void CMySuperGrid::Refresh() {
  if (!list_) return;
  // A virtual list stores no rows of its own, so it must be told the count whenever the model's
  // changes.
  list_->SetItemCount(model_.ShownRowCount());
  list_->Refresh();
}

void CMySuperGrid::SetHeaderImages(wxImageList* images) {
  if (list_) list_->SetImageList(images, wxIMAGE_LIST_SMALL);
}

void CMySuperGrid::SetColumnImage(int column, int image) {
  if (!list_ || column < 0 || column >= list_->GetColumnCount()) return;
  wxListItem item;
  // With just the image in the mask, the column keeps its title and width.
  item.SetMask(wxLIST_MASK_IMAGE);
  item.SetImage(image);
  list_->SetColumn(column, item);
}

int CMySuperGrid::GetColumnImage(int column) const {
  if (!list_ || column < 0 || column >= list_->GetColumnCount()) return -1;
  wxListItem item;
  item.SetMask(wxLIST_MASK_IMAGE);
  list_->GetColumn(column, item);
  return item.GetImage();
}

void CMySuperGrid::DeleteSelectedRows() {
  if (!list_) return;
  std::vector<long> chosen;
  for (long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = list_->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    if (PreviewGridModel::MayDelete(static_cast<int>(item))) chosen.push_back(item);
  }
  if (chosen.empty()) return;
  const int answer = platform::ShowMessageBox("Delete contact...",
                                              "Are you sure you want to delete the selected item?",
                                              platform::MB_YESNO, GetSafeHwnd());
  if (answer != platform::IDYES) return;
  // A virtual list remembers its selection by index, so without this the rows that move into the
  // freed places would look selected.
  for (long item : chosen) list_->SetItemState(item, 0, wxLIST_STATE_SELECTED);
  // The indexes were collected in ascending order and are deleted from the end, so those still
  // waiting stay correct. With 2 and 5 chosen, deleting 2 first would move row 5 to 4.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    model_.DeleteShownRow(static_cast<int>(*it));
  }
  Refresh();
}

}  // namespace dialer
