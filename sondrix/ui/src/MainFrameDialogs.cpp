// The main frame's Options and Generate commands.
#include "sondrix/MainFrame.h"

#include "sondrix/CommandIds.h"
#include "sondrix/OptionsDlg.h"
#include "sondrix/ProgressDlg.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/WaveGenDlg.h"

#include "ui/docview.h"
#include "ui/msgbox.h"

namespace sondrix {

void CMainFrame::MapDialogCommands() {
  MapCmdFn(ID_EDIT_OPTIONS, [this] { OnEditOptions(); });
  MapCmdFn(ID_AUDIO_GENERATE, [this] { OnAudioGenerate(); });
}

void CMainFrame::OnEditOptions() {
  // The sheet edits a copy: Cancel leaves the running options untouched whatever the pages wrote.
  COptionsInfo edited = m_Options;
  COptionsDlg dialog(&edited, this, m_optionsPage);
  const INT_PTR result = dialog.DoModal();
  m_optionsPage = dialog.GetCurPage();
  if (result != IDOK) return;
  const COptionsInfo previous = m_Options;
  m_Options = edited;
  ApplyOptions(previous);
}

void CMainFrame::OnAudioGenerate() {
  CWaveGenDlg dialog(this);
  if (m_genParmsUsed) dialog.SetParms(m_genParms);
  if (dialog.DoModal() != IDOK) return;
  dialog.GetParms(m_genParms);
  m_genParmsUsed = true;

  CDocManager* manager = AfxGetDocManager();
  if (!manager || manager->GetTemplates().empty()) return;
  // The audio is made first, so that a failed or cancelled run leaves no window behind.
  engine::CWave wave;
  bool generated = false;
  bool cancelled = false;
  {
    CProgressDlg progress(IDD_PROGRESS, this);
    if (!progress.Create(this)) throw std::runtime_error("the progress dialog cannot be created");
    progress.SetWindowText("Generating Audio...");
    generated = engine::GenerateWave(m_genParms, wave, &progress);
    cancelled = progress.IsCanceled();
    progress.DestroyWindow();
  }
  if (!generated) {
    if (!cancelled) AfxMessageBox("Can't generate audio.", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  auto* document =
      dynamic_cast<CSondrixDoc*>(manager->GetTemplates().front()->OpenDocumentFile(std::string()));
  if (!document) return;
  static_cast<engine::CWave&>(document->m_Wave) = wave;
  // The audio is on no file yet: closing asks to save it.
  document->m_UndoMgr.ForgetSavedPosition();
  // The window was made for an empty document: it starts again as an opened document's does
  // (zoom to fit, ruler unit, channels), and the bars and panels take the new audio.
  for (CView* view : document->GetViews()) view->OnInitialUpdate();
  CSondrixView* view = GetActiveSondrixView();
  if (!view || view->GetDocument() != document) return;
  view->BindUndoManager();
  OnActivateView(view);
}

}  // namespace sondrix
