// The edits of a wave view without its window: the clipboard commands, the inserts, the
// processing commands of the Audio menu, and the view's side of the undo manager (what each kind
// of step saves, how it is restored, its title). The window that shows the wave answers the
// cursor, selection and channel questions through IWaveEditView; everything here runs on the
// user-interface thread.
//
// Several windows of one document each have an editor over the document's one undo manager.
// The editor that records a step, undoes or redoes one binds the manager to itself first, so a
// step holds the selection, cursor and channels of the window that made the edit, and undo and
// redo show their range in the window the user works in.
//
// Ordering rules that keep undo sound:
// - cut, delete, channel, processing, plug-in and metadata edits record their step before they
//   change anything; the inserts record theirs afterwards, over the inserted range;
// - an edit that fails before it changed anything drops its step without restoring it; a job
//   that fails or is cancelled half-way is undone from its step, which is then dropped. Either
//   way the failed edit leaves no undo step and no modified flag behind.
#pragma once

#include "sondrix/engine/UndoManager.h"
#include "sondrix/engine/WaveProcess.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sondrix {

// The window side of the editor.
class IWaveEditView {
 public:
  virtual ~IWaveEditView() = default;
  virtual double GetCursor() const = 0;
  virtual void GetSelection(double& start, double& end) const = 0;
  // One byte per channel; empty when every channel is selected.
  virtual std::vector<uint8_t> GetChannelFlags() const = 0;
  // `center`: the frame is brought to the middle of the window.
  virtual void SetNow(double frame, bool center) = 0;
  virtual void SetSelection(double start, double end) = 0;
  // Null or empty: all channels.
  virtual void SetChannelSelection(const std::vector<uint8_t>* flags) = 0;
  // Refreshes every view of the document (CWaveEditor's hints).
  virtual void UpdateViews(int hint) = 0;
  // The playback guard: playback stops for an edit that changes the frame count, the channels
  // or the format, and resumes after it.
  virtual void BeginEditGuard() {}
  virtual void EndEditGuard() {}
  // The wave's speaker layout changed (bars and channel names follow it).
  virtual void OnChannelMaskChanged() {}
};

class CWaveEditor : public engine::CUndoable {
 public:
  // Update hints: the audio changed; the format or channels changed too; the first audio came
  // into an empty document (time unit and channel names follow).
  enum : int { HINT_EDIT = 1, HINT_FORMAT = 5, HINT_FIRST_INSERT = 11 };

  // Names plug-in `index` for the title of its undo step.
  using PluginNamer = std::function<std::string(int index)>;
  // Reads a sound file into `wave` (errors shown by the reader); false when it failed.
  using FileReader = std::function<bool(const std::string& path, engine::CWaveEdit& wave)>;

  // What an undo step of an audio edit holds.
  class CClipboardUndoInfo : public engine::CRefObj {
   public:
    engine::CWaveEdit m_Wave;  // the saved audio (may lie in a temporary file)
    double m_Cursor = 0;
    double m_SelStart = 0;
    double m_SelEnd = 0;
    engine::CFrameRange m_Range;
    std::vector<uint8_t> m_ChannelFlags;  // empty when all channels were selected
  };
  class CMetadataUndoInfo : public engine::CRefObj {
   public:
    engine::CStringArray m_Strings;
  };

  CWaveEditor(engine::CWaveProcess& wave, engine::CStringArray& metadata,
              engine::CUndoManager& undo, engine::CWaveEdit& clipboard, IWaveEditView& view);

  // --- CUndoable ---------------------------------------------------------------------------------
  void SaveUndoState(engine::CUndoState& state) override;
  void RestoreUndoState(const engine::CUndoState& state) override;
  std::string GetUndoTitle(const engine::CUndoState& state) override;

  // Makes this editor the owner of the undo manager, unless an undo or redo is running.
  void BindUndoManager();
  // Undoes or redoes one step through this editor's window.
  void Undo();
  void Redo();

  void SetPluginNamer(PluginNamer namer) { m_pluginNamer = std::move(namer); }
  void SetFileReader(FileReader reader) { m_fileReader = std::move(reader); }

  engine::CWaveProcess& GetWave() { return m_wave; }
  engine::CUndoManager& GetUndoManager() { return m_undo; }
  engine::CWaveEdit& GetClipboard() { return m_clipboard; }

  // The selection and cursor as frames of the wave (fractional positions round up).
  engine::CFrameRange GetSelectionFrames() const;
  int32_t GetCursorFrame() const;
  bool HasSelection() const;
  // Selects the whole wave when nothing is selected.
  void SelectAllIfNone();
  // One byte per channel, all set when every channel is selected.
  std::vector<uint8_t> GetFullChannelFlags() const;

  // --- Edit menu: false when nothing was done (the caller reports "Can't cut." ...) ------------
  bool CopySelection();
  bool DeleteSelection(bool copy);
  bool Paste();
  // `code`: UCODE_PASTE or UCODE_INSERT. A format mismatch is shown and refused.
  bool InsertWave(const engine::CWaveEdit& source, int code);
  bool InsertSilence(int32_t frames);
  // Inserts the files one after another at the cursor, each its own undo step, with a progress
  // dialog for two or more. A failed read or insert, or a cancel, stops; what was inserted stays.
  // True when all were inserted.
  bool InsertFiles(const std::vector<std::string>& paths);
  // Replaces the document's metadata strings, as one undo step.
  void EditMetadata(const engine::CStringArray& strings);

  // --- Audio menu: each works on the selection (all of the wave when none) -----------------------
  bool Amplify(double gainDecibels);
  bool Fade(double startDecibels, double endDecibels, bool logarithmic);
  // `flags`: CWaveProcess::NORM_*.
  bool Normalize(uint32_t flags, double peakDecibels);
  bool Reverse();
  bool Invert();
  bool SwapChannels(uint32_t first, uint32_t second);
  // False without a step when nothing differs from the wave's format.
  bool ChangeFormat(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits);
  // Clears the selection and puts the cursor at the start before converting.
  bool Resample(uint32_t sampleRate, int quality);
  void SetSpeakers(uint32_t channelMask);
  bool DeleteChannel(int channel);
  // Inserts the channels of `source` before channel `index`; an empty document takes the
  // source whole.
  bool InsertChannels(int index, const engine::CWaveEdit& source);
  // Reads each file and inserts its channels from `index` on, the files' channels following
  // each other. True when all were inserted.
  bool InsertChannelFiles(int index, const std::vector<std::string>& paths);
  // Runs plug-in `index` (its library at `path`) over the selected channels with `values`.
  bool ApplyPlugin(int index, const std::string& path,
                   const engine::CArrayEx<float, float>& values);
  // Repeat Last Plugin's command (CPluginManager::FIRST_COMMAND + index), 0 before any.
  unsigned GetRepeatPluginCommand() const { return m_repeatPlugin; }

  // The clipped spans of the selection (of the whole wave when nothing is selected).
  bool FindClipping(const engine::CWaveProcess::CLIP_PARMS& parms,
                    engine::CWaveProcess::CClipSpanArray& spans);

  // The peak level in dB of the selected channels of the selection (Amplify's starting point).
  bool GetSelectionPeak(double& decibels);

  // Closes a processing edit: a failure undoes and drops the step just recorded; success
  // writes back the channels the user excluded and refreshes the views.
  bool EndEdit(bool success, int hint);

 private:
  // Records a step with this editor's window as the one whose situation it saves.
  void Record(uint16_t ctrlID, uint16_t code);
  // Records a step before an edit: false (and no step) when its audio could not be saved.
  bool Notify(uint16_t ctrlID, uint16_t code);
  void SaveClipboardUndo(engine::CUndoState& state, double selStart, double selEnd);
  void RestoreUnselectedChannels();
  void ApplyPosition(double cursor, double selStart, double selEnd,
                     const std::vector<uint8_t>& flags);
  void SetChannelMask(uint32_t mask);
  // Runs `job` on the selection as one step of `code`.
  bool Process(uint16_t code, uint16_t ctrlID,
               const std::function<bool(const engine::CFrameRange&)>& job);
  bool InsertChannelsChecked(int index, const engine::CWaveEdit& source);

  engine::CWaveProcess& m_wave;
  engine::CStringArray& m_metadata;
  engine::CUndoManager& m_undo;
  engine::CWaveEdit& m_clipboard;
  IWaveEditView& m_view;
  PluginNamer m_pluginNamer;
  FileReader m_fileReader;
  double m_preInsertStart = 0;  // the selection an insert replaced
  double m_preInsertEnd = 0;
  bool m_saveFailed = false;
  unsigned m_repeatPlugin = 0;
};

// While alive, the view's playback guard is held.
class CEditGuard {
 public:
  explicit CEditGuard(IWaveEditView& view) : m_view(view) { m_view.BeginEditGuard(); }
  ~CEditGuard() { m_view.EndEditGuard(); }
  CEditGuard(const CEditGuard&) = delete;
  CEditGuard& operator=(const CEditGuard&) = delete;

 private:
  IWaveEditView& m_view;
};

}  // namespace sondrix
