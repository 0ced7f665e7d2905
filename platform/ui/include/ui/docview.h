// The document/view pattern: a document holds a file's data and knows its path, title and
// modified flag; views show it inside document windows; a template makes the three together; the
// document manager asks for file names and keeps every template and document.
#pragma once

#include "ui/frame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CDocManager;

class CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;

  virtual BOOL OnNewDocument();
  // The framework's part of opening: the file must exist and be readable (else its message and
  // FALSE); the contents are emptied and the modified flag cleared.
  virtual BOOL OnOpenDocument(const std::string& path);
  // Documents write their own files; the base only answers TRUE.
  virtual BOOL OnSaveDocument(const std::string& path);
  virtual void DeleteContents() {}
  virtual void OnCloseDocument();
  // Save (replace TRUE) or save a copy; an empty path asks for a name (Save As).
  virtual BOOL DoSave(const std::string& path, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  // Asks "Save changes to <title>?" when modified: Yes saves, No goes on, Cancel stops.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CMDIChildWnd* frame);

  virtual BOOL IsModified() const { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified != FALSE; }
  const std::string& GetPathName() const { return m_strPathName; }
  // The document's file from now on; addToRecent: also the top of the application's recent-file
  // list (a file opened or saved under this name).
  virtual void SetPathName(const std::string& path, BOOL addToRecent = TRUE);
  const std::string& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const std::string& title);
  // Gives every window of the document its title: the document's, followed by ":1", ":2" ...
  // while it has more than one window.
  void UpdateFrameCounts();

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  void UpdateAllViews(CView* sender, LPARAM hint = 0, void* object = nullptr);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  CDocTemplate* m_pDocTemplate = nullptr;

 protected:
  std::string m_strTitle;
  std::string m_strPathName;
  bool m_bModified = false;
  std::vector<CView*> m_views;
  bool m_closing = false;
};

class CView : public CWnd, public CCmdTarget {
 public:
  CView() = default;
  ~CView() override;

  // Creates the view's window in the document window.
  virtual BOOL CreateView(CWnd* parent);
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint, void* object);
  virtual void OnDraw(CDC* dc);
  void OnPaint() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CMDIChildWnd* GetParentFrame() const { return m_frame; }

  CDocument* m_pDocument = nullptr;
  CMDIChildWnd* m_frame = nullptr;
};

// Makes documents, their windows and views. The document string holds, separated by newlines:
// the window title, the document name, the name for new files, the filter text, the extension,
// the file type id and its name.
class CDocTemplate {
 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };
  using DocFactory = std::function<CDocument*()>;
  using FrameFactory = std::function<CMDIChildWnd*()>;
  using ViewFactory = std::function<CView*()>;

  CDocTemplate(UINT resourceId, const std::string& docString, DocFactory doc, FrameFactory frame,
               ViewFactory view);
  virtual ~CDocTemplate();

  BOOL GetDocString(std::string& text, DocStringIndex index) const;
  UINT GetResourceId() const { return m_resourceId; }

  virtual CDocument* CreateNewDocument();
  virtual CMDIChildWnd* CreateNewFrame(CDocument* document);
  virtual void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, BOOL visible = TRUE);
  // Opens the file in a new document and window (an empty path makes a new untitled document);
  // null when that failed, with nothing left behind.
  virtual CDocument* OpenDocumentFile(const std::string& path, BOOL visible = TRUE);
  void SetDefaultTitle(CDocument* document);

  void AddDocument(CDocument* document);
  void RemoveDocument(CDocument* document);
  const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
  void SetMainFrame(CMDIFrameWnd* frame) { m_mainFrame = frame; }
  CMDIFrameWnd* GetMainFrame() const { return m_mainFrame; }

 protected:
  UINT m_resourceId;
  std::string m_docString;
  DocFactory m_newDoc;
  FrameFactory m_newFrame;
  ViewFactory m_newView;
  std::vector<CDocument*> m_docs;
  std::vector<std::unique_ptr<CDocument>> m_owned;
  CMDIFrameWnd* m_mainFrame = nullptr;
  int m_untitledCount = 0;
};
using CMultiDocTemplate = CDocTemplate;

class CDocManager {
 public:
  CDocManager();
  virtual ~CDocManager();

  void AddDocTemplate(CDocTemplate* docTemplate);  // takes ownership
  const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }

  // Asks for a file name with the template's filter (title: the string id's text, "Open" or
  // "Save As" without one).
  virtual BOOL DoPromptFileName(std::string& fileName, UINT nIDSTitle, DWORD lFlags,
                                BOOL bOpenFileDialog, CDocTemplate* pTemplate);
  virtual void OnFileOpen();
  virtual void OnFileNew();
  // An open document of that path is activated; else the first template opens it.
  virtual CDocument* OpenDocumentFile(const std::string& path);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  int GetOpenDocumentCount() const;
  std::vector<CDocument*> GetDocuments() const;

 protected:
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// The program's document manager (set by the application at start).
CDocManager* AfxGetDocManager();
void AfxSetDocManager(CDocManager* manager);
