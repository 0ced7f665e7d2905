// CDialog: modal and modeless dialogs built from a dialog template (or from controls created in
// code), with the OnInitDialog / OnOK / OnCancel life cycle and data exchange.
#pragma once

#include "ui/dialog_template.h"
#include "ui/wnd.h"

#include <functional>
#include <memory>

using INT_PTR = std::intptr_t;

class wxDialog;
class CMenu;
namespace ui {
class DialogMenuBar;
}

class CDialog : public CWnd {
 public:
  // The template is looked up in the program's resources when the window is created.
  explicit CDialog(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
  CDialog(const DialogTemplate* dialogTemplate, CWnd* pParentWnd);
  ~CDialog() override;

  // Creates the window, runs OnInitDialog, shows it modally and answers the id EndDialog got
  // (IDOK, IDCANCEL or a button's id); -1 when the window could not be created. A dialog with an
  // owner (given, else the program's main window) blocks the program's windows while it runs
  // (but a modeless window without an owner, unless the dialog is that window's) and stands above
  // every one of them; one without is a program's main window and leaves the program's other
  // windows their input.
  virtual INT_PTR DoModal();
  // Creates the window modeless (shown when its template style has WS_VISIBLE). Made without an
  // owner, it keeps its input beside a modal dialog that is not its own.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(const DialogTemplate* dialogTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);
  bool IsModal() const;

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;

  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  UINT GetTemplateId() const { return m_nIDTemplate; }
  CWnd* GetOwnerWindow() const { return m_pParentWnd; }
  // The menu of the dialog's menu bar (its template's menu), null without one. Changes to it show
  // after DrawMenuBar.
  CMenu* GetMenu() const { return m_menu.get(); }
  void DrawMenuBar();
  // Shows the menu bar's popup at the position (0 first) as a click on its title does, and runs
  // the chosen command; false without a bar or a popup there.
  bool OpenMenuBarPopup(int position);
  // The menu bar's title at the position on the screen (empty without one there), for tests
  // that click it.
  CRect MenuBarTitleRect(int position) const;

  // Dialog units to pixels for this dialog's font.
  CRect MapDialogRect(const CRect& rect) const;
  void MapDialogRect(CRect* rect) const {
    if (rect) *rect = MapDialogRect(*rect);
  }

 protected:
  // Adds controls in code after the template's, before OnInitDialog.
  virtual void CreateControls() {}
  // Sees every key pressed in a top-level dialog before the dialog's own keys (Enter, Escape,
  // arrows in radio groups) and the focused control; true when it took the key.
  virtual bool PreTranslateKey(class wxKeyEvent& event);
  // The item the Enter key presses (IDOK unless SetDefID changed it).
  UINT m_defaultId = IDOK;

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

 private:
  bool CreateWindow(bool modal);
  void BuildFromTemplate(const DialogTemplate& tmpl);
  void HandleCharHook(class wxKeyEvent& event);
  const DialogTemplate* m_template = nullptr;
  std::unique_ptr<CMenu> m_menu;
  ui::DialogMenuBar* m_menuBar = nullptr;  // a child of the window
  int m_modalResult = IDCANCEL;
  bool m_endedEarly = false;
  bool m_runsAsMainWindow = false;
};

namespace ui {
// Runs `call` once no modal dialog of the program is open: at once when none is, else from the
// event loop once the last has ended. For work that would change what an open dialog works on
// (a document opened by a window a modal dialog leaves its input).
void AfterModalDialogs(std::function<void()> call);
// Builds one template item into a wx control under the parent (positions in pixels already).
wxWindow* CreateTemplateControl(wxWindow* parent, const DlgItem& item, const CRect& pixels,
                                bool startsRadioGroup);
}  // namespace ui
