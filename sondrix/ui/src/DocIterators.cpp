/*
 * Walks the documents of all templates of a document manager, one per call, until null. The
 * document iterator takes templates from the template iterator and restarts its index at each.
 * Positions are indexes, so the lists must not shrink during a walk.
 */
#include "sondrix/DocIterators.h"

namespace sondrix {

CTemplateIterator::CTemplateIterator(const CDocManager* manager)
    : m_manager(manager ? manager : AfxGetDocManager()) {}

CDocTemplate* CTemplateIterator::GetNext() {
  if (!m_manager || m_next >= m_manager->GetTemplates().size()) return nullptr;
  return m_manager->GetTemplates()[m_next++].get();
}

CDocIterator::CDocIterator(const CDocManager* manager) : m_templates(manager) {
  m_template = m_templates.GetNext();
}

CDocument* CDocIterator::GetNextDoc() {
  while (m_template) {
    if (m_nextDoc < m_template->GetDocuments().size())
      return m_template->GetDocuments()[m_nextDoc++];
    m_template = m_templates.GetNext();
    m_nextDoc = 0;
  }
  return nullptr;
}

// Null can also mean a document without views, not just the end.
CMDIChildWnd* CDocIterator::GetNextChildFrame() {
  CDocument* doc = GetNextDoc();
  if (!doc || doc->GetViews().empty()) return nullptr;
  return doc->GetViews().front()->GetParentFrame();
}

}  // namespace sondrix
