// The main frame's docked panels: history, meters, results and spectrum, and how they follow
// the active document and the play position.
#include "sondrix/CommandIds.h"
#include "sondrix/FrequencyDlg.h"
#include "sondrix/MainFrame.h"
#include "sondrix/RmsStatsDlg.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"

namespace sondrix {

using namespace engine;

namespace {
// The Options page that opens when the spectrum bar asks for its settings.
constexpr int kSpectrumOptionsPage = 3;
// The position passed while nothing plays for the active document: the largest int32_t value.
constexpr int32_t kStopped = 0x7FFFFFFF;

// The view's selection, the whole wave when nothing is selected (which then becomes the
// selection).
CFrameRange SelectionOrAll(CSondrixView& view) {
  // The view must have a document; callers check that first. With 48000 frames and no selection,
  // the view's selection becomes 0 to 48000 and that range is returned. A range that is still
  // empty also gives the whole wave.
  CWave& wave = view.GetDocument()->m_Wave;
  if (!view.GetModel().HasSelection()) view.UserSetSelection(0, wave.GetFrameCount());
  int64_t start = 0;
  int64_t end = 0;
  view.GetModel().GetSelectionFrames(start, end);
  if (end <= start) return {0, wave.GetFrameCount()};
  return {static_cast<int32_t>(start), static_cast<int32_t>(end)};
}

}  // namespace

bool CMainFrame::CreatePanels() {
  CSpectrumBar::Host host;
  // Returns a reference into m_Options, so the bar works on the running options and not on a copy.
  host.options = [this]() -> RTSA_OPTIONS& { return m_Options.RTSA; };
  host.openOptions = [this] {
    // Must be set before OnEditOptions, which opens the sheet at this page and afterwards stores
    // the page it was left on.
    m_optionsPage = kSpectrumOptionsPage;
    OnEditOptions();
  };
  const auto goTo = [this](CSondrixView* view, int32_t frame) {
    if (!view) return;
    // The view's child window is brought to the front before its cursor moves. A null view is
    // ignored.
    if (CMDIChildWnd* child = view->GetParentFrame()) MDIActivate(child);
    view->UserSetNow(frame, true);
  };
  // The analysis dialogs over the active view's selection.
  const auto hasFrames = [this](CCmdUI* ui) {
    CSondrixDoc* doc = m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
    ui->Enable(doc && doc->m_Wave.GetFrameCount() > 0);
  };
  MapUpdateFn(ID_AUDIO_RMS_STATISTICS, hasFrames);
  MapUpdateFn(ID_AUDIO_SPECTRUM, hasFrames);
  MapCmdFn(ID_AUDIO_RMS_STATISTICS, [this] {
    CSondrixDoc* doc = m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
    // Checked again, because the update handler only greys the menu item. SelectionOrAll needs a
    // view with a document.
    if (!doc || !doc->m_Wave.GetFrameCount()) return;
    CRMSStatsDlg dialog(&doc->m_Wave, SelectionOrAll(*m_pActiveView), doc->GetTitle(), this);
    dialog.DoModal();
  });
  MapCmdFn(ID_AUDIO_SPECTRUM, [this] {
    CSondrixDoc* doc = m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
    if (!doc || !doc->m_Wave.GetFrameCount()) return;
    CSpectrumDlg dialog(&doc->m_Wave, SelectionOrAll(*m_pActiveView), doc->GetTitle(), this);
    dialog.DoModal();
  });
  // The first panel that fails ends the chain, which makes CreateBars and then OnCreate fail.
  return m_wndResultsBar.Create(this, IDW_RESULTS_BAR, goTo) &&
         m_wndHistoryBar.Create(this, IDW_HISTORY_BAR) &&
         m_wndMeterBar.Create(this, IDW_METER_BAR) &&
         m_wndSpectrumBar.Create(this, IDW_SPECTRUM_BAR, std::move(host));
}

void CMainFrame::UpdateHistoryBar() {
  m_wndHistoryBar.Update();
}

void CMainFrame::UpdateBars() {
  ResetPanels();
}

void CMainFrame::ResetPanels() {
  CSondrixDoc* doc = m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
  // The frame owns the source and gives the bar a bare pointer, so SetSource has to follow
  // directly. Without a document the bar gets null.
  m_historySource.reset();
  if (doc) m_historySource = std::make_unique<CUndoHistorySource>(doc->m_UndoMgr);
  m_wndHistoryBar.SetSource(m_historySource.get());
  const CWave* wave = doc ? &doc->m_Wave : nullptr;
  CMeterView& meters = m_wndMeterBar.GetView();
  meters.SetWave(wave);
  meters.SetClipThreshold(m_Options.MeterClipThreshold);
  // Hidden panels are not reset here; OnPanelShown calls this method again when one is shown.
  if (m_wndMeterBar.IsVisible()) meters.ResetMeters();
  if (m_wndSpectrumBar.IsVisible()) m_wndSpectrumBar.Reset(wave);
}

void CMainFrame::OnPanelShown(const std::string& name) {
  if (name == m_wndHistoryBar.GetBarName()) m_wndHistoryBar.Update();
  if (name == m_wndMeterBar.GetBarName() || name == m_wndSpectrumBar.GetBarName()) ResetPanels();
}

void CMainFrame::UpdatePanels() {
  const bool meters = m_wndMeterBar.IsVisible();
  const bool spectrum = m_wndSpectrumBar.IsVisible();
  if (!meters && !spectrum) return;
  const bool playing = m_Player.IsPlaying();
  int32_t position = kStopped;
  // If the player cannot tell its position, this tick is skipped and the panels stay as they are.
  if (playing && !m_Player.GetPosition(position)) return;
  FeedPanels(playing, position);
}

// The range is the whole wave, or the selection while looping. In a wave of 100000 frames with
// 20000 to 30000 selected, looping gives 20000 to 30000 and plain playback 0 to 100000.
void CMainFrame::FeedPanels(bool playing, int32_t position) {
  const bool meters = m_wndMeterBar.IsVisible();
  const bool spectrum = m_wndSpectrumBar.IsVisible();
  const CWave* wave = m_Player.GetWave();
  int64_t rangeStart = 0;
  int64_t rangeEnd = wave ? wave->GetFrameCount() : 0;
  const bool loop = m_Player.GetRepeat();
  // The selection comes from the view being played, which need not be the active one.
  if (loop && GetPlayerView()) {
    int64_t start = 0;
    int64_t end = 0;
    GetPlayerView()->GetModel().GetSelectionFrames(start, end);
    if (end > start) {
      rangeStart = start;
      rangeEnd = end;
    }
  }
  if (meters) {
    CMeterView& view = m_wndMeterBar.GetView();
    // The meters measure the active document; only its own playback moves them.
    if (!playing || GetPlayerView() != m_pActiveView) position = kStopped;
    // At a raised pitch more frames pass in one tick: the meters measure all of them.
    view.UpdateFromPlayPosition(position, rangeStart, rangeEnd, loop, m_wndPitchBar.GetPitch());
  }
  // Unlike the meters, the spectrum gets no call when playback stops. Its condition is the reverse
  // of the one that sets kStopped above, so it receives the real position.
  if (spectrum && playing && GetPlayerView() == m_pActiveView)
    m_wndSpectrumBar.Update(position, rangeStart, rangeEnd, loop);
}

}  // namespace sondrix
