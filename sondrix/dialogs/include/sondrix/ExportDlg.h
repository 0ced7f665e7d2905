// The export format dialog: a major format, a subtype the library accepts for the wave, and an
// endianness; on OK the combined format code, the default extension and a file-dialog filter.
#pragma once

#include "sondrix/ExportFormats.h"

#include "ui/controls.h"
#include "ui/dialog.h"

namespace sondrix {

class CExportDlg : public CDialog {
 public:
  enum { IDC_EXPORT_ENDIAN = 1016, IDC_EXPORT_MAJOR = 1017, IDC_EXPORT_SUBTYPE = 1018 };

  // The wave's channel count, sample rate and sample size in bytes decide what is offered.
  CExportDlg(int channels, int sampleRate, int sampleSizeBytes, CWnd* pParent = nullptr);
  // -1 without showing anything when libsndfile cannot be loaded (its loader said why).
  INT_PTR DoModal() override;
  // Major | subtype | endianness of the selections; 0 when one of the lists has none.
  int GetFormat() const;
  void FillSubtypes(int majorIndex);

  int m_formatCode = 0;
  std::string m_defaultExt;
  std::string m_filter;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnMajorChanged();

  CComboBox m_endian;
  CComboBox m_subtype;
  CComboBox m_major;

 private:
  int m_channels;
  int m_sampleRate;
  int m_sampleSize;
  int m_preferredSubtype = 0;
  CExportFormats m_formats;
};

}  // namespace sondrix
