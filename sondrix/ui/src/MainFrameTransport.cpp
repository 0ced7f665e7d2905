// The main frame's transport and recording control: the transport commands, the record dialog,
// record mode from the command line, the recording hot keys and closing while recording.
#include "sondrix/CommandIds.h"
#include "sondrix/FindDlg.h"
#include "sondrix/FrameTransportHost.h"
#include "sondrix/HotKeys.h"
#include "sondrix/MainFrame.h"
#include "sondrix/RecordDlg.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/WindowMessages.h"
#include "ui/app.h"

#include <wx/utils.h>

#include <cmath>

namespace sondrix {

using namespace engine;

// --- the frame's answers to the transport ----------------------------------------------------

engine::CWave* CFrameTransportHost::WaveOf(CSondrixView* view) const {
  CSondrixDoc* doc = view ? view->GetDocument() : nullptr;
  return doc ? &doc->m_Wave : nullptr;
}

bool CFrameTransportHost::SameDocument(CSondrixView* a, CSondrixView* b) const {
  return a->GetDocument() == b->GetDocument();
}

double CFrameTransportHost::CursorOf(CSondrixView* view) const {
  return view->GetModel().GetCursor();
}

int64_t CFrameTransportHost::CursorFrameOf(CSondrixView* view) const {
  return view->GetModel().GetCursorFrame();
}

void CFrameTransportHost::SelectionOf(CSondrixView* view, double& start, double& end) const {
  start = view->GetModel().GetSelStart();
  end = view->GetModel().GetSelEnd();
}

void CFrameTransportHost::SetViewNow(CSondrixView* view, double frame, bool centre) {
  if (centre) view->EnsureVisible(frame, true);
  view->SetNow(frame);
}

void CFrameTransportHost::SetViewSelection(CSondrixView* view, double start, double end) {
  view->SetSelection(start, end);
}

void CFrameTransportHost::ShowNavPosition(double frame) {
  m_frame.GetNavBar().SetPosition(frame);
}

void CFrameTransportHost::ShowNavSelection(double start, double end) {
  m_frame.GetNavBar().SetSelection(start, end);
}

double CFrameTransportHost::GetEffectiveVolume() const {
  return m_frame.GetVolumeBar().GetEffectiveVolume();
}

double CFrameTransportHost::GetPitch() const {
  return m_frame.GetPitchBar().GetPitch();
}

void CFrameTransportHost::OnStoppedAtEnd() {
  // Play shows again at once, not at the next idle pass.
  m_frame.UpdateTransportButtons();
}

// --- commands --------------------------------------------------------------------------------

void CMainFrame::MapTransportCommands() {
  MapMessage(UWM_START_RECORD_MODE, &CMainFrame::OnStartRecordMode);
  MapMessage(UWM_RECORD_DLG_CLOSED, &CMainFrame::OnRecordDlgClosed);
  const auto hasWave = [this](CCmdUI* ui) { ui->Enable(m_Player.IsOpen()); };
  for (const UINT id : {ID_TRANSPORT_PLAY, ID_TRANSPORT_PAUSE}) {
    MapCmdFn(id, [this] {
      if (!m_Player.IsPlaying()) RetryPlayer();
      Play(!m_Player.IsPlaying());
      UpdatePlayPauseTool();
    });
    // A player that could not take the wave still offers Play, so that a person can try again
    // once the device is back.
    MapUpdateFn(id, [this](CCmdUI* ui) {
      const CWave* wave = m_Transport.WaveOf(m_Transport.GetActiveView());
      ui->Enable(m_Player.IsOpen() || (wave && wave->GetFrameSize() != 0));
      ui->SetCheck(m_Player.IsPlaying() ? 1 : 0);
    });
  }
  MapCmdFn(ID_TRANSPORT_STOP, [this] {
    Stop();
    UpdatePlayPauseTool();
  });
  MapUpdateFn(ID_TRANSPORT_STOP, hasWave);
  MapCmdFn(ID_TRANSPORT_REWIND, [this] { SetPosition(0); });
  MapUpdateFn(ID_TRANSPORT_REWIND, hasWave);
  MapCmdFn(ID_TRANSPORT_LOOP, [this] { m_Transport.ToggleRepeat(); });
  MapUpdateFn(ID_TRANSPORT_LOOP,
              [this](CCmdUI* ui) { ui->SetCheck(m_Player.GetRepeat() ? 1 : 0); });
  for (const UINT id : {UINT{ID_TRANSPORT_RECORD}, ID_FILE_NEW}) {
    MapCmdFn(id, [this] { ShowRecordDlg(!IsRecording()); });
    MapUpdateFn(id, [this](CCmdUI* ui) { ui->SetCheck(IsRecording() ? 1 : 0); });
  }
}

void CMainFrame::UpdateTransportButtons() {
  UpdatePlayPauseTool();
  CCmdUI play(ID_TRANSPORT_PLAY);
  RouteCommandUI(&play);
}

void CMainFrame::RetryPlayer() {
  m_Player.RearmErrorReport();
  if (!m_Player.IsCreated() && m_Player.Create(m_Options.PlayDevice, GetSafeHwnd()))
    m_Player.SetBufferDuration(static_cast<uint32_t>(m_Options.PlayBufferSize));
}

bool CMainFrame::Find(CTransport::FindRecord& result, bool withDialog) {
  if (!withDialog) {
    wxBusyCursor wait;
    return m_Transport.Find(result, {});
  }
  // Find asks for the value range, channel, direction and wrap-around of the active document;
  // the wait cursor shows from the dialog's OK to the end of the search.
  bool busy = false;
  const bool found = m_Transport.Find(result, [this, &busy](CTransport::FindRecord& find) {
    const CWave* wave = m_Transport.WaveOf(m_Transport.GetActiveView());
    if (!wave) return false;
    CFindDlg dialog(*wave, this);
    if (dialog.DoModal() != IDOK) return false;
    find = dialog.MakeSearch(find.StartFrame);
    wxBeginBusyCursor();
    busy = true;
    return true;
  });
  if (busy) wxEndBusyCursor();
  return found;
}

// --- recording -------------------------------------------------------------------------------

bool CMainFrame::IsRecording() const {
  return m_pRecordDlg && m_pRecordDlg->HasRecording();
}

bool CMainFrame::ShowRecordDlg(bool create) {
  if (m_pRecordDlg) {
    m_pRecordDlg->ShowAndActivate();
    if (!create && m_pRecordDlg->HasRecording())
      return m_pRecordDlg->Stop(1 | CRecordDlg::STOP_OPEN | CRecordDlg::STOP_CLOSE);
    return true;
  }
  if (!create) return true;
  m_pRecordDlg = CRecordDlg::CreateModeless();
  return m_pRecordDlg != nullptr;
}

LRESULT CMainFrame::OnStartRecordMode(WPARAM, LPARAM) {
  // Record mode works through the activation: no question for a file, and One touch starts
  // recording as soon as the dialog opens. The change is kept at exit.
  if (m_Options.Record.Activation == RECORD_OPTIONS::ACT_PROMPT)
    m_Options.Record.Activation = RECORD_OPTIONS::ACT_ONE_TOUCH;
  ShowRecordDlg(true);
  return 0;
}

LRESULT CMainFrame::OnRecordDlgClosed(WPARAM wParam, LPARAM) {
  auto* dialog = reinterpret_cast<CRecordDlg*>(wParam);
  if (dialog == m_pRecordDlg) m_pRecordDlg = nullptr;
  delete dialog;
  return 0;
}

void CMainFrame::RegisterHotKeys() {
  if (!m_hotKeys) m_hotKeys = new CHotKeys;
  for (int id = 0; id < RECORD_OPTIONS::HOT_KEYS; ++id)
    m_hotKeys->Register(id, m_Options.Record.HotKeys[id]);
}

void CMainFrame::OnHotKey(int id) {
  if (m_Options.Record.Activation == RECORD_OPTIONS::ACT_PROMPT && IsIconic())
    ShowWindow(SW_RESTORE);
  if (id == RECORD_OPTIONS::HK_START)
    ShowRecordDlg(true);
  else if (id == RECORD_OPTIONS::HK_STOP && IsRecording())
    m_pRecordDlg->Stop(1 | CRecordDlg::STOP_CLOSE);
}

void CMainFrame::PollHotKeys() {
  if (m_hotKeys) m_hotKeys->Poll([this](int id) { OnHotKey(id); });
}

bool CMainFrame::CanCloseWhileRecording() {
  return !IsRecording() || m_pRecordDlg->ConfirmStop();
}

void CMainFrame::OnClose() {
  if (!CanCloseWhileRecording()) return;
  CMDIFrameWnd::OnClose();
}

void CMainFrame::DestroyRecordControl() {
  if (m_pRecordDlg) {
    // Closing the program finishes the recording's file.
    CRecordDlg* dialog = m_pRecordDlg;
    m_pRecordDlg = nullptr;
    dialog->DetachFromFrame();
    dialog->Stop(CRecordDlg::STOP_CLOSE);
    delete dialog;
  }
  delete m_hotKeys;
  m_hotKeys = nullptr;
}

}  // namespace sondrix
