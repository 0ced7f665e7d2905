/*
 * Edits what happens when a machine or a human answers, or right at pickup, and how long to wait
 * for a key. A click on a main check box runs one cycle: UpdateData(TRUE) reads the controls into
 * m_values, the model adjusts itself and returns the controls to enable or disable, and Apply
 * shows both. Record and Browse serve the three message rows through RowOf, while the threshold
 * and AI dialogs work on the shared settings directly.
 */
#include "dialer/options/DlgVADsettings.h"

#include <wx/font.h>
#include <wx/window.h>

#include "dialer/options/DlgVADValueConfig.h"
#include "dialer/options/DlgWhisperSettings.h"
#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/options_resources.h"
#include "dialer/windows/DlgRecorder.h"
#include "page_controls.h"
#include "ui/common_dialogs.h"

namespace dialer {

using namespace foundation;
using namespace detection_ids;

namespace {

// Ties a message row to its edit control and to the file name suggested when a new message is
// recorded.
struct FileRowIds {
  int edit;
  const char* recordName;
};

// Values other than kHuman and kImmediate get the machine row, so a new MessageFile value would
// land there until it has its own case.
FileRowIds RowOf(DetectionPageModel::MessageFile which) {
  switch (which) {
    case DetectionPageModel::MessageFile::kHuman: return {kHumanFile, "MsgToHuman"};
    case DetectionPageModel::MessageFile::kImmediate: return {kImmediateFile, "Greeting"};
    default: return {kMachineFile, "LeaveMsg"};
  }
}

}  // namespace

CDlgVADsettings::CDlgVADsettings(CWnd* parent) : COptionsPage(IDD_DETECTION_PAGE, parent) {
  RegisterOptionsResources();
  MapCommand(kDetectionOn, &CDlgVADsettings::OnDetection);
  MapCommand(kLeaveMessage, &CDlgVADsettings::OnLeaveMessage);
  MapCommand(kHangUpOnMachine, &CDlgVADsettings::OnHangUpOnMachine);
  MapCommand(kHumanMessage, &CDlgVADsettings::OnHumanMessage);
  MapCommand(kImmediateMessage, &CDlgVADsettings::OnImmediateMessage);
  MapCommand(kHangUpWithoutKey, &CDlgVADsettings::OnHangUpWithoutKey);
  // Clicks on these boxes change no other control, so they need just the exchange.
  for (int id : {kHangUpAfterHuman, kHangUpAfterImmediate, kDropMessage, kAfterBeep})
    MapCommand(id, &CDlgVADsettings::OnExchangeOnly);
  // EN_CHANGE also arrives when the page itself writes the edit, which is why OnExchangeOnly tests
  // m_exchanging.
  MapNotifyCode(kKeyWaitSeconds, EN_CHANGE, &CDlgVADsettings::OnExchangeOnly);
  MapCommand(kMachineRecord, &CDlgVADsettings::OnRecordMachine);
  MapCommand(kHumanRecord, &CDlgVADsettings::OnRecordHuman);
  MapCommand(kImmediateRecord, &CDlgVADsettings::OnRecordImmediate);
  MapCommand(kMachineBrowse, &CDlgVADsettings::OnBrowseMachine);
  MapCommand(kHumanBrowse, &CDlgVADsettings::OnBrowseHuman);
  MapCommand(kImmediateBrowse, &CDlgVADsettings::OnBrowseImmediate);
  MapCommand(kAiSettings, &CDlgVADsettings::OnAiSettings);
  MapCommand(kThresholdButton, &CDlgVADsettings::OnThreshold);
  MapCommand(kThresholdLink, &CDlgVADsettings::OnThreshold);
}

BOOL CDlgVADsettings::OnInitDialog() {
  m_values.Load(*GetSettings());
  const BOOL result = COptionsPage::OnInitDialog();
  m_thresholdButton.SubclassDlgItem(kThresholdButton, this);
  m_thresholdLink.SubclassDlgItem(kThresholdLink, this);
  m_thresholdLink.SetLeftBitmap(IDB_THRESHOLD_LINK);
  m_thresholdLink.SetTextColor(RGB(0, 0, 192));
  m_thresholdLink.m_bWordWrap = FALSE;
  m_thresholdLink.SetHighlightOnHover(TRUE);
  m_thresholdLink.m_bTracking = TRUE;
  m_note.SubclassDlgItem(IDC_VAD_NOTE, this);
  m_note.SetTextColor(RGB(192, 0, 0));
  m_note.m_bWordWrap = TRUE;
  m_note.SetHighlightOnHover(FALSE);
  m_note.m_bTracking = FALSE;
  // The section headers: bold captions beside their pictures.
  for (int id : {IDC_VAD_HEADER_MACHINE, IDC_VAD_HEADER_HUMAN, IDC_VAD_HEADER_IMMEDIATE,
                 IDC_VAD_HEADER_GENERAL, IDC_VAD_HEADER_AI})
    if (CWnd* header = GetDlgItem(id)) {
      wxFont font = header->GetFont();
      font.SetWeight(wxFONTWEIGHT_BOLD);
      header->SetFont(font);
    }
  // The first enabling comes from the loaded values, as there has been no click yet to produce
  // one.
  ApplyEnabling(this, m_values.InitialEnabling());
  UpdateAfterBeepText();
  return result;
}

void CDlgVADsettings::DoDataExchange(CDataExchange* pDX) {
  // Marks the exchange as running in m_exchanging until the function returns, so that change
  // notices raised by DDX_Text do not start a second exchange inside it.
  ExchangeGuard guard(m_exchanging);
  COptionsPage::DoDataExchange(pDX);
  ExchangeCheckBox(pDX, kDetectionOn, m_values.detectionOn);
  ExchangeCheckBox(pDX, kLeaveMessage, m_values.leaveMessage);
  DDX_Text(pDX, kMachineFile, m_values.machineMessageFile);
  ExchangeCheckBox(pDX, kAfterBeep, m_values.afterBeep);
  ExchangeCheckBox(pDX, kDropMessage, m_values.dropMessage);
  ExchangeCheckBox(pDX, kHangUpOnMachine, m_values.hangUpOnMachine);
  ExchangeCheckBox(pDX, kHumanMessage, m_values.humanMessage);
  DDX_Text(pDX, kHumanFile, m_values.humanMessageFile);
  ExchangeCheckBox(pDX, kHangUpAfterHuman, m_values.hangUpAfterHumanMessage);
  ExchangeCheckBox(pDX, kImmediateMessage, m_values.immediateMessage);
  DDX_Text(pDX, kImmediateFile, m_values.immediateMessageFile);
  ExchangeCheckBox(pDX, kHangUpAfterImmediate, m_values.hangUpAfterImmediate);
  ExchangeCheckBox(pDX, kHangUpWithoutKey, m_values.hangUpWithoutKey);
  DDX_Text(pDX, kKeyWaitSeconds, m_values.keyWaitSeconds);
  ExchangeCheckBox(pDX, kAiDetection, m_values.aiDetection);
}

// Shows the model's new values and then its enabling. The caller must have read the controls
// first, or UpdateData(FALSE) would overwrite the user's edits with old values.
void CDlgVADsettings::Apply(const EnableChanges& changes) {
  UpdateData(FALSE);
  ApplyEnabling(this, changes);
}

void CDlgVADsettings::OnDetection() {
  // If the read fails, the model is not asked and the enabling stays as it was; the other click
  // handlers work the same way.
  if (UpdateData(TRUE)) Apply(m_values.DetectionClicked());
}

void CDlgVADsettings::OnLeaveMessage() {
  if (UpdateData(TRUE)) Apply(m_values.LeaveMessageClicked());
}

void CDlgVADsettings::OnHangUpOnMachine() {
  if (UpdateData(TRUE)) Apply(m_values.HangUpOnMachineClicked());
}

void CDlgVADsettings::OnHumanMessage() {
  if (UpdateData(TRUE)) Apply(m_values.HumanMessageClicked());
}

void CDlgVADsettings::OnImmediateMessage() {
  if (UpdateData(TRUE)) Apply(m_values.ImmediateMessageClicked());
}

void CDlgVADsettings::OnHangUpWithoutKey() {
  if (UpdateData(TRUE)) Apply(m_values.HangUpWithoutKeyClicked());
}

void CDlgVADsettings::OnExchangeOnly() {
  if (!m_exchanging) UpdateData(TRUE);
}

// Asks for a target with a save dialog, which prompts before overwriting, and hands the path to
// the recorder. For the immediate row the suggested name is Greeting, with .wav as the default
// extension.
void CDlgVADsettings::Record(MessageFile which) {
  if (!UpdateData(TRUE)) return;
  const FileRowIds row = RowOf(which);
  CFileDialog dialog(FALSE, ".wav", row.recordName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "WAV Files|*.wav||", this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return;
  CDlgRecorder recorder(path, this);
  // Only a finished recording replaces the row's message.
  if (recorder.DoModal() == IDOK && m_values.TakeMessageFile(which, path))
    SetDlgItemText(row.edit, path);
}

void CDlgVADsettings::Browse(MessageFile which) {
  if (!UpdateData(TRUE)) return;
  CFileDialog dialog(TRUE, "*.wav", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "16kHz, mono 16-bit WAV Files|*.wav||", this);
  if (dialog.DoModal() != IDOK) return;
  // The edit shows the model's own File(which), so it matches what the model kept.
  if (m_values.TakeMessageFile(which, dialog.GetPathName()))
    SetDlgItemText(RowOf(which).edit, m_values.File(which));
}

void CDlgVADsettings::OnAiSettings() {
  if (!UpdateData(TRUE)) return;
  // The AI dialog gets the settings object itself and stores into it on OK; m_values takes no
  // part.
  CDlgWhisperSettings dialog(this, GetSettings());
  dialog.DoModal();
}

void CDlgVADsettings::OnThreshold() {
  if (!UpdateData(TRUE)) return;
  CDlgVADValueConfig dialog(this);
  dialog.DoModal();
  // The caption of the after-beep box depends on the threshold, which the dialog may just have
  // changed; after a cancel the same text is simply set again.
  UpdateAfterBeepText();
}

void CDlgVADsettings::UpdateAfterBeepText() {
  SetDlgItemText(kAfterBeep, DetectionPageModel::AfterBeepText(GetSettings()->threshold));
}

}  // namespace dialer
