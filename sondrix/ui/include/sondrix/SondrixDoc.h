// The document: one open sound file with its audio, file format, metadata and undo history,
// loaded and saved through the wave engine.
#pragma once

#include "sondrix/engine/UndoManager.h"
#include "sondrix/engine/WaveProcess.h"
#include "ui/docview.h"

#include <string>
#include <vector>

namespace sondrix {

class CSondrixDoc : public CDocument {
 public:
  // Undo notifications drive the modified flag and the main frame's history list: the document
  // is modified whenever its undo position differs from the one of its last save.
  class CMyUndoManager : public engine::CUndoManager {
   public:
    explicit CMyUndoManager(CSondrixDoc* document);
    void OnModify(bool modified) override;
    void OnUpdateTitles() override;
    CSondrixDoc* m_pDocument;
  };

  CSondrixDoc();

  BOOL OnOpenDocument(const std::string& path) override;
  // Writes through the engine in the format the document manager holds; the engine writes a
  // temporary file beside the target and renames it, so a failed save keeps the old file. Only
  // a written file clears the modified flag and becomes the undo position the flag follows.
  BOOL OnSaveDocument(const std::string& path) override;
  // Starts Save and Save As from the file's own format; files of read-only formats (AAC, MP4)
  // go through Save As. A document without audio is not saved, and the user is told so.
  BOOL DoSave(const std::string& path, BOOL bReplace = TRUE) override;

  // The undo history as the history list shows it: the title of every step, oldest first, and
  // the position (the number of steps that are done; SetUndoPosition undoes or redoes to it).
  std::vector<std::string> GetUndoTitles() const;
  int GetUndoPosition() const { return m_UndoMgr.GetPos(); }
  void SetUndoPosition(int position) { m_UndoMgr.SetPos(position); }

  // True for the extensions that can be read but not written: .aac, .mp4, .m4a in any case.
  static bool IsReadOnlyFormat(const std::string& path);

  engine::CWaveProcess m_Wave;
  CMyUndoManager m_UndoMgr;
  int m_FormatCode = 0;  // 0 own RIFF, a sound-file major format, or the MP3 code
  engine::CStringArray m_Metadata;
};

}  // namespace sondrix
