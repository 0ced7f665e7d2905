/*
 * Lets the user pick an export format from three lists and combines the choices into one format
 * code. A change of the major format refills the subtypes with those allowed for the channels and
 * sample rate given to the constructor. OnOK() keeps the code, default extension and file filter
 * in members for the caller to read after DoModal().
 */
#include "sondrix/ExportDlg.h"

#include "sondrix/DialogResources.h"

#include "ui/ddx.h"

namespace sondrix {

CExportDlg::CExportDlg(int channels, int sampleRate, int sampleSizeBytes, CWnd* pParent)
    : CDialog(IDD_EXPORT, pParent),
      m_channels(channels),
      m_sampleRate(sampleRate),
      m_sampleSize(sampleSizeBytes) {
  RegisterDialogResources();
  MapNotifyCode(IDC_EXPORT_MAJOR, CBN_SELCHANGE, &CExportDlg::OnMajorChanged);
}

INT_PTR CExportDlg::DoModal() {
  // The lists are filled from m_formats, so a failed load returns -1 before any window is created.
  if (!m_formats.Load()) return -1;
  return CDialog::DoModal();
}

void CExportDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EXPORT_ENDIAN, m_endian);
  DDX_Control(pDX, IDC_EXPORT_SUBTYPE, m_subtype);
  DDX_Control(pDX, IDC_EXPORT_MAJOR, m_major);
}

BOOL CExportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const auto& majors = m_formats.GetMajors();
  for (int i = 0; i < majors.GetSize(); ++i) m_major.AddString(majors[i].m_Name);
  m_major.SetCurSel(0);
  for (int i = 0; i < CExportFormats::ENDIAN_CHOICES; ++i)
    m_endian.AddString(CExportFormats::GetEndianName(i));
  m_endian.SetCurSel(0);
  // Has to be set before OnMajorChanged(), which passes it on as the fallback while no subtype is
  // selected yet.
  m_preferredSubtype = CExportFormats::GetPreferredSubtype(m_sampleSize);
  OnMajorChanged();
  return TRUE;
}

int CExportDlg::GetFormat() const {
  const int major = m_major.GetCurSel();
  const int subtype = m_subtype.GetCurSel();
  const int endian = m_endian.GetCurSel();
  // A list without a selection gives -1, and the whole format then counts as 0.
  if (major < 0 || subtype < 0 || endian < 0) return 0;
  return m_formats.GetMajors()[major].m_Code | static_cast<int>(m_subtype.GetItemData(subtype)) |
         CExportFormats::GetEndianCode(endian);
}

void CExportDlg::FillSubtypes(int majorIndex) {
  // The major list already shows the new choice, but the mask keeps just the low 16 bits, the old
  // subtype. It must be read before ResetContent() clears the selection.
  const int current = GetFormat() & 0xFFFF;
  m_subtype.ResetContent();
  std::vector<CExportFormats::Subtype> allowed;
  const int sel = m_formats.FillSubtypes(majorIndex, m_channels, m_sampleRate, current,
                                         m_preferredSubtype, allowed);
  for (const auto& subtype : allowed) {
    const int index = m_subtype.AddString(subtype.Name);
    m_subtype.SetItemData(index, static_cast<UINT_PTR>(subtype.Code));
  }
  if (sel >= 0) m_subtype.SetCurSel(sel);
  m_subtype.EnableWindow(!allowed.empty());
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!allowed.empty());
}

void CExportDlg::OnMajorChanged() {
  const int major = m_major.GetCurSel();
  if (major >= 0) FillSubtypes(major);
}

void CExportDlg::OnOK() {
  // Read while the controls still exist; they are gone once DoModal() has returned.
  m_formatCode = GetFormat();
  const int major = m_major.GetCurSel();
  if (major >= 0) {
    m_defaultExt = m_formats.GetDefaultExtension(major);
    m_filter = m_formats.GetFilter(major);
  }
  CDialog::OnOK();
}

}  // namespace sondrix
