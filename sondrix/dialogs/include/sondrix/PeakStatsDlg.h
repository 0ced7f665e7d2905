// The "Peak Statistics" dialog: one row per channel of the selection's peak figures in a report
// that sorts by any column; its context menu's "Go to" finds the first frame, from the selection's
// start, where the channel holds its minimum or maximum sample.
#pragma once

#include "sondrix/CtrlResize.h"
#include "sondrix/ListCtrls.h"
#include "sondrix/PeakStatsTable.h"
#include "sondrix/PersistDlg.h"

#include <functional>
#include <string>
#include <vector>

namespace sondrix {

constexpr UINT IDD_PEAK_STATS = 131;

class CPeakStatsDlg : public CPersistDlg {
 public:
  enum { IDC_PEAK_STATS_LIST = 1114 };
  // Moves the cursor to a frame (the main frame's cursor, centred in the view).
  using GoToFrame = std::function<void(int32_t frame)>;

  // `wave`: the document's wave, searched by "Go to" from `startFrame`; `title`: the document's.
  CPeakStatsDlg(const engine::CWaveProcess::CPeakStats* stats, engine::CWaveProcess* wave,
                int32_t startFrame, const std::string& title, GoToFrame goTo,
                CWnd* parent = nullptr);

  CReportCtrl& Report() { return m_report; }
  // The context menu's cell (list coordinates) and the "Go to" command on it.
  void SetMenuCell(int row, int column);
  bool IsGoToEnabled() const;
  void OnGoTo();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  static int CompareRows(UINT_PTR data1, UINT_PTR data2, UINT_PTR self);
  void ShowContextMenu(int row, CPoint screen);

  CReportCtrl m_report;
  const engine::CWaveProcess::CPeakStats* m_stats;
  engine::CWaveProcess* m_wave;
  int32_t m_startFrame;
  std::string m_title;
  GoToFrame m_goTo;
  CCtrlResize m_resize;
  std::vector<PeakStatsRow> m_rows;
  int m_menuRow = -1;
  int m_menuColumn = 0;
};

}  // namespace sondrix
