// The "RMS Statistics" dialog: the selection's windowed minimum, maximum and average RMS level
// and total RMS level per channel in a sortable report ("Statistics"), and how often each level
// occurred as one filled curve per channel ("Histogram"). The user picks the RMS window, whether
// the DC offset is removed first and which full-scale waveform reads 0 dB, then presses
// "&Refresh"; the first computation runs by itself once the dialog is shown.
#pragma once

#include "sondrix/CtrlResize.h"
#include "sondrix/ListCtrls.h"
#include "sondrix/PersistDlg.h"
#include "sondrix/PlotCtrl.h"
#include "sondrix/RmsStatsTable.h"
#include "ui/controls.h"

#include <string>
#include <vector>

namespace sondrix {

constexpr UINT IDD_RMS_STATS = 139;

class CRMSStatsDlg : public CPersistDlg {
 public:
  enum {
    IDC_RMS_ACCOUNT_DC = 1144,
    IDC_RMS_REFRESH = 1145,
    IDC_RMS_REPORT = 1146,
    IDC_RMS_PLOT = 1147,
    IDC_RMS_TABS = 1148,
    IDC_RMS_CHANNEL = 1149,
    IDC_RMS_CHANNEL_LABEL = 1150,
    IDC_RMS_WINDOW = 1151,
    IDC_RMS_WINDOW_LABEL = 1152,
    IDC_RMS_WINDOW_UNIT = 1153,
    IDC_RMS_ZERO_SINE = 1154,
    IDC_RMS_ZERO_SQUARE = 1155,
  };
  enum { TAB_STATISTICS, TAB_HISTOGRAM };

  // `wave` and `range`: the document's wave and the selection measured; `title`: the document's.
  CRMSStatsDlg(engine::CWaveProcess* wave, engine::CFrameRange range, const std::string& title,
               CWnd* parent = nullptr);
  ~CRMSStatsDlg() override;

  // Reads the settings back and computes again; false when a setting is refused.
  bool Refresh();
  // Shows the page; before the dialog is shown, the page it opens on.
  void ShowTab(int tab);
  int GetTab() const { return m_tab; }

  CReportCtrl& Report() { return m_report; }
  CPlotCtrl& Plot() { return m_plot; }
  const engine::CWaveProcess::CRMSStats& GetStats() const { return m_rms; }

  // Settings (profile values).
  int m_bAccountForDC = 1;
  int m_windowSize = 50;
  int m_zeroWave = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  static int CompareRows(UINT_PTR data1, UINT_PTR data2, UINT_PTR self);
  void OnRefresh() { Refresh(); }
  void OnTabChanged(NMHDR*, LRESULT*);
  void OnChannelChanged();
  void Compute();
  void FillReport();
  void FillHistogram();
  void FitPages();
  LRESULT OnFirstRefresh(WPARAM, LPARAM);

  engine::CWaveProcess* m_wave;
  engine::CFrameRange m_range;
  std::string m_title;
  CComboBox m_channels;
  CTabCtrl m_tabs;
  CReportCtrl m_report;
  CPlotCtrl m_plot;
  CCtrlResize m_resize;
  engine::CWaveProcess::CPeakStats m_peak;
  bool m_peakDone = false;
  engine::CWaveProcess::CRMSStats m_rms;
  std::vector<RmsStatsRow> m_rows;
  int m_tab = TAB_STATISTICS;
};

// Registers the dialog's template (once).
void RegisterRmsStatsTemplate();

}  // namespace sondrix
