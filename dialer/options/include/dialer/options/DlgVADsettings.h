// CDlgVADsettings: the "Voice Activity Detection" page: answer detection, the messages for an
// answering machine, a human and the moment of answer, hanging up without a key press, and the
// speech library's detection with its settings dialog. The threshold link opens the threshold
// dialog, after which the "after beep" text follows the new level.
#pragma once

#include "dialer/controls/LabelEx.h"
#include "dialer/controls/MyButtonST.h"
#include "dialer/options/OptionsPage.h"
#include "dialer/options/detection_page_model.h"

namespace dialer {

class CDlgVADsettings : public COptionsPage {
 public:
  explicit CDlgVADsettings(CWnd* parent = nullptr);
  OptionsPageModel* Model() override { return &m_values; }
  const DetectionPageModel& Values() const { return m_values; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  using MessageFile = DetectionPageModel::MessageFile;

  void OnDetection();
  void OnLeaveMessage();
  void OnHangUpOnMachine();
  void OnHumanMessage();
  void OnImmediateMessage();
  void OnHangUpWithoutKey();
  void OnExchangeOnly();
  void OnRecordMachine() { Record(MessageFile::kMachine); }
  void OnRecordHuman() { Record(MessageFile::kHuman); }
  void OnRecordImmediate() { Record(MessageFile::kImmediate); }
  void OnBrowseMachine() { Browse(MessageFile::kMachine); }
  void OnBrowseHuman() { Browse(MessageFile::kHuman); }
  void OnBrowseImmediate() { Browse(MessageFile::kImmediate); }
  void OnAiSettings();
  void OnThreshold();

  void Record(MessageFile which);
  void Browse(MessageFile which);
  // Shows the values again after a click cleared one, then enables and disables as told.
  void Apply(const EnableChanges& changes);
  void UpdateAfterBeepText();

  DetectionPageModel m_values;
  controls::CLabelEx m_thresholdLink;
  controls::CLabelEx m_note;
  controls::CMyButtonST m_thresholdButton;
  bool m_exchanging = false;
};

}  // namespace dialer
