// The "Spectrum" dialog (CSpectrumDlg): the averaged spectrum of the selection as level in dB
// against frequency, for the channels mixed or one line per channel. The user picks the window
// function and size, a linear or logarithmic frequency axis, which channel lines show and the
// frequency range (or "&Auto": 0 to half the sample rate), presses "&Refresh", and may export
// the levels as tab-separated text. The lines come from FrequencyDlgTable.
#pragma once

#include "sondrix/CtrlResize.h"
#include "sondrix/FrequencyDlgTable.h"
#include "sondrix/PersistDlg.h"
#include "sondrix/PlotCtrl.h"
#include "sondrix/SwatchComboBox.h"
#include "ui/controls.h"

#include <string>

namespace sondrix {

constexpr UINT IDD_FREQUENCY = 141;

class CSpectrumDlg : public CPersistDlg {
 public:
  enum {
    IDC_SPEC_CHANNEL_MODE = 1168,
    IDC_SPEC_EXPORT = 1170,
    IDC_SPEC_FREQ_AXIS = 1171,
    IDC_SPEC_END = 1173,
    IDC_SPEC_END_LABEL = 1174,
    IDC_SPEC_START = 1175,
    IDC_SPEC_START_LABEL = 1176,
    IDC_SPEC_AUTO = 1177,
    IDC_SPEC_FRAME = 1179,
    IDC_SPEC_REFRESH = 1180,
    IDC_SPEC_VIEW = 1181,
    IDC_SPEC_VIEW_LABEL = 1182,
    IDC_SPEC_FUNCTION = 1183,
    IDC_SPEC_SIZE = 1185,
  };

  // `wave` and `range`: the document's wave and the selection analysed; `title`: the document's.
  CSpectrumDlg(engine::CWaveProcess* wave, engine::CFrameRange range, const std::string& title,
               CWnd* parent = nullptr);
  ~CSpectrumDlg() override;

  // Reads the choices and computes again.
  void Refresh();
  // Draws the lines again from the levels computed last (axis, view list, range changes).
  void RebuildPlot();
  // Writes the levels to `path`; false when the file cannot be written.
  bool ExportTo(const std::string& path);
  std::string ProposedExportName() const;

  CPlotCtrl& Plot() { return m_plot; }
  const engine::CWaveProcess::CSpectrum& GetSpectrum() const { return m_spectrum; }
  bool IsComputed() const { return m_computed; }

  // Settings (profile values).
  int m_windowFunction = engine::CSpectrumAnal::WF_HANN;
  int m_windowSize = 1024;
  int m_freqAxis = 0;
  int m_channelMode = 0;
  int m_bAutoRange = 1;
  double m_rangeStart = 0;
  double m_rangeEnd = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy) override;
  // Esc closes the dialog as Close does.
  void OnCancel() override { EndDialog(IDOK); }

 private:
  void OnRefresh() { Refresh(); }
  void OnExport();
  void OnAuto();
  void OnRangeKillFocus();
  void OnAxisChanged();
  void UpdateControls();
  FrequencyPlotRequest MakeRequest() const;
  LRESULT OnFirstRefresh(WPARAM, LPARAM);

  engine::CWaveProcess* m_wave;
  engine::CFrameRange m_range;
  std::string m_title;
  CSwatchComboBox m_viewList;
  CComboBox m_modeList;
  CComboBox m_axisList;
  CComboBox m_sizeList;
  CComboBox m_functionList;
  CPlotCtrl m_plot;
  CCtrlResize m_resize;
  engine::CWaveProcess::CSpectrum m_spectrum;
  bool m_computed = false;
};

// Registers the dialog's template (once).
void RegisterFrequencyDlgTemplate();

}  // namespace sondrix
