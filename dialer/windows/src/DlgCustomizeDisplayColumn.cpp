/*
 * Builds a check-box dialog from a template made in code and lets the user choose which contact
 * fields are displayed. On opening, the stored settings go into the members first and from there
 * into the boxes. Each click copies the boxes back into the members, and the main check box also
 * decides whether the field boxes can be used. Only OK writes the members to the shared settings
 * and saves them.
 */
#include "dialer/windows/DlgCustomizeDisplayColumn.h"

#include "dialer/foundation/dialer_settings.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"

namespace dialer {

using namespace foundation;
namespace {

constexpr const char* kFlagTexts[kDisplayFlagCount] = {
    "First name",      "Last name", "Phone number", "Email",          "Company",
    "Job title",       "Address",   "City",         "State/Province", "Country/Region",
    "ZIP/Postal code", "Website",   "FAX",          "Other"};

DialogTemplate MakeTemplate() {
  DialogTemplate t{"Customize display of columns ",         341, 101,
                   WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,   {}};
  t.items.push_back({DlgItemKind::CheckBox, CDlgCustomizeDisplayColumn::IDC_CUSTOMIZE,
                     "Display below checked columns", 7, 7, 200, 10, WS_TABSTOP});
  t.items.push_back({DlgItemKind::GroupBox, IDC_STATIC, "", 7, 19, 327, 58});
  for (int k = 0; k < kDisplayFlagCount; ++k) {
    // Four boxes to a row: k = 6 (Address) gives column 2, row 1, so x = 15 + 160 = 175 and y = 27
    // + 12 = 39.
    const int column = k % 4, row = k / 4;
    t.items.push_back({DlgItemKind::CheckBox, CDlgCustomizeDisplayColumn::IDC_FIRST_FLAG + k,
                       kFlagTexts[k], 15 + column * 80, 27 + row * 12, 78, 10, WS_TABSTOP});
  }
  t.items.push_back(
      {DlgItemKind::Button, IDOK, "OK", 229, 82, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
  t.items.push_back({DlgItemKind::Button, IDCANCEL, "Cancel", 284, 82, 50, 14, WS_TABSTOP});
  return t;
}

const DialogTemplate& Template() {
  static const DialogTemplate t = MakeTemplate();
  return t;
}

}  // namespace

CDlgCustomizeDisplayColumn::CDlgCustomizeDisplayColumn(CWnd* parent)
    : CDialog(&Template(), parent) {
  m_flags[kPhoneFlag] = true;
  MapCommand(IDC_CUSTOMIZE, &CDlgCustomizeDisplayColumn::OnCustomize);
  for (int k = 0; k < kDisplayFlagCount; ++k) {
    MapCommand(IDC_FIRST_FLAG + k, &CDlgCustomizeDisplayColumn::OnFlag);
  }
}

void CDlgCustomizeDisplayColumn::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_CUSTOMIZE, m_customize);
  for (int k = 0; k < kDisplayFlagCount; ++k) {
    // One loop serves both directions: on loading, the int carries the flag to the box, and on
    // reading back it returns with the box's state.
    int checked = m_flags[k] ? 1 : 0;
    DDX_Check(pDX, IDC_FIRST_FLAG + k, checked);
    m_flags[k] = checked != 0;
  }
  // Comes after the loop so that the phone flag ends up set, whatever its box or the stored fields
  // held.
  m_flags[kPhoneFlag] = true;
}

BOOL CDlgCustomizeDisplayColumn::OnInitDialog() {
  DialerSettings* settings = GetSettings();
  m_customize = settings->customize ? 1 : 0;
  m_flags = ParseDisplayFields(settings->GetDisplayFields());
  // The base call fills the boxes from the members, so both must be loaded before it.
  CDialog::OnInitDialog();
  ApplyEnableRule();
  // Until this is set the click handlers do nothing, so they cannot read boxes that are not filled
  // yet.
  m_ready = true;
  return TRUE;
}

void CDlgCustomizeDisplayColumn::OnCustomize() {
  if (!m_ready) return;
  UpdateData(TRUE);
  ApplyEnableRule();
}

void CDlgCustomizeDisplayColumn::OnFlag() {
  if (m_ready) UpdateData(TRUE);
}

void CDlgCustomizeDisplayColumn::ApplyEnableRule() {
  for (int k = 0; k < kDisplayFlagCount; ++k) {
    if (CWnd* box = GetDlgItem(IDC_FIRST_FLAG + k)) {
      // The phone box stays disabled in both cases, because its flag is fixed; the others follow
      // the main check box.
      box->EnableWindow(k != kPhoneFlag && m_customize != 0);
    }
  }
}

void CDlgCustomizeDisplayColumn::OnOK() {
  UpdateData(TRUE);
  DialerSettings* settings = GetSettings();
  settings->customize = m_customize != 0;
  settings->fields = FormatDisplayFields(m_flags);
  // A failed save only warns: the settings in memory keep the new choice and the dialog still
  // closes with IDOK.
  if (!SaveSettings()) {
    MessageBox("The settings could not be saved to " + settings->GetFile() + ".",
               "Tarvix Auto Dialer", MB_OK | MB_ICONWARNING);
  }
  EndDialog(IDOK);
}

}  // namespace dialer
