/*
 * Edits the speech detection settings in a modal dialog, working on the copy in m_values. The
 * browse and restore handlers read the controls, change the copy, write it back and refresh the
 * status texts. Only OnOK passes the copy to m_settings, after the range checks of DoDataExchange
 * and the model's Check, so Cancel drops the changes. The player is made on the first Play and
 * then reused.
 */
#include "dialer/options/DlgWhisperSettings.h"

#include <wx/dirdlg.h>
#include <wx/toplevel.h>

#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/options_resources.h"
#include "page_controls.h"
#include "platform/folders.h"
#include "ui/common_dialogs.h"
#include "ui/msgbox.h"
#include "ui/resources.h"

namespace dialer {

using namespace foundation;

namespace {
constexpr UINT kApplicationIcon = 128;
}  // namespace

// A null settings pointer falls back to GetSettings(). The dialog keeps the pointer, so the object
// must outlive it.
CDlgWhisperSettings::CDlgWhisperSettings(CWnd* parent, DialerSettings* settings)
    : CDialog(IDD_SPEECH_SETTINGS, parent), m_settings(settings ? settings : GetSettings()) {
  RegisterOptionsResources();
  MapCommand(IDC_AI_MODEL_BROWSE, &CDlgWhisperSettings::OnModelFolder);
  MapCommand(IDC_AI_RULES_BROWSE, &CDlgWhisperSettings::OnRulesFile);
  MapCommand(IDC_AI_REPLY_BROWSE, &CDlgWhisperSettings::OnReplyFile);
  MapCommand(IDC_AI_PLAY, &CDlgWhisperSettings::OnPlay);
  MapCommand(IDC_AI_RESTORE, &CDlgWhisperSettings::OnRestoreDefaults);
  MapCommand(IDC_AI_HANGUP_IVR, &CDlgWhisperSettings::OnExchangeOnly);
}

CDlgWhisperSettings::~CDlgWhisperSettings() = default;

BOOL CDlgWhisperSettings::OnInitDialog() {
  // Must come before the base call, whose first exchange fills the controls from m_values.
  m_values.Open(*m_settings);
  CDialog::OnInitDialog();
  // The program's icon, when the program registered one.
  const wxIcon icon = ui::GetResources().Icon(kApplicationIcon);
  if (auto* frame = dynamic_cast<wxTopLevelWindow*>(GetWx()); frame && icon.IsOk())
    frame->SetIcon(icon);
  UpdateStatus();
  return TRUE;
}

void CDlgWhisperSettings::DoDataExchange(CDataExchange* pDX) {
  ExchangeGuard guard(m_exchanging);
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_AI_MODEL_FOLDER, m_values.modelFolder);
  DDX_Text(pDX, IDC_AI_RULES, m_values.rulesFile);
  DDX_Text(pDX, IDC_AI_REPLY, m_values.replyFile);
  DDX_Text(pDX, IDC_AI_WORKERS, m_values.workers);
  // Each range check follows the exchange of its own edit, since a failure returns the focus to
  // the control exchanged last. A worker count of 11 makes UpdateData(TRUE) return FALSE, and the
  // handler that asked stops.
  DDV_MinMaxInt(pDX, m_values.workers, 1, 10);
  DDX_Text(pDX, IDC_AI_LISTEN, m_values.listenMs);
  DDV_MinMaxInt(pDX, m_values.listenMs, 2000, 4000);
  DDX_Text(pDX, IDC_AI_VM_SILENCE, m_values.vmSilenceMs);
  DDV_MinMaxInt(pDX, m_values.vmSilenceMs, 300, 5000);
  DDX_Text(pDX, IDC_AI_VM_MAX_WAIT, m_values.vmMaxWaitMs);
  DDV_MinMaxInt(pDX, m_values.vmMaxWaitMs, 3000, 60000);
  ExchangeCheckBox(pDX, IDC_AI_LEAVE_ON_TIMEOUT, m_values.leaveOnTimeout);
  ExchangeCheckBox(pDX, IDC_AI_HANGUP_IVR, m_values.hangUpIvr);
}

// Both texts come from m_values, so this has to run again after a change to a path or the
// language.
void CDlgWhisperSettings::UpdateStatus() {
  SetDlgItemText(IDC_AI_STATUS, m_values.UpdateStatus(platform::GetExeFolder()));
  SetDlgItemText(IDC_AI_LANGUAGE, SpeechSettingsModel::LanguageName(m_values.language));
}

void CDlgWhisperSettings::OnModelFolder() {
  if (!UpdateData(TRUE)) return;
  wxDirDialog picker(GetWx(), "Select Moonshine v2 model folder",
                     wxString::FromUTF8(m_values.modelFolder),
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (picker.ShowModal() != wxID_OK) return;
  const std::string folder = picker.GetPath().utf8_string();
  if (folder.empty()) return;
  m_values.modelFolder = folder;
  // The language is worked out from the folder and the current language, and must be set before
  // UpdateStatus shows it.
  m_values.language = SpeechSettingsModel::GuessModelLanguage(folder, m_values.language);
  UpdateData(FALSE);
  UpdateStatus();
}

void CDlgWhisperSettings::OnRulesFile() {
  if (!UpdateData(TRUE)) return;
  CFileDialog dialog(TRUE, "tsv", m_values.rulesFile, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "Rules (*.tsv)|*.tsv|Text files (*.txt)|*.txt|All files (*.*)|*.*||", this);
  // The path is tested once more after the dialog, so a name that is not an existing file leaves
  // the old rules in place.
  if (dialog.DoModal() != IDOK || !IsExistingFile(dialog.GetPathName())) return;
  m_values.rulesFile = dialog.GetPathName();
  UpdateData(FALSE);
  UpdateStatus();
}

void CDlgWhisperSettings::OnReplyFile() {
  if (!UpdateData(TRUE)) return;
  CFileDialog dialog(TRUE, "wav", m_values.replyFile, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "Wave files (*.wav)|*.wav|All files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK || !IsExistingFile(dialog.GetPathName())) return;
  m_values.replyFile = dialog.GetPathName();
  UpdateData(FALSE);
  UpdateStatus();
}

void CDlgWhisperSettings::OnPlay() {
  if (!UpdateData(TRUE)) return;
  const std::string file = m_values.ReplyFileToPlay();
  if (!IsExistingFile(file)) {
    MessageBox(SpeechSettingsModel::kReplyMissing);
    return;
  }
  // Played on the operator's sound device while the dialog stays usable; a file the device
  // cannot play stays silent.
  if (!m_player) m_player = std::make_unique<audio::CWave>();
  // Stopping first lets another click start the file afresh in the same player.
  m_player->Stop();
  if (m_player->Load(file)) m_player->Play();
}

void CDlgWhisperSettings::OnRestoreDefaults() {
  if (!UpdateData(TRUE)) return;
  // Resets the copy only; the settings keep their values until OK.
  m_values.RestoreDefaults();
  UpdateData(FALSE);
  UpdateStatus();
}

void CDlgWhisperSettings::OnExchangeOnly() {
  if (!m_exchanging) UpdateData(TRUE);
}

void CDlgWhisperSettings::OnOK() {
  // There are two stages of refusal: the exchange rejects a number out of range, and Check returns
  // a text, empty when it has no objection. Either one leaves the dialog open with nothing stored.
  if (!UpdateData(TRUE)) return;
  const std::string refusal = m_values.Check();
  if (!refusal.empty()) {
    MessageBox(refusal, {}, MB_OK | MB_ICONWARNING);
    return;
  }
  m_values.Store(*m_settings);
  MessageBox(SpeechSettingsModel::kRestartNotice, {}, MB_OK | MB_ICONINFORMATION);
  EndDialog(IDOK);
}

}  // namespace dialer
