#include "sondrix/SondrixDoc.h"

#include "sondrix/DocManagerEx.h"
#include "sondrix/MainFrame.h"
#include "sondrix/engine/Exceptions.h"
#include "ui/msgbox.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

namespace sondrix {

using namespace engine;

CSondrixDoc::CMyUndoManager::CMyUndoManager(CSondrixDoc* document)
    : CUndoManager(nullptr), m_pDocument(document) {}

void CSondrixDoc::CMyUndoManager::OnModify(bool modified) {
  m_pDocument->SetModifiedFlag(modified ? TRUE : FALSE);
}

void CSondrixDoc::CMyUndoManager::OnUpdateTitles() {
  if (CMainFrame* frame = CMainFrame::Get()) frame->UpdateHistoryBar();
}

CSondrixDoc::CSondrixDoc() : m_UndoMgr(this) {
  const CMainFrame* frame = CMainFrame::Get();
  m_UndoMgr.SetLevels(frame ? frame->GetOptions().UndoLevels : COptionsInfo::Defaults().UndoLevels);
}

BOOL CSondrixDoc::OnOpenDocument(const std::string& path) {
  // A file that does not open is told of as the engine tells of it when it is inserted.
  if (!CWaveEdit::CheckCanRead(path)) return FALSE;
  if (!CDocument::OnOpenDocument(path)) return FALSE;
  const std::string name = std::filesystem::path(path).filename().string();
  int code = 0;
  try {
    if (!m_Wave.Read(path, code, &m_Metadata)) return FALSE;
  } catch (const std::exception& e) {
    AfxMessageBox(name + "\n\n" + e.what(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_FormatCode = code & 0x0FFF0000;
  return TRUE;
}

BOOL CSondrixDoc::OnSaveDocument(const std::string& path) {
  auto* manager = dynamic_cast<CDocManagerEx*>(AfxGetDocManager());
  const int code = manager ? manager->m_SaveFormatCode : m_FormatCode;
  try {
    if (!m_Wave.Write(path, code, m_Metadata.empty() ? nullptr : &m_Metadata)) return FALSE;
  } catch (const std::exception& e) {
    engine::ReportSaveFailure(path, e.what());
    return FALSE;
  }
  m_FormatCode = code;
  // From here on the document is modified whenever its undo position differs from this one.
  m_UndoMgr.SetSavedPosition();
  SetModifiedFlag(FALSE);
  return TRUE;
}

std::vector<std::string> CSondrixDoc::GetUndoTitles() const {
  std::vector<std::string> titles;
  for (int32_t i = 0; i < m_UndoMgr.GetSize(); ++i) titles.push_back(m_UndoMgr.GetTitle(i));
  return titles;
}

bool CSondrixDoc::IsReadOnlyFormat(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".aac" || ext == ".mp4" || ext == ".m4a";
}

BOOL CSondrixDoc::DoSave(const std::string& path, BOOL bReplace) {
  if (!m_Wave.HasFormat()) {
    // Its last channel was deleted: a file without channels would be no sound file. Said before
    // Save As asks for a name.
    AfxMessageBox(GetTitle() + " holds no audio: there is nothing to save.",
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (auto* manager = dynamic_cast<CDocManagerEx*>(AfxGetDocManager()))
    manager->m_SaveFormatCode = m_FormatCode;
  return CDocument::DoSave(IsReadOnlyFormat(path) ? std::string() : path, bReplace);
}

}  // namespace sondrix
