#include "lumtrex/GroupCheck.h"

#include <wx/checkbox.h>
#include <wx/window.h>

#include <algorithm>

void CGroupCheck::PreSubclassWindow() {
  // Its own click updates the group first; the event goes on so the parent sees it too.
  if (m_wx) {
    m_wx->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      UpdateGroupControls();
      event.Skip();
    });
  }
}

void CGroupCheck::AttachToGroupBox(CWnd* groupBox) {
  m_groupBox = groupBox;
  if (!m_wx || !groupBox || !groupBox->GetWx() || !GetParent()) return;
  groupBox->SetWindowText("");
  const wxSize caption = m_wx->GetTextExtent(m_wx->GetLabel());
  // The group box's place in the parent's client area (both are children of the same parent).
  const wxRect group = groupBox->GetWx()->GetRect();
  // Never narrower than the toolkit's own box and caption, which may take more than 25 pixels.
  const wxSize best = m_wx->GetBestSize();
  m_wx->SetSize(group.x + 10, group.y, std::max(caption.GetWidth() + 25, best.GetWidth()),
                std::max(caption.GetHeight(), best.GetHeight()));
  m_wx->Raise();
  UpdateGroupControls();
}

void CGroupCheck::UpdateGroupControls() {
  if (!m_wx || !m_groupBox || !m_groupBox->GetWx() || !m_wx->GetParent()) return;
  const bool checked = GetCheck() == BST_CHECKED;
  const wxRect group = m_groupBox->GetWx()->GetRect();
  for (wxWindow* child : m_wx->GetParent()->GetChildren()) {
    if (child == m_wx || child == m_groupBox->GetWx() || child->IsTopLevel()) continue;
    if (child->GetRect().Intersects(group)) child->Enable(checked);
  }
}
