// CDlgImportContacts: the modal "Import Contacts" dialog. It previews a CSV file (CMySuperGrid),
// guesses from the header line which column holds which contact text, lets the user pick the
// phone column (by its index or a click on its header) and the other columns, and on OK appends
// one ContactRecord per data row to the contact list: the preview's rows as the user left them,
// then the rows of a large file past the preview, read from the file again. The decisions are
// contact_import.h's; the caller takes the appended records into its grid and campaign.
#pragma once

#include <memory>
#include <string>

#include "dialer/controls/LabelEx.h"
#include "dialer/windows/MySuperGrid.h"
#include "dialer/windows/contact_import.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/tooltip.h"

class wxImageList;

namespace foundation {
class ContactList;
}

namespace dialer {

class CDlgImportContacts : public CDialog {
 public:
  enum : int {
    IDD = 130,
    IDC_PREVIEW = 1002,
    IDC_PHONE_COLUMN = 1006,
    IDC_PHONE_SPIN = 1007,
    IDC_PLACE_BELOW_MAPPING = 1008,
    IDC_SKIP_EXISTING = 1010,
    IDC_SHOW_MAPPING = 1011,
    IDC_FIRST_MAPPING_EDIT = 1012,  // .. 1023: first name .. ZIP
    IDC_PLACE_WITHOUT_MAPPING = 1024,
    IDC_FIRST_MAPPING_LABEL = 1025,  // .. 1036
    IDC_HOW_TO = 1197,
  };
  static constexpr int kMappingRows = 12;
  static constexpr const char* kNoPhoneColumn = "Please specify the phone number column index!";
  // Followed by the reason: the file could not be read to its end, and nothing was imported.
  static constexpr const char* kUnreadable =
      "The CSV file could not be read, nothing was imported.";
  static constexpr const char* kHelpText =
      "Please specify the column index when you import the CSV file as below.\n"
      "You can click the index of column header to specify the phone number column.\n"
      "The other fields should manually input the index of the column to specify the "
      "corresponding relation.";

  // The records go to `contacts` (the shared contact list when null).
  CDlgImportContacts(const std::string& csvPath, CWnd* parent = nullptr,
                     foundation::ContactList* contacts = nullptr);
  ~CDlgImportContacts() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CMySuperGrid& Preview() { return preview_; }
  const ImportMapping& Mapping() const { return mapping_; }
  int Appended() const { return appended_; }
  // The column whose header shows the phone mark, -1 when none does.
  int MarkedColumn() const;
  // A click on the header of `column`, as the preview reports it.
  void OnColumnClick(int column);

 private:
  // False when the file could not be read (the user was told).
  bool LoadPreview();
  void ReportUnreadable(const std::string& reason);
  void OnPhoneColumnChanged();
  void OnShowMapping();
  void OnHowTo();
  void MarkPhoneColumn(int column);

  std::string path_;
  foundation::ContactList* contacts_;
  ImportMapping mapping_;
  int showMapping_ = 1;
  int skipExisting_ = 0;
  int appended_ = 0;
  size_t previewedRows_ = 0;  // data rows of the file in the preview, deleted ones included
  bool moreInFile_ = false;
  bool ready_ = false;
  CMySuperGrid preview_;
  CSpinButtonCtrl spin_;
  controls::CLabelEx howTo_;
  CToolTipCtrl tip_;
  std::unique_ptr<wxImageList> images_;
};

}  // namespace dialer
