#include "ui/dialog.h"

#include "ui/app.h"
#include "ui/resources.h"
#include "dialog_fit.h"
#include "window_placer.h"
#include "dialog_menu_bar.h"
#include "kit_dialog.h"
#include "modal_input.h"
#include "toolkit_calls.h"
#include "underlined_letters.h"
#include "ui/menu.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The frame of a top-level dialog: the template's resizing border and minimize / maximize boxes
// become the frame's, for window managers that follow these hints.
long FrameStyleOf(const DialogTemplate* tmpl) {
  long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
  if (!tmpl) return style;
  if (tmpl->style & WS_THICKFRAME) style |= wxRESIZE_BORDER;
  if (tmpl->style & WS_MINIMIZEBOX) style |= wxMINIMIZE_BOX;
  if (tmpl->style & WS_MAXIMIZEBOX) style |= wxMAXIMIZE_BOX;
  if (tmpl->exStyle & WS_EX_TOPMOST) style |= wxSTAY_ON_TOP;
  return style;
}

// The radio buttons of the group the button belongs to, in tab order: a group starts at a button
// made with wxRB_GROUP (the template's WS_GROUP, or the first of a run) and ends before the next
// such button or at the first sibling that is not a radio button.
std::vector<wxRadioButton*> RadioGroupOf(wxRadioButton* button) {
  std::vector<wxRadioButton*> run;
  std::vector<wxRadioButton*> group;
  for (wxWindow* sibling : button->GetParent()->GetChildren()) {
    auto* radio = dynamic_cast<wxRadioButton*>(sibling);
    if (!radio || radio->HasFlag(wxRB_GROUP)) {
      if (!group.empty()) return group;
      run.clear();
    }
    if (!radio) continue;
    run.push_back(radio);
    if (radio == button)
      group = run;
    else if (!group.empty())
      group.push_back(radio);
  }
  return group;
}

// An arrow key on a radio button moves to the next (Right, Down) or previous (Left, Up) button of
// its group that can take the focus, wrapping around, and selects it as a click does.
bool MoveInRadioGroup(wxRadioButton* from, bool forward) {
  const std::vector<wxRadioButton*> group = RadioGroupOf(from);
  const auto n = static_cast<std::ptrdiff_t>(group.size());
  const auto at = std::find(group.begin(), group.end(), from) - group.begin();
  for (std::ptrdiff_t step = 1; step < n; ++step) {
    wxRadioButton* next = group[static_cast<size_t>(((at + (forward ? step : -step)) % n + n) % n)];
    if (!next->IsShown() || !next->IsEnabled()) continue;
    next->SetFocus();
    if (!next->GetValue()) {
      next->SetValue(true);
      wxCommandEvent click(wxEVT_RADIOBUTTON, next->GetId());
      click.SetEventObject(next);
      click.SetInt(1);
      next->ProcessWindowEvent(click);
    }
    return true;
  }
  return false;
}

// What a control without an answer of its own takes of a key, by its kind: a grid whose cell
// editor is open takes every key, a multi-line edit every key but Escape; push buttons are
// pressed by Enter.
LRESULT NativeDialogCode(wxWindow* focus, int key) {
  for (wxWindow* w = focus; w && !w->IsTopLevel(); w = w->GetParent()) {
    if (auto* grid = dynamic_cast<wxGrid*>(w); grid && grid->IsCellEditControlShown())
      return DLGC_WANTALLKEYS;
  }
  if (auto* button = dynamic_cast<wxButton*>(focus)) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(button));
    return DLGC_BUTTON |
           (top && top->GetDefaultItem() == button ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  }
  if (dynamic_cast<wxRadioButton*>(focus)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (dynamic_cast<wxCheckBox*>(focus)) return DLGC_BUTTON;
  if (auto* edit = dynamic_cast<wxTextCtrl*>(focus)) {
    const LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    return edit->IsMultiLine() && key != WXK_ESCAPE ? code | DLGC_WANTALLKEYS : code;
  }
  return 0;
}

// The focused control's answer to WM_GETDLGCODE; a window of the kit answers for itself.
LRESULT DialogCodeOf(wxWindow* focus, int key) {
  if (!focus) return 0;
  if (CWnd* control = CWnd::FromWx(focus)) {
    if (const LRESULT code = control->SendMessage(WM_GETDLGCODE, static_cast<WPARAM>(key), 0))
      return code;
  }
  return NativeDialogCode(focus, key);
}

}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(const DialogTemplate* dialogTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_template(dialogTemplate) {}

CDialog::~CDialog() {
  if (m_menu) ui::ForgetDialogMenu(m_menu.get());
  if (m_wx) DestroyWindow();
}

bool CDialog::CreateWindow(bool modal) {
  if (m_wx) return false;
  const DialogTemplate* tmpl = m_template;
  if (!tmpl && m_nIDTemplate) tmpl = ui::GetResources().Dialog(m_nIDTemplate);
  CWnd* owner = m_pParentWnd ? m_pParentWnd : (modal ? AfxGetMainWnd() : nullptr);
  if (owner == this) owner = nullptr;
  // A dialog run with DoModal that has no owner is a program's main window.
  m_runsAsMainWindow = modal && !owner;
  wxWindow* parent = owner ? owner->GetWx() : nullptr;
  if (tmpl && (tmpl->style & WS_CHILD) && parent && !modal) {
    // A child dialog (an option page on a tab control) is a panel inside its parent.
    auto* panel = new wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxDefaultSize,
                              wxTAB_TRAVERSAL | wxBORDER_NONE);
    m_ownsWx = true;
    BindWindow(panel, true);
    BuildFromTemplate(*tmpl);
    CreateControls();
    return true;
  }
  const wxString caption = tmpl ? wxString::FromUTF8(tmpl->caption) : wxString();
  std::unique_ptr<CMenu> menu;
  if (tmpl && tmpl->menu) {
    menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(tmpl->menu)) menu.reset();
  }
  ui::KitDialog* dialog = nullptr;
  if (menu) {
    // The bar's height follows the dialog's font, known once the font is fitted (below).
    dialog = new ui::MenuBarDialog(parent, caption, FrameStyleOf(tmpl), 0);
  } else {
    dialog = new ui::KitDialog(parent, caption, FrameStyleOf(tmpl));
  }
  // A template too large for the screen at this font gets a smaller one before its controls are
  // built, so that dialog units, and with them the whole layout, shrink together.
  if (tmpl) ui::FitDialogFontToWorkArea(dialog, parent, wxSize(tmpl->cx, tmpl->cy));
  m_menuBar = nullptr;
  if (auto* withBar = dynamic_cast<ui::MenuBarDialog*>(dialog))
    withBar->SetBarHeight(ui::DialogMenuBar::HeightFor(dialog));
  // Enter and Escape are the dialog's own commands (IDOK / IDCANCEL), not wx's.
  dialog->SetEscapeId(wxID_NONE);
  dialog->SetAffirmativeId(wxID_NONE);
  m_ownsWx = true;
  BindWindow(dialog, true);
  if (menu) {
    if (m_menu) ui::ForgetDialogMenu(m_menu.get());
    m_menu = std::move(menu);
    ui::RegisterDialogMenu(m_menu.get());
    m_menuBar = new ui::DialogMenuBar(static_cast<ui::MenuBarDialog*>(dialog), this, m_menu.get());
  }
  if (tmpl) BuildFromTemplate(*tmpl);
  CreateControls();
  dialog->Bind(wxEVT_CHAR_HOOK, &CDialog::HandleCharHook, this);
  if (!modal && !owner) ui::detail::StandsOnItsOwn(dialog);
  return true;
}

void CDialog::BuildFromTemplate(const DialogTemplate& tmpl) {
  wxWindow* dialog = m_wx;
  const wxSize client = dialog->ConvertDialogToPixels(wxSize(tmpl.cx, tmpl.cy));
  dialog->SetClientSize(client);
  bool previousWasRadio = false;
  for (const DlgItem& item : tmpl.items) {
    const CRect pixels = MapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy));
    const bool isRadio = item.kind == DlgItemKind::RadioButton;
    const bool startsGroup = isRadio && (!previousWasRadio || (item.style & WS_GROUP));
    wxWindow* control = ui::CreateTemplateControl(dialog, item, pixels, startsGroup);
    previousWasRadio = isRadio;
    if (!control) continue;
    // Below a menu bar the controls' client area starts lower.
    if (m_menuBar) control->Move(control->GetPosition() + ui::ClientOriginOf(dialog));
    if (item.kind == DlgItemKind::Button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      m_defaultId = static_cast<UINT>(item.id);
      if (auto* button = dynamic_cast<wxButton*>(control)) button->SetDefault();
    }
  }
}

void CDialog::DrawMenuBar() {
  if (m_wx && m_menuBar) m_menuBar->Refresh();
}

bool CDialog::OpenMenuBarPopup(int position) {
  return m_wx && m_menuBar && m_menuBar->OpenPopup(position);
}

CRect CDialog::MenuBarTitleRect(int position) const {
  const wxRect title = m_wx && m_menuBar ? m_menuBar->TitleRect(position) : wxRect();
  if (title.IsEmpty()) return {};
  const wxPoint at = m_menuBar->ClientToScreen(title.GetPosition());
  return CRect(at.x, at.y, at.x + title.width, at.y + title.height);
}

CRect CDialog::MapDialogRect(const CRect& r) const {
  if (!m_wx) return r;
  const wxPoint a = m_wx->ConvertDialogToPixels(wxPoint(r.left, r.top));
  const wxPoint b = m_wx->ConvertDialogToPixels(wxPoint(r.right, r.bottom));
  return CRect(a.x, a.y, b.x, b.y);
}

bool CDialog::PreTranslateKey(wxKeyEvent&) {
  return false;
}

void CDialog::HandleCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const bool altLetter = event.GetModifiers() == wxMOD_ALT && key < 128 && std::isalpha(key);
  wxWindow* focus = wxWindow::FindFocus();
  // Alt and a letter shown underlined in the dialog act on its control from every control that
  // does not take every key itself, before the dialog's menu bar and before the menus of a main
  // window the dialog hands its keys to (PreTranslateKey) hear of the key: only a letter the
  // dialog does not show goes on. A greyed control's letter does nothing, as the control does. A
  // field whose check of its typing refuses letters (one that takes only digits) took the key
  // before the toolkit looked for the letter.
  const bool dialogLetter =
      altLetter && !(DialogCodeOf(focus, key) & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE));
  if (dialogLetter && ui::ShowsUnderlinedLetter(m_wx, static_cast<char>(key))) {
    ui::toolkit::ActivateMnemonic(m_wx, static_cast<char>(key));
    return;
  }
  if (PreTranslateKey(event)) return;
  if (m_wx && m_menuBar && ((key == WXK_F10 && !event.HasModifiers()) || altLetter)) {
    if (key == WXK_F10) {
      m_menuBar->CallAfter([bar = m_menuBar] { bar->OpenPopup(0, ui::BarMenuOpening::Keyboard); });
      return;
    }
    if (m_menuBar->OpenByLetter(key)) return;
  }
  // A letter the toolkit knows on a control whose label the kit does not read.
  if (dialogLetter && ui::toolkit::ActivateMnemonic(m_wx, static_cast<char>(key))) return;
  const bool enter = (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasModifiers();
  if (key != WXK_ESCAPE && !enter) {
    if ((key == WXK_LEFT || key == WXK_RIGHT || key == WXK_UP || key == WXK_DOWN) &&
        !event.HasModifiers()) {
      if (auto* radio = dynamic_cast<wxRadioButton*>(focus)) {
        MoveInRadioGroup(radio, key == WXK_RIGHT || key == WXK_DOWN);
        return;
      }
    }
    event.Skip();
    return;
  }
  // The focused control is asked first: a cell editor, a multi-line edit ... keep the key.
  const LRESULT code = DialogCodeOf(focus, key);
  if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) {
    event.Skip();
    return;
  }
  if (key == WXK_ESCAPE) {
    WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return;
  }
  // A focused push button is the one Enter presses, wherever it sits (on a page of the dialog
  // too): its parent hears of it as of a click.
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    wxCommandEvent click(wxEVT_BUTTON, focus->GetId());
    click.SetEventObject(focus);
    focus->ProcessWindowEvent(click);
    return;
  }
  // A disabled default button does nothing.
  if (wxWindow* button = m_wx->FindWindow(static_cast<int>(m_defaultId));
      button && button != m_wx && !button->IsEnabled())
    return;
  WindowProc(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_defaultId), BN_CLICKED), 0);
}

INT_PTR CDialog::DoModal() {
  if (!CreateWindow(true)) return -1;
  auto* dialog = static_cast<ui::KitDialog*>(m_wx);
  m_modalResult = IDCANCEL;
  const wxPoint unplaced = dialog->GetPosition();
  const BOOL focusDefault = OnInitDialog();
  if (!m_wx) return m_modalResult;  // ended inside OnInitDialog
  dialog = static_cast<ui::KitDialog*>(m_wx);
  if (focusDefault) {
    if (CWnd* first = GetNextDlgTabItem(nullptr)) first->SetFocus();
  }
  // A dialog its own code placed (a main window at its saved place) keeps its place; any other
  // is centred on its owner. Either way it stays on the work area.
  const bool placed = dialog->GetPosition() != unplaced;
  if (!placed) dialog->CentreOnParent();
  ui::KeepOnWorkArea(dialog);
  if (placed) ui::detail::PlaceAgainWhenMapped(dialog);
  int result = m_modalResult;
  // A tip of the control that opened the dialog would stay above it, and one would come back
  // under the resting pointer once the dialog is gone.
  const ui::toolkit::ModalTips tips;
  // The main window runs its loop shown like a modeless window: a modal run would take the input
  // of the program's other windows. A dialog with an owner blocks it (and the rest) as ever.
  if (!m_endedEarly) {
    const CWinApp* app = AfxGetApp();
    const bool activate = !app || app->m_nCmdShow != SW_SHOWNOACTIVATE;
    result = m_runsAsMainWindow ? dialog->RunAsMainWindow(activate) : dialog->ShowModal();
  }
  m_endedEarly = false;
  // The window goes now, as the framework's does when the modal loop ends.
  HandleWxDestroyed();
  delete dialog;
  return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  if (!CreateWindow(false)) return FALSE;
  OnInitDialog();
  const DialogTemplate* tmpl = m_template ? m_template : ui::GetResources().Dialog(m_nIDTemplate);
  if (m_wx && tmpl && (tmpl->style & WS_VISIBLE))
    m_wx->Show();
  else if (m_wx && tmpl && (tmpl->style & WS_CHILD))
    m_wx->Hide();
  return m_wx != nullptr;
}

BOOL CDialog::Create(const DialogTemplate* dialogTemplate, CWnd* pParentWnd) {
  m_template = dialogTemplate;
  return Create(static_cast<UINT>(0), pParentWnd);
}

void CDialog::EndDialog(int nResult) {
  m_modalResult = nResult;
  ui::detail::RememberNormalRect(dynamic_cast<wxTopLevelWindow*>(m_wx));
  auto* dialog = dynamic_cast<wxDialog*>(m_wx);
  if (!dialog) {
    if (m_wx) m_wx->Hide();
    return;
  }
  if (dialog->IsModal())
    dialog->EndModal(nResult);
  else if (!dialog->IsShown())
    m_endedEarly = true;  // before the modal loop started
  else
    dialog->Hide();
}

bool CDialog::IsModal() const {
  auto* dialog = dynamic_cast<wxDialog*>(m_wx);
  return dialog && dialog->IsModal();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    OnOK();
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

// The close box is the Cancel command, as in the framework.
void CDialog::OnClose() {
  WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) control->SetFocus();
}

void CDialog::SetDefID(UINT id) {
  m_defaultId = id;
  if (!m_wx) return;
  if (auto* button = dynamic_cast<wxButton*>(m_wx->FindWindow(static_cast<int>(id))))
    button->SetDefault();
}
