/*
 * Edits a set of MP3 encoder settings held in a model object. The constructor loads the model from
 * the profile store, OnInitDialog moves it into the controls, and OnOK applies the controls back
 * to it. The destructor writes the model to the store however the dialog closed, so after a cancel
 * the loaded values are written back unchanged.
 */
#include "sondrix/MP3EncoderDlg.h"

#include "sondrix/DialogResources.h"

#include "ui/app.h"
#include "ui/ddx.h"

namespace sondrix {

CMP3EncoderDlg::CMP3EncoderDlg(CWnd* pParent, ui::ProfileStore* store)
    : CDialog(IDD_MP3_ENCODER, pParent), m_store(store ? *store : AfxGetApp()->Profile()) {
  RegisterDialogResources();
  m_model.Load(m_store);
  m_mode = m_model.m_settings.BitRateMode;
  m_algorithm = m_model.GetAlgorithmIndex();
  for (UINT id : {IDC_MP3_CONSTANT, IDC_MP3_AVERAGE, IDC_MP3_VARIABLE})
    MapCommand(id, &CMP3EncoderDlg::UpdateModeControls);
}

CMP3EncoderDlg::~CMP3EncoderDlg() {
  m_model.Save(m_store);
}

void CMP3EncoderDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MP3_QUALITY, m_quality);
  DDX_Control(pDX, IDC_MP3_BITRATE, m_bitRate);
  DDX_Radio(pDX, IDC_MP3_CONSTANT, m_mode);
  DDX_CBIndex(pDX, IDC_MP3_ALGORITHM, m_algorithm);
}

BOOL CMP3EncoderDlg::OnInitDialog() {
  // The names go in before the base call, because that call runs DoDataExchange, which selects an
  // entry by index and needs a filled list.
  if (CComboBox* algorithms = static_cast<CComboBox*>(GetDlgItem(IDC_MP3_ALGORITHM))) {
    for (int i = 0; i < CMP3EncoderSettings::ALGORITHMS; ++i)
      algorithms->AddString(CMP3EncoderSettings::GetAlgorithmName(i));
  }
  CDialog::OnInitDialog();
  for (int i = 0; i < CMP3EncoderSettings::BIT_RATES; ++i)
    m_bitRate.AddString(std::to_string(CMP3EncoderSettings::GetBitRate(i)));
  m_bitRate.SetCurSel(m_model.GetBitRateIndex());
  m_quality.SetRange(0, 9);
  m_quality.SetPos(m_model.GetSliderPos());
  UpdateModeControls();
  GotoDlgCtrl(m_mode == CMP3EncoderSettings::MODE_VARIABLE ? static_cast<CWnd*>(&m_quality)
                                                           : &m_bitRate);
  // FALSE keeps the focus that GotoDlgCtrl has just set; TRUE would let the dialog choose the
  // first control.
  return FALSE;
}

void CMP3EncoderDlg::UpdateModeControls() {
  CWnd* variableButton = GetDlgItem(IDC_MP3_VARIABLE);
  const bool variable =
      variableButton && static_cast<CButton*>(variableButton)->GetCheck() == BST_CHECKED;
  // Both loops walk id ranges, so the ids from the first to the last control of a group must stay
  // consecutive.
  for (int id = IDC_MP3_BITRATE; id <= IDC_MP3_BITRATE_UNIT; ++id)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(!variable);
  for (int id = IDC_MP3_QUALITY; id <= IDC_MP3_BEST; ++id)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(variable);
}

void CMP3EncoderDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_model.Apply(m_mode, m_algorithm, m_bitRate.GetCurSel(), m_quality.GetPos());
  EndDialog(IDOK);
}

}  // namespace sondrix
