// CDlgCallScript: the "Call Script" page: the script shown to the operator when a call connects,
// written in a rich-text editor with a formatting toolbar, opened from and saved to an RTF file,
// and whether it is shown at all. The options' OK writes the script back into its file, but only
// when the editor holds that file's content or the user changed it.
#pragma once

#include <string>

#include "dialer/controls/RichEditCtrlGS.h"
#include "dialer/options/OptionsPage.h"
#include "dialer/options/call_script_model.h"

class wxToolBar;

namespace dialer {

class CDlgCallScript : public COptionsPage {
 public:
  explicit CDlgCallScript(CWnd* parent = nullptr);
  OptionsPageModel* Model() override { return &m_values; }
  const CallScriptModel& Values() const { return m_values; }
  controls::CRichEditCtrlGS& Editor() { return m_editor; }
  wxToolBar* ToolBar() const { return m_toolbar; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Writes the script file and, when the script is shown without a file, asks for one.
  void BeforeStore() override;

 private:
  void CreateToolBar();
  void OnShowScript();
  void OnBold() { m_editor.ToggleBold(); }
  void OnItalic() { m_editor.ToggleItalic(); }
  void OnUnderline() { m_editor.ToggleUnderline(); }
  void OnFont();
  void OnColour();
  void OnBullets() { m_editor.ToggleBullets(); }
  void OnAlignLeft() { m_editor.AlignLeft(); }
  void OnAlignCenter() { m_editor.AlignCenter(); }
  void OnAlignRight() { m_editor.AlignRight(); }
  void OnAlignJustify() { m_editor.AlignJustify(); }
  void OnOpen();
  void OnSave() { SaveScriptAs(); }
  // The save command: a file chosen in the save dialog, with a question before an existing one
  // is replaced. False when nothing was saved.
  bool SaveScriptAs();

  CallScriptModel m_values;
  controls::CRichEditCtrlGS m_editor;
  wxToolBar* m_toolbar = nullptr;
  // The folder of the last script opened with "Open", shared by every page of the process.
  static std::string s_openFolder;
};

}  // namespace dialer
