/*
 * Carries out the edit commands on one wave and ties them to undo steps. An edit of existing audio
 * calls Notify to save what it is about to change, runs the engine operation with exceptions
 * caught, and usually finishes in EndEdit, which updates the views or rolls back. Insertions go
 * the other way round: the audio goes in first and the step then copies it. The undo manager calls
 * back into SaveUndoState and RestoreUndoState, where the step's code decides how the copy is
 * used. m_saveFailed and the pre-insert selection pass data between a command and those callbacks.
 */
#include "sondrix/WaveEditor.h"

#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/LadspaPlugin.h"
#include "sondrix/engine/PluginManager.h"

#include <cmath>
#include <memory>

namespace sondrix {

using namespace engine;

namespace {

// The first whole frame at or after a position, limited to the wave: 10.2 gives 11. The negated
// test sends NaN and negative positions to 0.
int32_t CeilFrame(double position, int32_t frames) {
  const double f = std::ceil(position);
  if (!(f > 0)) return 0;
  return f >= static_cast<double>(frames) ? frames : static_cast<int32_t>(f);
}

bool IsInsertCode(int code) {
  return code == UCODE_PASTE || code == UCODE_INSERT || code == UCODE_INSERT_SILENCE;
}

// Steps that add or remove frames. One saved copy serves both directions, being inserted for one
// and deleted for the other.
bool IsToggleCode(int code) {
  return code == UCODE_CUT || code == UCODE_DELETE || IsInsertCode(code);
}

// Steps that may change the format or the channel count, so that undoing them replaces the entire
// wave instead of a range.
bool IsWholeWaveCode(int code) {
  return code == UCODE_INSERT_CHANNEL || code == UCODE_DELETE_CHANNEL ||
         code == UCODE_CHANGE_FORMAT || code == UCODE_RESAMPLE;
}

// The codes whose job processes every channel, so that the channels the user left out are
// written back from the step's copy afterwards.
bool IsAllChannelJob(int code) {
  return code == UCODE_AMPLIFY || code == UCODE_FADE || code == UCODE_NORMALIZE ||
         code == UCODE_REVERSE || code == UCODE_INVERT;
}

}  // namespace

CWaveEditor::CWaveEditor(CWaveProcess& wave, CStringArray& metadata, CUndoManager& undo,
                         CWaveEdit& clipboard, IWaveEditView& view)
    : m_wave(wave), m_metadata(metadata), m_undo(undo), m_clipboard(clipboard), m_view(view) {
  m_fileReader = [](const std::string& path, CWaveEdit& wave) {
    int code = 0;
    return wave.Read(path, code, nullptr);
  };
}

// --- selection
// -------------------------------------------------------------------------------------

CFrameRange CWaveEditor::GetSelectionFrames() const {
  // Both ends round up, which picks the frames lying inside the selection: 1.2 to 3.5 gives the
  // range 2 to 4, that is frames 2 and 3.
  double a = 0;
  double b = 0;
  m_view.GetSelection(a, b);
  const int32_t frames = m_wave.GetFrameCount();
  return {CeilFrame(a, frames), CeilFrame(b, frames)};
}

int32_t CWaveEditor::GetCursorFrame() const {
  return CeilFrame(m_view.GetCursor(), m_wave.GetFrameCount());
}

// Compares the unrounded ends, so 1.2 to 1.8 counts as a selection although GetSelectionFrames
// finds no frame in it.
bool CWaveEditor::HasSelection() const {
  double a = 0;
  double b = 0;
  m_view.GetSelection(a, b);
  return b > a;
}

void CWaveEditor::SelectAllIfNone() {
  if (!HasSelection()) m_view.SetSelection(0, static_cast<double>(m_wave.GetFrameCount()));
}

std::vector<uint8_t> CWaveEditor::GetFullChannelFlags() const {
  std::vector<uint8_t> flags = m_view.GetChannelFlags();
  // Flags that do not match the wave's channel count cannot be applied, so every channel is taken
  // as selected.
  if (flags.size() != m_wave.GetChannels()) flags.assign(m_wave.GetChannels(), 1);
  return flags;
}

void CWaveEditor::ApplyPosition(double cursor, double selStart, double selEnd,
                                const std::vector<uint8_t>& flags) {
  m_view.SetNow(cursor, true);
  m_view.SetSelection(selStart, selEnd);
  m_view.SetChannelSelection(&flags);
}

// --- undo
// ------------------------------------------------------------------------------------------

void CWaveEditor::SaveClipboardUndo(CUndoState& state, double selStart, double selEnd) {
  // Copies the audio that is selected in the view now, but files the step under the selection
  // passed in. The two differ for inserts and whole-wave edits, where the user's own selection
  // must come back later.
  CRefPtr<CClipboardUndoInfo> info;
  info.CreateObj();
  info->m_Cursor = m_view.GetCursor();
  info->m_SelStart = selStart;
  info->m_SelEnd = selEnd;
  info->m_Range = GetSelectionFrames();
  bool copied = false;
  try {
    copied = m_wave.Copy(info->m_Wave, info->m_Range);
  } catch (const CException& e) {
    ReportException(e);
  }
  if (!copied) {
    // The command is abandoned: the caller drops the step.
    m_saveFailed = true;
    // A step without info is one that RestoreUndoState leaves alone.
    state.m_info.SetEmpty();
    return;
  }
  info->m_ChannelFlags = m_view.GetChannelFlags();
  state.m_info = info.Get();
}

void CWaveEditor::SaveUndoState(CUndoState& state) {
  // Any other action means that an undo or redo is under way and this call saves the state for the
  // opposite direction.
  const bool restoring = m_undo.GetAction() != CUndoManager::ACTION_NONE;
  double a = 0;
  double b = 0;
  m_view.GetSelection(a, b);
  switch (state.m_code) {
    case UCODE_CUT:
    case UCODE_DELETE:
      // Undo and redo toggle the same copy: nothing is saved again.
      if (!restoring) {
        SaveClipboardUndo(state, a, b);
        // Names the action that brings the audio back; RestoreUndoState compares it with the one
        // running.
        state.m_val[0] = CUndoManager::ACTION_UNDO;
      }
      break;
    case UCODE_PASTE:
    case UCODE_INSERT:
    case UCODE_INSERT_SILENCE:
      if (!restoring) {
        // By now the view selects the inserted frames, which are what gets copied; the selection
        // from before the insertion is passed for restoring.
        SaveClipboardUndo(state, m_preInsertStart, m_preInsertEnd);
        state.m_val[0] = CUndoManager::ACTION_REDO;
      }
      break;
    case UCODE_SPEAKERS: state.m_val[0] = static_cast<int32_t>(m_wave.GetChannelMask()); break;
    case UCODE_INSERT_CHANNEL:
    case UCODE_DELETE_CHANNEL:
    case UCODE_CHANGE_FORMAT:
    case UCODE_RESAMPLE:
      // The whole wave is saved, with the user's selection. A wave without a format (its last
      // channel deleted) has no frames to copy: its step holds a wave without a format too.
      if (!m_wave.HasFormat()) {
        CRefPtr<CClipboardUndoInfo> info;
        info.CreateObj();
        info->m_Cursor = m_view.GetCursor();
        info->m_SelStart = a;
        info->m_SelEnd = b;
        state.m_info = info.Get();
        break;
      }
      // SaveClipboardUndo copies whatever is selected, so the selection is widened to the whole
      // wave for the copy and put back after it.
      m_view.SetSelection(0, static_cast<double>(m_wave.GetFrameCount()));
      SaveClipboardUndo(state, a, b);
      m_view.SetSelection(a, b);
      break;
    case UCODE_METADATA: {
      CRefPtr<CMetadataUndoInfo> info;
      info.CreateObj();
      info->m_Strings = m_metadata;
      state.m_info = info.Get();
      break;
    }
    default: {
      // The copy for the other direction covers the step's own range and channels.
      if (restoring) {
        // The state still holds the copy made for the direction being restored. Its range and
        // channels are read before SaveClipboardUndo replaces it, so the new copy covers the same
        // frames.
        if (auto* info = dynamic_cast<CClipboardUndoInfo*>(state.m_info.Get())) {
          m_view.SetNow(info->m_Cursor, false);
          m_view.SetSelection(info->m_SelStart, info->m_SelEnd);
          m_view.SetChannelSelection(&info->m_ChannelFlags);
          a = info->m_SelStart;
          b = info->m_SelEnd;
        }
      }
      SaveClipboardUndo(state, a, b);
      break;
    }
  }
}

// Puts a step's data back in one of three ways: toggling frames in or out, replacing the whole
// wave, or overwriting a range. The cursor, selection and channels follow once the views know of
// the change.
void CWaveEditor::RestoreUndoState(const CUndoState& state) {
  const int code = state.m_code;
  if (code == UCODE_SPEAKERS) {
    SetChannelMask(static_cast<uint32_t>(state.m_val[0]));
    return;
  }
  if (code == UCODE_METADATA) {
    if (auto* info = dynamic_cast<CMetadataUndoInfo*>(state.m_info.Get()))
      m_metadata = info->m_Strings;
    return;
  }
  auto* info = dynamic_cast<CClipboardUndoInfo*>(state.m_info.Get());
  if (!info) return;  // its audio could not be saved
  try {
    if (IsToggleCode(code)) {
      CEditGuard guard(m_view);
      const CFrameRange& range = info->m_Range;
      double cursor = info->m_Cursor;
      double selStart = info->m_SelStart;
      double selEnd = info->m_SelEnd;
      // A cut holds ACTION_UNDO, so undo matches and inserts while redo differs and deletes. An
      // insert holds ACTION_REDO and behaves the other way round.
      if (m_undo.GetAction() != state.m_val[0]) {
        // The audio goes (again): undoing an insert or redoing a cut.
        m_wave.DeleteFrames(range);
        if (!IsInsertCode(code)) selEnd = cursor = selStart;
      } else {
        // The audio comes back: undoing a cut or redoing an insert.
        m_wave.Insert(info->m_Wave, range.Start);
        if (IsInsertCode(code)) {
          selStart = range.Start;
          selEnd = cursor = range.End;
        }
      }
      m_view.UpdateViews(HINT_EDIT);
      ApplyPosition(cursor, selStart, selEnd, info->m_ChannelFlags);
    } else if (IsWholeWaveCode(code)) {
      CEditGuard guard(m_view);
      // Emptied first, because the saved copy may have another format. A copy without a format
      // leaves the wave empty.
      m_wave.Empty();
      if (info->m_Wave.HasFormat()) m_wave.Insert(info->m_Wave, 0);
      m_view.UpdateViews(HINT_FORMAT);
      ApplyPosition(info->m_Cursor, info->m_SelStart, info->m_SelEnd, info->m_ChannelFlags);
    } else {
      // The copy is laid over its old place, which suits only edits that change sample values and
      // keep the length. A new edit of another kind needs its code in one of the groups above.
      m_wave.Overwrite(info->m_Wave, info->m_Range.Start);
      m_view.UpdateViews(HINT_EDIT);
      ApplyPosition(info->m_Cursor, info->m_SelStart, info->m_SelEnd, info->m_ChannelFlags);
    }
  } catch (const CException& e) {
    ReportException(e);
  }
}

std::string CWaveEditor::GetUndoTitle(const CUndoState& state) {
  // For plugin steps the control id is the plugin's index, as passed by ApplyPlugin.
  if (state.m_code == UCODE_PLUGIN && m_pluginNamer) return m_pluginNamer(state.m_ctrlID);
  return GetUndoCodeTitle(state.m_code);
}

void CWaveEditor::BindUndoManager() {
  // The owner must not change while an undo or redo is running, since its callbacks go to that
  // owner.
  if (m_undo.GetAction() == CUndoManager::ACTION_NONE) m_undo.SetOwner(this);
}

void CWaveEditor::Undo() {
  BindUndoManager();
  m_undo.Undo();
}

void CWaveEditor::Redo() {
  BindUndoManager();
  m_undo.Redo();
}

void CWaveEditor::Record(uint16_t ctrlID, uint16_t code) {
  // Another window of the document may have been the owner: the step must save this window's
  // selection, which is the range the edit changes.
  BindUndoManager();
  m_undo.NotifyEdit(ctrlID, code);
}

// Records a step and tells whether its audio could be saved. The flag brings the failure out of
// SaveUndoState, which returns nothing. On false the step is already gone, and a caller that has
// not yet changed the wave must give up.
bool CWaveEditor::Notify(uint16_t ctrlID, uint16_t code) {
  m_saveFailed = false;
  Record(ctrlID, code);
  if (!m_saveFailed) return true;
  m_undo.DiscardLastEdit();
  m_saveFailed = false;
  return false;
}

// Ends an edit that began with a successful Notify, since a failure here undoes the newest step.
bool CWaveEditor::EndEdit(bool success, int hint) {
  if (!success) {
    // Whatever the job changed before it stopped is put back, and the step goes.
    m_undo.UndoNoRedo();
    return false;
  }
  // Comes before the update, so that the views draw the final samples.
  RestoreUnselectedChannels();
  m_view.UpdateViews(hint);
  return true;
}

void CWaveEditor::RestoreUnselectedChannels() {
  const int32_t pos = m_undo.GetPos();
  // The step just recorded is the one before the current position; without one there is no copy to
  // take channels from.
  if (pos <= 0) return;
  const CUndoState& state = m_undo.GetState(pos - 1);
  if (!IsAllChannelJob(state.m_code)) return;
  auto* info = dynamic_cast<CClipboardUndoInfo*>(state.m_info.Get());
  if (!info || info->m_ChannelFlags.empty()) return;
  std::vector<uint8_t> excluded(info->m_ChannelFlags.size());
  // Inverts the selection: flags 1, 0 become 0, 1, and only the second channel is written back.
  for (size_t c = 0; c < excluded.size(); ++c) excluded[c] = info->m_ChannelFlags[c] ? 0 : 1;
  try {
    m_wave.Overwrite(info->m_Wave, info->m_Range.Start, excluded.data());
  } catch (const CException& e) {
    ReportException(e);
  }
}

// --- Edit menu
// -------------------------------------------------------------------------------------

bool CWaveEditor::CopySelection() {
  const CFrameRange range = GetSelectionFrames();
  // An empty range returns before the clipboard is touched, so its earlier contents survive.
  if (range.Length() <= 0) return false;
  try {
    return m_wave.Copy(m_clipboard, range);
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
}

bool CWaveEditor::DeleteSelection(bool copy) {
  const CFrameRange range = GetSelectionFrames();
  if (range.Length() <= 0) return false;
  // Must come before the removal, as the step copies the frames while they are still in the wave.
  if (!Notify(0, copy ? UCODE_CUT : UCODE_DELETE)) return false;
  bool done = false;
  {
    CEditGuard guard(m_view);
    try {
      done = copy ? m_wave.Cut(m_clipboard, range) : m_wave.DeleteFrames(range);
    } catch (const CException& e) {
      ReportException(e);
    }
  }
  if (!done) {
    // Nothing was removed: restoring the step's copy would add audio, so it is dropped.
    m_undo.DiscardLastEdit();
    return false;
  }
  m_view.UpdateViews(HINT_EDIT);
  // The old end may lie beyond the shortened wave, so the selection collapses to the place of the
  // cut.
  m_view.SetSelection(range.Start, range.Start);
  m_view.SetNow(range.Start, true);
  return true;
}

bool CWaveEditor::Paste() {
  if (m_clipboard.IsEmpty()) return false;
  return InsertWave(m_clipboard, UCODE_PASTE);
}

bool CWaveEditor::InsertWave(const CWaveEdit& source, int code) {
  // A refusal has been shown; its user exception ends the command without another word.
  m_wave.CheckFormat(source, CWaveEdit::CF_CHANNELS_BITS | CWaveEdit::CF_SAMPLE_RATE);
  // Read before the insertion, which gives a wave without a format that of the source.
  const int hint = m_wave.HasFormat() ? HINT_EDIT : HINT_FIRST_INSERT;
  const int32_t p = GetCursorFrame();
  const int32_t frames = source.GetFrameCount();
  CEditGuard guard(m_view);
  try {
    if (!m_wave.Insert(source, p)) return false;
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
  m_view.UpdateViews(hint);
  // Has to be read before the next line replaces it; SaveUndoState takes it from these members.
  m_view.GetSelection(m_preInsertStart, m_preInsertEnd);
  m_view.SetSelection(p, static_cast<double>(p) + frames);
  // The audio is already in place, so a failed save drops the step and the insertion stands. The
  // inserted range must be selected by now, because that is what gets copied.
  Notify(0, static_cast<uint16_t>(code));
  m_view.SetNow(static_cast<double>(p) + frames, true);
  return true;
}

bool CWaveEditor::InsertSilence(int32_t frames) {
  // Silence takes its format from the wave, so a wave without one is refused.
  if (frames <= 0 || !m_wave.HasFormat()) return false;
  const int32_t p = GetCursorFrame();
  CEditGuard guard(m_view);
  try {
    if (!m_wave.InsertSilence(p, frames)) return false;
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
  m_view.GetSelection(m_preInsertStart, m_preInsertEnd);
  // Inserting 50 frames at 100 selects 100 to 150 and later leaves the cursor at 150.
  m_view.SetSelection(p, static_cast<double>(p) + frames);
  m_view.UpdateViews(HINT_EDIT);
  Notify(0, UCODE_INSERT_SILENCE);
  m_view.SetNow(static_cast<double>(p) + frames, true);
  return true;
}

namespace {

// Runs `step` for each file with a progress dialog when there are two or more; false when a
// step failed or the user cancelled.
bool ForEachFile(const std::vector<std::string>& paths, const std::string& message,
                 const std::function<bool(const std::string&)>& step) {
  std::unique_ptr<IProgressDialog> progress;
  if (paths.size() > 1) {
    progress = GetEngineHost().CreateProgressDialog();
    // The host may supply no dialog; the files are then handled without progress or cancelling.
    if (progress) {
      progress->SetMessage(message);
      progress->SetRange(0, static_cast<int>(paths.size()));
    }
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    if (progress) {
      progress->SetPos(static_cast<int>(i));
      // Asked between files, so those already handled stay in the wave, each with its own undo
      // step.
      if (progress->IsCanceled()) return false;
    }
    if (!step(paths[i])) return false;
  }
  return true;
}

}  // namespace

// Each insertion leaves the cursor behind the new audio, so the files follow one another in the
// order given.
bool CWaveEditor::InsertFiles(const std::vector<std::string>& paths) {
  CWaveEdit file;
  CEditGuard guard(m_view);
  return ForEachFile(paths, "Inserting...", [&](const std::string& path) {
    try {
      if (!m_fileReader(path, file)) return false;
      return InsertWave(file, UCODE_INSERT);
    } catch (const CException& e) {
      ReportException(e);  // silent for a refused format: the engine has said why
      return false;
    }
  });
}

void CWaveEditor::EditMetadata(const CStringArray& strings) {
  // Saves the old strings, so it must precede the assignment. Record is enough here, since no
  // audio is copied that could fail.
  Record(0, UCODE_METADATA);
  m_metadata = strings;
}

// --- Audio menu
// ------------------------------------------------------------------------------------

bool CWaveEditor::Process(uint16_t code, uint16_t ctrlID,
                          const std::function<bool(const CFrameRange&)>& job) {
  // The common course of the range edits. The selection has to be settled before Notify, because
  // the undo copy is taken from the view's selection and must cover the range given to the job.
  if (m_wave.IsEmpty()) return false;
  SelectAllIfNone();
  const CFrameRange range = GetSelectionFrames();
  if (!Notify(ctrlID, code)) return false;
  bool success = false;
  try {
    success = job(range);
  } catch (const CException& e) {
    // After an exception success is still false, so EndEdit rolls back whatever the job had
    // changed.
    ReportException(e);
  }
  return EndEdit(success, HINT_EDIT);
}

bool CWaveEditor::Amplify(double gainDecibels) {
  return Process(UCODE_AMPLIFY, 0,
                 [&](const CFrameRange& r) { return m_wave.Amplify(r, gainDecibels); });
}

bool CWaveEditor::Fade(double startDecibels, double endDecibels, bool logarithmic) {
  return Process(UCODE_FADE, 0, [&](const CFrameRange& r) {
    return m_wave.Fade(r, startDecibels, endDecibels, logarithmic);
  });
}

// Hands the channel flags to the engine, unlike Amplify and Fade. The code still counts as an
// all-channel job, so EndEdit writes the unselected channels back here as well.
bool CWaveEditor::Normalize(uint32_t flags, double peakDecibels) {
  const std::vector<uint8_t> channels = GetFullChannelFlags();
  return Process(UCODE_NORMALIZE, 0, [&](const CFrameRange& r) {
    return m_wave.Normalize(r, flags, peakDecibels, channels.data());
  });
}

bool CWaveEditor::Reverse() {
  return Process(UCODE_REVERSE, 0, [&](const CFrameRange& r) { return m_wave.Reverse(r); });
}

bool CWaveEditor::Invert() {
  return Process(UCODE_INVERT, 0, [&](const CFrameRange& r) { return m_wave.Invert(r); });
}

// Its code is kept out of IsAllChannelJob: writing an unselected channel back would undo half of
// the swap.
bool CWaveEditor::SwapChannels(uint32_t first, uint32_t second) {
  if (first == second || first >= m_wave.GetChannels() || second >= m_wave.GetChannels())
    return false;
  return Process(UCODE_SWAP_CHANNELS, 0,
                 [&](const CFrameRange& r) { return m_wave.SwapChannels(r, first, second); });
}

bool CWaveEditor::ChangeFormat(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits) {
  // A request that changes nothing returns before a step is recorded.
  if (channels == m_wave.GetChannels() && sampleRate == m_wave.GetSampleRate() &&
      sampleBits == m_wave.GetSampleBits())
    return false;
  if (!Notify(0, UCODE_CHANGE_FORMAT)) return false;
  CEditGuard guard(m_view);
  bool success = false;
  try {
    success = m_wave.ChangeFormat(channels, sampleRate, sampleBits);
  } catch (const CException& e) {
    ReportException(e);
  }
  return EndEdit(success, HINT_FORMAT);
}

bool CWaveEditor::Resample(uint32_t sampleRate, int quality) {
  if (m_wave.IsEmpty() || sampleRate == m_wave.GetSampleRate()) return false;
  if (!Notify(0, UCODE_RESAMPLE)) return false;
  CEditGuard guard(m_view);
  // Old positions mean other moments at the new rate, so they are reset, but only after Notify has
  // saved them for undo.
  m_view.SetSelection(0, 0);
  m_view.SetNow(0, false);
  bool success = false;
  try {
    success = m_wave.Resample(sampleRate, quality);
  } catch (const CException& e) {
    ReportException(e);
  }
  return EndEdit(success, HINT_FORMAT);
}

// Records nothing itself, so that RestoreUndoState can use it as well as SetSpeakers.
void CWaveEditor::SetChannelMask(uint32_t mask) {
  m_wave.SetChannelMask(mask);
  m_view.OnChannelMaskChanged();
}

void CWaveEditor::SetSpeakers(uint32_t channelMask) {
  // Stores the mask still in force, and therefore comes before the change.
  Record(0, UCODE_SPEAKERS);
  SetChannelMask(channelMask);
}

bool CWaveEditor::DeleteChannel(int channel) {
  if (channel < 0 || static_cast<uint32_t>(channel) >= m_wave.GetChannels()) return false;
  if (!Notify(0, UCODE_DELETE_CHANNEL)) return false;
  CEditGuard guard(m_view);
  bool success = false;
  try {
    success = m_wave.DeleteChannel(static_cast<uint32_t>(channel));
  } catch (const CException& e) {
    ReportException(e);
  }
  return EndEdit(success, HINT_EDIT);
}

bool CWaveEditor::InsertChannels(int index, const CWaveEdit& source) {
  // With no channels to stand beside, the source goes in as ordinary audio and sets the format.
  if (!m_wave.HasFormat()) return InsertWave(source, UCODE_INSERT);
  try {
    // Checked before Notify, so a refused source leaves no undo step behind.
    m_wave.CheckFormat(source, CWaveEdit::CF_SAMPLE_SIZE | CWaveEdit::CF_SAMPLE_RATE);
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
  return InsertChannelsChecked(index, source);
}

bool CWaveEditor::InsertChannelsChecked(int index, const CWaveEdit& source) {
  if (!Notify(0, UCODE_INSERT_CHANNEL)) return false;
  CEditGuard guard(m_view);
  bool success = false;
  try {
    success = m_wave.InsertChannel(static_cast<uint32_t>(index), source);
  } catch (const CException& e) {
    ReportException(e);
  }
  return EndEdit(success, HINT_EDIT);
}

bool CWaveEditor::InsertChannelFiles(int index, const std::vector<std::string>& paths) {
  CWaveEdit file;
  CEditGuard guard(m_view);
  return ForEachFile(paths, "Inserting channel...", [&](const std::string& path) {
    try {
      if (!m_fileReader(path, file)) return false;
    } catch (const CException& e) {
      ReportException(e);
      return false;
    }
    if (!InsertChannels(index, file)) return false;
    // The next file goes behind the channels just added: after a stereo file at index 1 it goes to
    // index 3.
    index += static_cast<int>(file.GetChannels());
    return true;
  });
}

// Loading the plugin and checking the channels come before Notify, so a plugin that cannot run
// leaves neither an undo step nor a changed selection.
bool CWaveEditor::ApplyPlugin(int index, const std::string& path,
                              const CArrayEx<float, float>& values) {
  if (m_wave.IsEmpty()) return false;
  CLadspaPlugin plugin;
  if (!plugin.Create(path, m_wave.GetSampleRate())) {
    GetEngineHost().MessageBox("Can't load plugin '" + path + "'.\n" + plugin.GetLastErrorString(),
                               IEngineHost::MB_OK);
    return false;
  }
  const std::vector<uint8_t> channels = GetFullChannelFlags();
  if (!plugin.CheckChannelCount(channels)) return false;
  // Remembered before the run, so it holds even when applying the plugin fails.
  m_repeatPlugin = CPluginManager::FIRST_COMMAND + static_cast<unsigned>(index);
  SelectAllIfNone();
  const CFrameRange range = GetSelectionFrames();
  if (!Notify(static_cast<uint16_t>(index), UCODE_PLUGIN)) return false;
  bool success = false;
  {
    CEditGuard guard(m_view);
    try {
      success = plugin.ApplyToWave(m_wave, range, channels, values);
    } catch (const CException& e) {
      ReportException(e);
    }
  }
  return EndEdit(success, HINT_EDIT);
}

bool CWaveEditor::FindClipping(const CWaveProcess::CLIP_PARMS& parms,
                               CWaveProcess::CClipSpanArray& spans) {
  if (m_wave.IsEmpty()) return false;
  // Leaves the whole wave selected if nothing was; the audio is only read, so no step is recorded.
  SelectAllIfNone();
  spans.RemoveAll();
  try {
    return m_wave.FindClipping(GetSelectionFrames(), parms, spans);
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
}

// Writes decibels only on success; on false the caller's value is unchanged.
bool CWaveEditor::GetSelectionPeak(double& decibels) {
  SelectAllIfNone();
  const std::vector<uint8_t> channels = GetFullChannelFlags();
  CWaveProcess::CPeakStats stats;
  try {
    if (!m_wave.GetPeakStats(GetSelectionFrames(), stats, channels.data())) return false;
  } catch (const CException& e) {
    ReportException(e);
    return false;
  }
  decibels = stats.GetTotalPeakDecibels();
  return true;
}

}  // namespace sondrix
