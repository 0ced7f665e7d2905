// The wave view's Edit and Audio menu commands: they collect parameters through the dialogs and
// run the document's edits through CWaveEditor, which binds the document's undo manager to
// itself for the steps it records, undoes and redoes.
#include "sondrix/AppHelpers.h"
#include "sondrix/ChildFrame.h"
#include "sondrix/CommandIds.h"
#include "sondrix/DocManagerEx.h"
#include "sondrix/EditCommandRules.h"
#include "sondrix/EditDialogs.h"
#include "sondrix/ExportDlg.h"
#include "sondrix/FindDlg.h"
#include "sondrix/FocusEdit.h"
#include "sondrix/MainFrame.h"
#include "sondrix/MetadataDlg.h"
#include "sondrix/PeakStatsDlg.h"
#include "sondrix/PluginParamDlg.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"

#include "sondrix/engine/Exceptions.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/msgbox.h"

#include <wx/utils.h>

#include <filesystem>

namespace sondrix {

using namespace engine;

// The view's side of the edits: cursor, selection, channels, refreshes and the playback guard.
class CViewEditHost : public IWaveEditView {
 public:
  explicit CViewEditHost(CSondrixView& view) : m_view(view) {}

  double GetCursor() const override { return m_view.GetModel().GetCursor(); }
  void GetSelection(double& start, double& end) const override {
    start = m_view.GetModel().GetSelStart();
    end = m_view.GetModel().GetSelEnd();
  }
  // An empty vector stands for all channels; flags are filled in only for a partial selection.
  // SetChannelSelection accepts the same form, so a saved result can be handed back unchanged.
  std::vector<uint8_t> GetChannelFlags() const override {
    if (m_view.GetModel().AllChannelsSelected()) return {};
    std::vector<uint8_t> flags;
    m_view.GetModel().GetChannelSelection(&flags);
    return flags;
  }
  void SetNow(double frame, bool center) override { m_view.UserSetNow(frame, center); }
  void SetSelection(double start, double end) override { m_view.UserSetSelection(start, end); }
  void SetChannelSelection(const std::vector<uint8_t>* flags) override {
    m_view.SetChannelSelection(flags && !flags->empty() ? flags : nullptr);
  }
  // The direct OnUpdate refreshes this view. UpdateAllViews then gets it as the sender, which the
  // MFC convention leaves out, so the document's other windows follow without this one being
  // updated twice.
  void UpdateViews(int hint) override {
    m_view.OnUpdate(&m_view, hint, nullptr);
    if (CDocument* doc = m_view.GetDocument()) doc->UpdateAllViews(&m_view, hint);
  }
  // Playback of this document stops for the edit and goes on afterwards on the changed wave.
  void BeginEditGuard() override {
    // Guards nest: only the outermost call touches the player, and inner ones just raise the
    // depth. The count rises even when the player is on another document, so each begin needs its
    // matching end.
    if (m_depth++ > 0) return;
    CMainFrame* main = CMainFrame::Get();
    m_resume = false;
    if (!main || !main->GetPlayerView() ||
        main->GetPlayerView()->GetDocument() != m_view.GetDocument())
      return;
    // The playing state must be read before Play(false), or there would be nothing to resume.
    m_resume = main->GetPlayer().IsPlaying();
    main->GetPlayer().Play(false);
    m_guarded = true;
  }
  void EndEditGuard() override {
    // The decrement comes first in the test so that the depth also falls for an unguarded edit.
    // With two nested guards the first end takes it from 2 to 1 and returns; the second reaches 0
    // and reopens the player.
    if (--m_depth > 0 || !m_guarded) return;
    m_guarded = false;
    CMainFrame* main = CMainFrame::Get();
    CSondrixDoc* doc = m_view.GetDocument();
    if (!main || !doc) return;
    if (!doc->m_Wave.HasFormat()) {
      // Its last channel was deleted: there is nothing to play, and Play is greyed.
      main->GetTransport().ClosePlayer();
      return;
    }
    // The wave is opened again since the edit may have changed its length or format. Playback
    // restarts only if it ran when the outermost guard began.
    main->GetPlayer().OpenWave(&doc->m_Wave);
    if (m_resume) main->GetPlayer().Play(true);
  }
  // The player is bound again only if this view is the one it plays; a mask change in another
  // window leaves it as it is.
  void OnChannelMaskChanged() override {
    CMainFrame* main = CMainFrame::Get();
    if (main) main->UpdateBars();
    m_view.OnUpdate(&m_view, CSondrixView::HINT_CHANNEL_NAMES, nullptr);
    if (main && main->GetPlayerView() == &m_view) main->BindPlayer();
  }

 private:
  CSondrixView& m_view;
  int m_depth = 0;
  bool m_guarded = false;
  bool m_resume = false;
};

namespace {

// Each view's editor is built on this one object, so audio copied in one document can be pasted
// into another.
CWaveEdit& Clipboard() {
  if (auto* app = dynamic_cast<CSondrixApp*>(AfxGetApp())) return app->m_Clipboard;
  static CWaveEdit clipboard;  // without the application (tests)
  return clipboard;
}

void Report(bool done, const char* failure) {
  if (!done) AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
}

// A paste the engine refused has said why: its user exception ends the command there.
void ReportPaste(CWaveEditor& editor) {
  try {
    Report(editor.Paste(), "Can't paste.");
  } catch (const CUserException&) {
  }
}

}  // namespace

// Does nothing without a document or when an editor exists already, so a repeated call keeps the
// editor and its state. The host is created first since the editor is constructed on a reference
// to it, and it must outlive the editor.
void CSondrixView::BindEditor() {
  CSondrixDoc* doc = GetDocument();
  if (!doc || m_editor) return;
  m_editHost = std::make_unique<CViewEditHost>(*this);
  m_editor = std::make_unique<CWaveEditor>(doc->m_Wave, doc->m_Metadata, doc->m_UndoMgr,
                                           Clipboard(), *m_editHost);
  m_editor->SetPluginNamer([](int index) {
    std::string name;
    if (CMainFrame* main = CMainFrame::Get()) main->GetPluginManager().GetPluginName(index, name);
    return name;
  });
  // Until a window of the document is activated or edits, its first one stands for it.
  if (!doc->m_UndoMgr.GetOwner()) doc->m_UndoMgr.SetOwner(m_editor.get());
}

void CSondrixView::BindUndoManager() {
  if (m_editor) m_editor->BindUndoManager();
}

// Has to run while the document is still attached: the undo manager may point at this editor and
// would be left with a dangling owner after the reset. Ownership passes to another view's editor,
// or to null when there is none.
void CSondrixView::ReleaseEditor() {
  CSondrixDoc* doc = GetDocument();
  if (doc && m_editor && doc->m_UndoMgr.GetOwner() == m_editor.get()) {
    CUndoable* next = nullptr;
    // The loop doesn't stop at the first match, so with several other windows the last in the list
    // takes over.
    for (CView* view : doc->GetViews())
      if (auto* other = dynamic_cast<CSondrixView*>(view);
          other && other != this && other->m_editor)
        next = other->m_editor.get();
    doc->m_UndoMgr.SetOwner(next);
  }
  // The editor goes before the host it refers to, the reverse of the order in BindEditor.
  m_editor.reset();
  m_editHost.reset();
}

// Runs one plug-in: fetches its stored parameters, lets the user edit them, stores them again and
// applies them to the wave. The range test also covers ID_REPEAT_LAST_PLUGIN, whose command value
// comes from the editor instead of a menu entry. False means refused, cancelled or not applied.
bool CSondrixView::ApplyPlugin(UINT command) {
  CMainFrame* main = CMainFrame::Get();
  if (!m_editor || !main || command < ID_PLUGIN_FIRST || command > ID_PLUGIN_LAST) return false;
  const int index = static_cast<int>(command - ID_PLUGIN_FIRST);
  CPluginManager& plugins = main->GetPluginManager();
  const std::string path = plugins.GetPluginPath(index);
  CFloatArrayEx stored;
  plugins.GetParams(index, stored);
  std::vector<float> values(stored.GetData(), stored.GetData() + stored.GetSize());
  {
    CPluginParamDlg dialog(path, m_editor->GetWave().GetSampleRate(), &values);
    if (dialog.DoModal() != IDOK) return false;
  }
  CFloatArrayEx edited;
  for (float v : values) edited.Add(v);
  // Stored before the run, so the values come back in the next dialog even if applying them fails.
  plugins.SetParams(index, edited);
  wxBusyCursor wait;
  return m_editor->ApplyPlugin(index, path, edited);
}

// Snapshot of the facts the enabling rules depend on, taken afresh at each call. Without a
// document or editor the defaults of EditCommandContext are returned.
EditCommandContext CSondrixView::EditContext() const {
  EditCommandContext c;
  CSondrixDoc* doc = GetDocument();
  if (!doc || !m_editor) return c;
  c.hasFormat = doc->m_Wave.HasFormat();
  c.frames = doc->m_Wave.GetFrameCount();
  c.hasSelection = m_model.HasSelection();
  c.clipboardFrames = Clipboard().GetFrameCount();
  c.channels = static_cast<int>(doc->m_Wave.GetChannels());
  c.canUndo = doc->m_UndoMgr.CanUndo();
  c.canRedo = doc->m_UndoMgr.CanRedo();
  c.repeatPluginCommand = m_editor->GetRepeatPluginCommand();
  c.contextOnChannel = m_model.FindChannel(m_contextPoint.y) >= 0;
  return c;
}

// Registers a run and an update handler for each command. The handlers outlive this function, so
// the local helper lambdas are captured by value; a reference to them would dangle after the
// return.
void CSondrixView::MapEditCommands() {
  const auto context = [this] { return EditContext(); };
  const auto map = [this, context](UINT id, std::function<void()> run) {
    // Nothing runs before BindEditor or after ReleaseEditor, which is why the command bodies use
    // m_editor without testing it.
    MapCmdFn(id, [this, run] {
      if (m_editor) run();
    });
    MapUpdateFn(id, [id, context](CCmdUI* ui) { ui->Enable(IsEditCommandEnabled(id, context())); });
  };
  const auto doc = [this] { return GetDocument(); };

  // --- undo and redo ---
  map(ID_EDIT_UNDO_STEP, [this] { m_editor->Undo(); });
  map(ID_EDIT_REDO_STEP, [this] { m_editor->Redo(); });
  // Besides enabling, this handler puts the title of the step to be undone into the menu text,
  // which the general one from map doesn't do.
  MapUpdateFn(ID_EDIT_UNDO_STEP, [this, doc](CCmdUI* ui) {
    ui->Enable(doc() && doc()->m_UndoMgr.CanUndo());
    if (doc()) ui->SetText(UndoMenuText(doc()->m_UndoMgr.GetUndoTitle()));
  });
  MapUpdateFn(ID_EDIT_REDO_STEP, [this, doc](CCmdUI* ui) {
    ui->Enable(doc() && doc()->m_UndoMgr.CanRedo());
    if (doc()) ui->SetText(RedoMenuText(doc()->m_UndoMgr.GetRedoTitle()));
  });

  // --- clipboard: a focused text box takes these first ---
  const auto focusUpdate = [context](UINT id, bool (*focus)(bool&)) {
    // The focus function's return value says whether a text control has claimed the command, and
    // only then is its enable flag used; otherwise the rules for the wave decide.
    return [id, focus, context](CCmdUI* ui) {
      bool enable = false;
      ui->Enable(focus(enable) ? enable : IsEditCommandEnabled(id, context()));
    };
  };
  map(ID_EDIT_COPY_AUDIO, [this] {
    if (FocusEditCopy()) return;
    wxBusyCursor wait;
    Report(m_editor->CopySelection(), "Can't copy.");
  });
  MapUpdateFn(ID_EDIT_COPY_AUDIO, focusUpdate(ID_EDIT_COPY_AUDIO, &FocusEditUpdateCopy));
  map(ID_EDIT_CUT_AUDIO, [this] {
    if (FocusEditCut()) return;
    wxBusyCursor wait;
    Report(m_editor->DeleteSelection(true), "Can't cut.");
  });
  MapUpdateFn(ID_EDIT_CUT_AUDIO, focusUpdate(ID_EDIT_CUT_AUDIO, &FocusEditUpdateCut));
  map(ID_EDIT_DELETE_AUDIO, [this] {
    if (FocusEditDelete()) return;
    wxBusyCursor wait;
    Report(m_editor->DeleteSelection(false), "Can't delete.");
  });
  MapUpdateFn(ID_EDIT_DELETE_AUDIO, focusUpdate(ID_EDIT_DELETE_AUDIO, &FocusEditUpdateDelete));
  map(ID_EDIT_PASTE_AUDIO, [this] {
    if (FocusEditPaste()) return;
    wxBusyCursor wait;
    ReportPaste(*m_editor);
  });
  MapUpdateFn(ID_EDIT_PASTE_AUDIO, focusUpdate(ID_EDIT_PASTE_AUDIO, &FocusEditUpdatePaste));
  map(ID_CONTEXT_PASTE, [this] {
    // The cursor moves to the clicked position first, since Paste is given no position of its own.
    // No text box is asked here, unlike in the Edit menu's Paste.
    UserSetNow(m_model.XToFrame(m_contextPoint.x));
    wxBusyCursor wait;
    ReportPaste(*m_editor);
  });

  // --- inserts and metadata ---
  map(ID_EDIT_INSERT_FILES, [this] {
    std::vector<std::string> paths;
    if (!CDocManagerEx::PromptForFiles(paths, 366)) return;
    wxBusyCursor wait;
    m_editor->InsertFiles(paths);
  });
  map(ID_EDIT_INSERT_SILENCE, [this] {
    CInsertSilenceDlg dialog(m_editor->GetWave().GetSampleRate());
    if (dialog.DoModal() != IDOK) return;
    wxBusyCursor wait;
    Report(m_editor->InsertSilence(dialog.GetFrameCount()), "Can't insert.");
  });
  map(ID_EDIT_METADATA, [this, doc] {
    // The dialog edits a copy; only OK hands the strings to the editor, so Cancel leaves the
    // document's metadata alone.
    std::vector<std::string> strings = doc()->m_Metadata;
    CMetadataDlg dialog(&strings, doc()->GetTitle());
    if (dialog.DoModal() == IDOK) m_editor->EditMetadata(strings);
  });

  // --- Audio menu ---
  map(ID_AUDIO_AMPLIFY, [this] {
    double peak = 0;
    if (!m_editor->GetSelectionPeak(peak)) return;
    CAmplifyDlg dialog(peak);
    if (dialog.DoModal() == IDOK) m_editor->Amplify(dialog.m_Gain);
  });
  map(ID_AUDIO_FADE, [this] {
    CFadeDlg dialog;
    if (dialog.DoModal() == IDOK)
      m_editor->Fade(dialog.m_Values.Start, dialog.m_Values.End, dialog.m_Values.Logarithmic);
  });
  map(ID_AUDIO_NORMALIZE, [this] {
    CNormalizeDlg dialog;
    if (dialog.DoModal() == IDOK)
      m_editor->Normalize(dialog.m_Values.Flags(), dialog.m_Values.PeakLevel);
  });
  map(ID_AUDIO_REVERSE, [this] { m_editor->Reverse(); });
  map(ID_AUDIO_INVERT, [this] { m_editor->Invert(); });
  map(ID_AUDIO_SWAP_CHANNELS, [this] {
    // With two channels there is just one possible pair, so 0 and 1 are swapped without asking.
    uint32_t first = 0;
    uint32_t second = 1;
    if (m_editor->GetWave().GetChannels() >= 3) {
      CSwapChannelsDlg dialog(m_editor->GetWave());
      if (dialog.DoModal() != IDOK) return;
      first = static_cast<uint32_t>(dialog.m_First);
      second = static_cast<uint32_t>(dialog.m_Second);
    }
    m_editor->SwapChannels(first, second);
  });
  map(ID_AUDIO_FORMAT, [this] {
    const CWave& wave = m_editor->GetWave();
    CChangeFormatDlg dialog;
    dialog.m_Channels = wave.GetChannels();
    dialog.m_SampleRate = wave.GetSampleRate();
    dialog.m_SampleSize = wave.GetSampleBits();
    if (dialog.DoModal() != IDOK) return;
    wxBusyCursor wait;
    m_editor->ChangeFormat(dialog.m_Channels, dialog.m_SampleRate, dialog.m_SampleSize);
  });
  map(ID_AUDIO_RESAMPLE, [this] {
    CResampleDlg dialog(m_editor->GetWave().GetSampleRate());
    if (dialog.DoModal() == IDOK) m_editor->Resample(dialog.m_SampleRate, dialog.m_Quality);
  });
  map(ID_AUDIO_SPEAKERS, [this] {
    CSpeakersDlg dialog;
    dialog.SetChannels(m_editor->GetWave().GetChannels(), m_editor->GetWave().GetChannelMask());
    if (dialog.DoModal() == IDOK) m_editor->SetSpeakers(dialog.m_ChannelMask);
  });
  const auto insertChannels = [this](int index) {
    std::vector<std::string> paths;
    if (!CDocManagerEx::PromptForFiles(paths, 367)) return;
    wxBusyCursor wait;
    m_editor->InsertChannelFiles(index, paths);
  };
  map(ID_AUDIO_INSERT_CHANNEL, [this, insertChannels] {
    // The count is one past the last index: in a stereo wave with channels 0 and 1, the new ones
    // go in at 2.
    insertChannels(static_cast<int>(m_editor->GetWave().GetChannels()));
  });
  map(ID_CONTEXT_INSERT_CHANNEL,
      [this, insertChannels] { insertChannels(m_model.FindChannelAt(m_contextPoint.y)); });
  map(ID_CONTEXT_DELETE_CHANNEL,
      [this] { m_editor->DeleteChannel(m_model.FindChannel(m_contextPoint.y)); });
  map(ID_CONTEXT_MAXIMIZE_CHANNEL,
      [this] { MaximizeChannel(m_model.FindChannel(m_contextPoint.y)); });
  map(ID_AUDIO_EXTRACT, [this, doc] {
    // One mono file per channel, named after the document, in a folder the user picks.
    std::string folder = std::filesystem::path(doc()->GetPathName()).parent_path().string();
    // BrowseShellFolder overwrites folder with the choice, so the start folder is kept in a
    // separate copy. A document without a path gives an empty start folder.
    const std::string initial = folder;
    CMainFrame* main = CMainFrame::Get();
    if (!BrowseShellFolder("Select destination folder.", folder, main, initial)) return;
    const std::string prefix = (std::filesystem::path(folder) / doc()->GetTitle()).string();
    wxBusyCursor wait;
    m_editor->GetWave().ExtractChannels(prefix);
  });
  map(ID_AUDIO_PEAK_STATS, [this, doc] {
    // Selecting everything first makes the range below the whole wave when nothing was selected.
    m_editor->SelectAllIfNone();
    const CFrameRange range = m_editor->GetSelectionFrames();
    CWaveProcess::CPeakStats stats;
    if (!m_editor->GetWave().GetPeakStats(range, stats)) return;
    CPeakStatsDlg dialog(&stats, &m_editor->GetWave(), range.Start, doc()->GetTitle(),
                         [this](int32_t frame) { UserSetNow(frame, true); });
    dialog.DoModal();
  });

  // Find Clipping lists the clipped spans of the selection (or the whole wave) in the results bar,
  // which is shown when it takes them.
  map(ID_AUDIO_FIND_CLIPPING, [this] {
    CMainFrame* main = CMainFrame::Get();
    CFindClippingDlg dialog(main);
    if (dialog.DoModal() != IDOK) return;
    CWaveProcess::CClipSpanArray spans;
    if (!m_editor->FindClipping(dialog.GetParms(), spans) || !main) return;
    if (main->GetResultsBar().ShowResults(spans, this)) main->ShowPane("Results", true);
  });

  // --- find ---
  // The frame runs the search (and the Find dialog) on the active view's document.
  const auto find = [this](bool withDialog) {
    CMainFrame* main = CMainFrame::Get();
    CTransport::FindRecord search;
    // A false from Find ends quietly; a finished search without a match has a negative frame.
    // Frame 0 is a valid match.
    if (!main || !main->Find(search, withDialog)) return;
    if (search.MatchFrame < 0)
      AfxMessageBox("Can't find matching sample.", MB_OK | MB_ICONINFORMATION);
    else
      UserSetNow(search.MatchFrame, true);
  };
  map(ID_EDIT_FIND, [find] { find(true); });
  map(ID_EDIT_FIND_NEXT, [find] { find(false); });
  map(ID_FILE_INFO, [this, doc] {
    MessageBox(FileInfoText(m_editor->GetWave(), CNumberFormat()), doc()->GetTitle(),
               MB_OK | MB_ICONINFORMATION);
  });

  map(ID_FILE_EXPORT, [this, doc] {
    const CWave& wave = m_editor->GetWave();
    CExportDlg format(static_cast<int>(wave.GetChannels()), static_cast<int>(wave.GetSampleRate()),
                      static_cast<int>(wave.GetSampleSize()));
    if (format.DoModal() != IDOK) return;
    // The document keeps its own name, format and modified state.
    const std::string ext = format.m_defaultExt;
    const std::string stem = std::filesystem::path(doc()->GetTitle()).stem().string();
    // substr(1) drops the dot and would throw on an empty string, hence the test. Title take.wav
    // with extension .flac offers take.flac and a default extension of flac.
    CFileDialog save(FALSE, ext.empty() ? ext : ext.substr(1), stem + ext,
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, format.m_filter);
    save.m_ofn.lpstrTitle = "Export As";
    if (save.DoModal() != IDOK) return;
    wxBusyCursor wait;
    m_editor->GetWave().Write(save.GetPathName(), format.m_formatCode,
                              doc()->m_Metadata.empty() ? nullptr : &doc()->m_Metadata);
  });

  // --- plug-ins ---
  for (UINT id = ID_PLUGIN_FIRST; id <= ID_PLUGIN_LAST; ++id)
    map(id, [this, id] { ApplyPlugin(id); });
  // Goes through the same path as a menu choice, so the parameter dialog opens again with the
  // stored values.
  map(ID_REPEAT_LAST_PLUGIN, [this] { ApplyPlugin(m_editor->GetRepeatPluginCommand()); });
}

}  // namespace sondrix
