// The application helpers that act on frames, menus and views.
#include "sondrix/AppHelpers.h"
#include "sondrix/BarDocking.h"
#include "sondrix/DocIterators.h"
#include "ui/docview.h"
#include "ui/frame.h"

#include <wx/aui/aui.h>
#include <wx/menu.h>

namespace sondrix {

namespace {

// Asks the target for the command's state; a view's command goes on to its document and to the
// main frame, as the menu bar's does.
void AskTarget(CCmdTarget* target, CCmdUI* ui) {
  if (auto* frame = dynamic_cast<CFrameWnd*>(target)) {
    frame->RouteCommandUI(ui);
    return;
  }
  if (target && target->OnUpdateCmdMsg(ui)) return;
  if (auto* view = dynamic_cast<CView*>(target)) {
    if (CDocument* doc = view->GetDocument(); doc && doc->OnUpdateCmdMsg(ui)) return;
  }
  if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) main->RouteCommandUI(ui);
}

}  // namespace

void CWinAppEx::DockControlBarLeftOf(CFrameWnd* frame, const std::string& bar,
                                     const std::string& leftOf) {
  if (!frame) return;
  wxAuiManager& aui = frame->GetAuiManager();
  DockPaneLeftOf(aui.GetAllPanes(), wxString::FromUTF8(bar), wxString::FromUTF8(leftOf));
  aui.Update();
}

void CWinAppEx::UpdateMenu(CCmdTarget* target, wxMenu* menu) {
  if (!menu) return;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSubMenu()) {
      UpdateMenu(target, item->GetSubMenu());
      continue;
    }
    if (item->IsSeparator()) continue;
    CCmdUI ui(ui::CommandFromWxId(item->GetId()));
    AskTarget(target, &ui);
    if (ui.m_enableSet) item->Enable(ui.m_enabled);
    if (ui.m_checkSet && item->IsCheckable()) item->Check(ui.m_checked != 0);
    if (ui.m_textSet) item->SetItemLabel(wxString::FromUTF8(ui.m_text));
  }
}

void CWinAppEx::UpdateAllViews(CView* sender, LPARAM hint, void* object) {
  CDocIterator docs;
  while (CDocument* doc = docs.GetNextDoc()) doc->UpdateAllViews(sender, hint, object);
}

}  // namespace sondrix
