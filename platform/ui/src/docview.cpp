/*
 * Ties documents, the views that show them, and the frames those views sit in, and runs opening,
 * saving and closing for them. A request to open goes from the manager to a template, which makes
 * the document, has it read its contents, and only then builds a frame and view and shows them.
 * Closing runs the other way: the document destroys its frames, then asks its template to drop it,
 * and the template puts off the deletion because a command of that document may still be running.
 * Templates own the documents; a document holds plain pointers to its views. Save prompts come
 * before closing, since OnCloseDocument itself asks nothing.
 */
#include "ui/docview.h"

#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/gdi.h"
#include "ui/msgbox.h"
#include "ui/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// A plain pointer that owns nothing: whoever creates the manager keeps it alive, and its
// destructor clears the pointer.
CDocManager*& TheDocManager() {
  static CDocManager* manager = nullptr;
  return manager;
}

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

CDocManager* AfxGetDocManager() {
  return TheDocManager();
}

void AfxSetDocManager(CDocManager* manager) {
  TheDocManager() = manager;
}

// --- CDocument ------------------------------------------------------------------------------

CDocument::CDocument() {
  MapCmdFn(ID_FILE_SAVE, [this] { DoFileSave(); });
  MapCmdFn(ID_FILE_SAVE_AS, [this] { DoSave({}); });
  // SaveModified comes first because OnCloseDocument discards the contents without asking.
  MapCmdFn(ID_FILE_CLOSE, [this] {
    if (SaveModified()) OnCloseDocument();
  });
}

CDocument::~CDocument() = default;

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const std::string& path) {
  // The message says why: a missing file, one the user may not read, a folder.
  int error = 0;
  // The file is opened only to learn whether it can be read, and nothing is read from it here.
  // O_NONBLOCK keeps a named pipe without a writer from hanging the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // Opening a folder read-only succeeds, so a folder has to be recognised by its type and given
  // its own error.
  struct stat info {};
  if (fd < 0)
    error = errno;
  else if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    error = EISDIR;
  if (fd >= 0) ::close(fd);
  if (error) {
    AfxMessageBox("Cannot open the file " + path + ": " + std::strerror(error) + ".",
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Reached only once the path has proved readable, so a failed open leaves the present contents
  // alone.
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const std::string&) {
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Destroying the frames below can lead back here through RemoveView when the last view goes; the
  // flag makes that second call do nothing.
  if (m_closing) return;
  m_closing = true;
  // Closing the windows removes the views; the document goes with the last one.
  const std::vector<CView*> views = m_views;
  for (CView* view : views)
    if (view->GetParentFrame()) view->GetParentFrame()->DestroyWindow();
  DeleteContents();
  // Must stay last: the template gives up its ownership here, and the document lives only until
  // the deferred deletion.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

// A given path is saved to without a prompt; an empty one brings up the file dialog, offering the
// current path or else the title with the template's extension. With title "Untitled1" and
// extension ".txt" the offer is "Untitled1.txt". With bReplace false the document keeps its old
// path and title, as for saving a copy.
BOOL CDocument::DoSave(const std::string& path, BOOL bReplace) {
  std::string newName = path;
  if (newName.empty()) {
    newName = m_strPathName;
    if (newName.empty()) {
      newName = m_strTitle;
      std::string ext;
      if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
          !ext.empty() && std::filesystem::path(newName).extension().empty())
        newName += ext;
    }
    CDocManager* manager = AfxGetDocManager();
    if (!manager || !manager->DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                                               FALSE, m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  if (bReplace) SetPathName(newName);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  return DoSave(m_strPathName);
}

// TRUE means the caller may go on, which includes the answer No. After Yes the result is that of
// the save, so cancelling the file dialog or a failed write also stops the close.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  switch (
      AfxMessageBox("Save changes to " + m_strTitle + "?", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CMDIChildWnd* frame) {
  // A view in another frame keeps the document open after this frame goes, so the question is put
  // only for the last frame.
  for (CView* view : m_views)
    if (view->GetParentFrame() != frame) return TRUE;
  return SaveModified();
}

void CDocument::SetPathName(const std::string& path, BOOL addToRecent) {
  m_strPathName = path;
  SetTitle(FileNameOf(path));
  if (CWinApp* app = AfxGetApp(); app && addToRecent) app->AddToRecentFileList(path);
}

void CDocument::SetTitle(const std::string& title) {
  m_strTitle = title;
  UpdateFrameCounts();
}

// Collects the distinct frames in the order of the views, so two views in one frame count once.
// With two frames, "a.txt" becomes "a.txt:1" and "a.txt:2"; when one of them goes, the other is
// plain "a.txt" again.
void CDocument::UpdateFrameCounts() {
  std::vector<CMDIChildWnd*> frames;
  for (CView* view : m_views) {
    CMDIChildWnd* frame = view->GetParentFrame();
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
      frames.push_back(frame);
  }
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i]->SetTitle(frames.size() > 1 ? m_strTitle + ":" + std::to_string(i + 1) : m_strTitle);
}

void CDocument::AddView(CView* view) {
  m_views.push_back(view);
  view->m_pDocument = this;
  UpdateFrameCounts();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  // The last view to go closes the document, unless the close is already under way and is what
  // removed the view.
  if (m_views.empty() && !m_closing) {
    OnCloseDocument();
    return;
  }
  if (!m_closing) UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* object) {
  // Walks the live list, so an OnUpdate must not add or remove views of this document. A null
  // sender updates them all.
  for (CView* view : m_views)
    if (view != sender) view->OnUpdate(sender, hint, object);
}

// --- CView ----------------------------------------------------------------------------------

CView::~CView() = default;

BOOL CView::CreateView(CWnd* parent) {
  // Window ids above 32767 are refused by the toolkit: the view keeps a plain one.
  return CreateCustom(parent, 1, CRect(0, 0, 200, 100), {}, true) ? TRUE : FALSE;
}

void CView::OnInitialUpdate() {
  OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, void*) {
  Invalidate();
}

void CView::OnDraw(CDC*) {}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

// --- CDocTemplate ---------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, const std::string& docString, DocFactory doc,
                           FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId),
      m_docString(docString),
      m_newDoc(std::move(doc)),
      m_newFrame(std::move(frame)),
      m_newView(std::move(view)) {}

CDocTemplate::~CDocTemplate() = default;

// Picks one field of the newline-separated string, counting from 0. For "Main\nDoc\nText" and
// index 1, start moves to 5 and the next newline is at 8, giving "Doc". An absent field and an
// empty one both give FALSE and an empty text.
BOOL CDocTemplate::GetDocString(std::string& text, DocStringIndex index) const {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = m_docString.find('\n', start);
    if (start == std::string::npos) {
      text.clear();
      return FALSE;
    }
    ++start;
  }
  const size_t end = m_docString.find('\n', start);
  text = m_docString.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return !text.empty();
}

CDocument* CDocTemplate::CreateNewDocument() {
  CDocument* doc = m_newDoc ? m_newDoc() : nullptr;
  if (doc) AddDocument(doc);
  return doc;
}

// The template takes ownership. m_docs and m_owned list the same documents and must change
// together.
void CDocTemplate::AddDocument(CDocument* document) {
  document->m_pDocTemplate = this;
  m_docs.push_back(document);
  m_owned.emplace_back(document);
}

void CDocTemplate::RemoveDocument(CDocument* document) {
  m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), document), m_docs.end());
  auto it = std::find_if(m_owned.begin(), m_owned.end(),
                         [document](const auto& d) { return d.get() == document; });
  if (it == m_owned.end()) return;
  // The lambda below holds a copy of this pointer, which keeps the document alive after this
  // function returns.
  std::shared_ptr<CDocument> dying(std::move(*it));
  m_owned.erase(it);
  // Its command handler may still be running.
  ui::RunLater([dying] {});
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document) {
  if (!m_mainFrame || !m_newFrame) return nullptr;
  CMDIChildWnd* frame = m_newFrame();
  if (!frame->LoadFrame(m_mainFrame, document, m_newView)) {
    // A frame that failed to load is still ours to delete.
    delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument*, BOOL visible) {
  // The view gets its first update before the frame is activated, so it is shown with the
  // document's contents in place.
  if (CView* view = frame->GetActiveView()) view->OnInitialUpdate();
  frame->ActivateFrame(visible ? -1 : SW_HIDE);
}

void CDocTemplate::SetDefaultTitle(CDocument* document) {
  std::string name;
  if (!GetDocString(name, fileNewName)) name = "Untitled";
  // The count belongs to the template and only goes up, so successive documents are "Untitled1",
  // "Untitled2", even after the first is closed.
  document->SetTitle(name + std::to_string(++m_untitledCount));
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, BOOL visible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  if (path.empty()) SetDefaultTitle(doc);
  // The document is read before it has a window: a window's page shows in the frame at once,
  // and one made first stood empty behind the box that says why a file does not open.
  const BOOL ok = path.empty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
  CMDIChildWnd* frame = ok ? CreateNewFrame(doc) : nullptr;
  if (!frame) {
    doc->OnCloseDocument();  // no window holds it: closing removes it
    return nullptr;
  }
  // Set after the frame exists, so that the frame receives the title, and after a successful read,
  // so that a file that fails to open is not put on the recent list here.
  if (!path.empty()) doc->SetPathName(path);
  InitialUpdateFrame(frame, doc, visible);
  return doc;
}

// --- CDocManager ----------------------------------------------------------------------------

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
  if (AfxGetDocManager() == this) AfxSetDocManager(nullptr);
}

void CDocManager::AddDocTemplate(CDocTemplate* docTemplate) {
  m_templates.emplace_back(docTemplate);
}

// fileName goes in as the suggestion and changes only on OK. Without a template the first one
// supplies the filter: name "Text" and extension ".txt" give "Text|*.txt|All Files (*.*)|*.*||".
BOOL CDocManager::DoPromptFileName(std::string& fileName, UINT nIDSTitle, DWORD lFlags,
                                   BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
  if (!pTemplate && !m_templates.empty()) pTemplate = m_templates.front().get();
  std::string filter;
  std::string filterName;
  std::string ext;
  if (pTemplate && pTemplate->GetDocString(filterName, CDocTemplate::filterName) &&
      pTemplate->GetDocString(ext, CDocTemplate::filterExt))
    filter = filterName + "|*" + ext + "|";
  filter += "All Files (*.*)|*.*||";
  CFileDialog dialog(bOpenFileDialog, ext, fileName,
                     lFlags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, AfxGetMainWnd());
  if (nIDSTitle) dialog.m_ofn.lpstrTitle = ui::GetResources().String(nIDSTitle);
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  return TRUE;
}

void CDocManager::OnFileOpen() {
  std::string name;
  if (DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
    OpenDocumentFile(name);
}

void CDocManager::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile({});
}

CDocument* CDocManager::OpenDocumentFile(const std::string& path) {
  std::error_code error;
  // Paths are compared in canonical form, so "./a.txt" or a symbolic link finds the document
  // already open as "a.txt". That document is brought forward and returned without being read
  // again.
  const auto wanted = std::filesystem::weakly_canonical(path, error);
  for (CDocument* doc : GetDocuments()) {
    if (doc->GetPathName().empty()) continue;
    if (std::filesystem::weakly_canonical(doc->GetPathName(), error) == wanted) {
      if (!doc->GetViews().empty() && doc->GetViews().front()->GetParentFrame())
        doc->GetViews().front()->GetParentFrame()->ActivateFrame();
      return doc;
    }
  }
  return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

// Stops at the first refusal; documents saved before it stay saved, and none is closed.
BOOL CDocManager::SaveAllModified() {
  for (CDocument* doc : GetDocuments())
    if (!doc->SaveModified()) return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL) {
  // GetDocuments returns a fresh list, which is needed because each close removes a document from
  // its template. Changes are dropped without a question, so SaveAllModified has to come first
  // where they matter.
  for (CDocument* doc : GetDocuments()) doc->OnCloseDocument();
}

int CDocManager::GetOpenDocumentCount() const {
  return static_cast<int>(GetDocuments().size());
}

std::vector<CDocument*> CDocManager::GetDocuments() const {
  std::vector<CDocument*> docs;
  for (const auto& t : m_templates)
    docs.insert(docs.end(), t->GetDocuments().begin(), t->GetDocuments().end());
  return docs;
}
