// Walks over the document templates of the running program's document manager, and over every
// open document of every template with its document window.
#pragma once

#include "ui/docview.h"

#include <cstddef>

namespace sondrix {

class CTemplateIterator {
 public:
  // Starts at the first template of the manager (null: the running program's).
  explicit CTemplateIterator(const CDocManager* manager = nullptr);
  // The next template, null at the end.
  CDocTemplate* GetNext();

 private:
  const CDocManager* m_manager;
  size_t m_next = 0;
};

class CDocIterator {
 public:
  explicit CDocIterator(const CDocManager* manager = nullptr);
  // The next open document of any template, null at the end.
  CDocument* GetNextDoc();
  // The document window of the next document's first view; null at the end and for a document
  // without a view.
  CMDIChildWnd* GetNextChildFrame();

 private:
  CTemplateIterator m_templates;
  CDocTemplate* m_template = nullptr;
  size_t m_nextDoc = 0;
};

}  // namespace sondrix
