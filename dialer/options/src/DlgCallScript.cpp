/*
 * Edits the call script, an RTF file, in a rich text editor with a toolbar built and drawn in
 * code. Toolbar clicks are turned into WM_COMMAND messages and so reach the handlers mapped in the
 * constructor. m_values holds the path, the "show" choice and whether the file was loaded or saved
 * successfully, while the text itself lives only in the editor. BeforeStore writes the script
 * before the options are stored, so a path chosen at that moment still gets into the settings.
 */
#include "dialer/options/DlgCallScript.h"

#include <wx/dcmemory.h>
#include <wx/toolbar.h>

#include <filesystem>

#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/options_resources.h"
#include "page_controls.h"
#include "platform/folders.h"
#include "ui/common_dialogs.h"
#include "ui/msgbox.h"

namespace dialer {

using namespace foundation;

// Shared by all instances of the page, so the folder last opened from is remembered until the
// program ends.
std::string CDlgCallScript::s_openFolder;

namespace {

constexpr const char* kScriptFilter = "RTF-Files (*.rtf)|*.rtf|All files (*.*)|*.*||";

// One toolbar entry; a separator has no tip, so code must test id before using it.
struct Tool {
  int id;  // 0: a separator
  const char* tip;
};

// The toolbar's commands in their order.
constexpr Tool kTools[] = {
    {ID_SCRIPT_BOLD, "Bold"},
    {ID_SCRIPT_ITALIC, "Italic"},
    {ID_SCRIPT_UNDERLINE, "Underline"},
    {0, nullptr},
    {ID_SCRIPT_FONT, "Font"},
    {ID_SCRIPT_COLOUR, "Text colour"},
    {0, nullptr},
    {ID_SCRIPT_BULLETS, "Bullets"},
    {ID_SCRIPT_LEFT, "Align left"},
    {ID_SCRIPT_CENTER, "Center"},
    {ID_SCRIPT_RIGHT, "Align right"},
    {ID_SCRIPT_JUSTIFY, "Justify"},
    {0, nullptr},
    {ID_SCRIPT_OPEN, "Open a call script file"},
    {ID_SCRIPT_SAVE, "Save the call script as a file"},
};

// The toolbar's 16 x 15 pictures, drawn here.
wxBitmap ToolPicture(int id) {
  // All pictures start as a light grey field; an id without a case below keeps just that.
  wxBitmap bitmap(16, 15, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
  dc.Clear();
  const wxColour ink(30, 30, 30);
  dc.SetPen(wxPen(ink));
  dc.SetBrush(wxBrush(ink));
  // Centres a letter by its measured size: an extent of 8 x 13 is drawn at x 4, y 1.
  const auto letter = [&](const wxString& text, wxFontInfo info, const wxColour& colour) {
    dc.SetFont(wxFont(info));
    dc.SetTextForeground(colour);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (16 - extent.x) / 2, (15 - extent.y) / 2);
  };
  const auto lines = [&](int alignment) {  // 0 left, 1 centre, 2 right, 3 justify
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
      const int w = alignment == 3 ? 12 : widths[i];
      const int x = alignment == 0 || alignment == 3 ? 2 : alignment == 1 ? (16 - w) / 2 : 14 - w;
      dc.DrawLine(x, 2 + i * 3, x + w, 2 + i * 3);
    }
  };
  switch (id) {
    case ID_SCRIPT_BOLD: letter("B", wxFontInfo(9).Bold(), ink); break;
    case ID_SCRIPT_ITALIC: letter("I", wxFontInfo(9).Italic().FaceName("Serif"), ink); break;
    case ID_SCRIPT_UNDERLINE: letter("U", wxFontInfo(9).Underlined(), ink); break;
    case ID_SCRIPT_FONT: letter("F", wxFontInfo(9).FaceName("Serif"), ink); break;
    case ID_SCRIPT_COLOUR:
      letter("A", wxFontInfo(8).Bold(), ink);
      dc.SetPen(wxPen(wxColour(220, 0, 0), 2));
      dc.DrawLine(2, 13, 14, 13);
      break;
    case ID_SCRIPT_BULLETS:
      for (int i = 0; i < 3; ++i) {
        dc.DrawRectangle(2, 2 + i * 4, 2, 2);
        dc.DrawLine(6, 3 + i * 4, 14, 3 + i * 4);
      }
      break;
    case ID_SCRIPT_LEFT: lines(0); break;
    case ID_SCRIPT_CENTER: lines(1); break;
    case ID_SCRIPT_RIGHT: lines(2); break;
    case ID_SCRIPT_JUSTIFY: lines(3); break;
    case ID_SCRIPT_OPEN:
      dc.SetBrush(wxBrush(wxColour(230, 190, 80)));
      dc.SetPen(wxPen(wxColour(150, 110, 20)));
      dc.DrawRectangle(1, 4, 14, 9);
      dc.DrawRectangle(1, 2, 6, 3);
      break;
    case ID_SCRIPT_SAVE:
      dc.SetBrush(wxBrush(wxColour(50, 90, 170)));
      dc.SetPen(wxPen(wxColour(20, 40, 100)));
      dc.DrawRectangle(1, 1, 14, 13);
      dc.SetBrush(*wxWHITE_BRUSH);
      dc.DrawRectangle(4, 1, 8, 5);
      break;
    default: break;
  }
  // The bitmap has to be released from the drawing context before it is used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

}  // namespace

CDlgCallScript::CDlgCallScript(CWnd* parent) : COptionsPage(IDD_CALL_SCRIPT_PAGE, parent) {
  RegisterOptionsResources();
  MapCommand(IDC_SCRIPT_SHOW, &CDlgCallScript::OnShowScript);
  MapCommand(ID_SCRIPT_BOLD, &CDlgCallScript::OnBold);
  MapCommand(ID_SCRIPT_ITALIC, &CDlgCallScript::OnItalic);
  MapCommand(ID_SCRIPT_UNDERLINE, &CDlgCallScript::OnUnderline);
  MapCommand(ID_SCRIPT_FONT, &CDlgCallScript::OnFont);
  MapCommand(ID_SCRIPT_COLOUR, &CDlgCallScript::OnColour);
  MapCommand(ID_SCRIPT_BULLETS, &CDlgCallScript::OnBullets);
  MapCommand(ID_SCRIPT_LEFT, &CDlgCallScript::OnAlignLeft);
  MapCommand(ID_SCRIPT_CENTER, &CDlgCallScript::OnAlignCenter);
  MapCommand(ID_SCRIPT_RIGHT, &CDlgCallScript::OnAlignRight);
  MapCommand(ID_SCRIPT_JUSTIFY, &CDlgCallScript::OnAlignJustify);
  MapCommand(ID_SCRIPT_OPEN, &CDlgCallScript::OnOpen);
  MapCommand(ID_SCRIPT_SAVE, &CDlgCallScript::OnSave);
}

BOOL CDlgCallScript::OnInitDialog() {
  CreateToolBar();
  // The editor must be attached to its control before a file can be loaded into it or its window
  // disabled.
  m_editor.SubclassDlgItem(IDC_SCRIPT_EDITOR, this);
  m_values.Load(*GetSettings());
  // With no path nothing is loaded; otherwise scriptLoaded records whether the editor really holds
  // that file.
  if (!m_values.scriptPath.empty())
    m_values.scriptLoaded = m_editor.LoadRtfFile(m_values.scriptPath);
  if (!m_values.showScript) m_editor.EnableWindow(FALSE);
  const BOOL result = COptionsPage::OnInitDialog();
  SetDlgItemText(IDC_SCRIPT_PLACEHOLDERS, CallScriptModel::kPlaceholders);
  return result;
}

void CDlgCallScript::CreateToolBar() {
  CWnd* place = GetDlgItem(IDC_SCRIPT_TOOLBAR_PLACE);
  // Without the placeholder or a wx window the page simply opens without a toolbar.
  if (!place || !GetWx()) return;
  m_toolbar = new wxToolBar(GetWx(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
  m_toolbar->SetToolBitmapSize(wxSize(16, 15));
  for (const Tool& tool : kTools) {
    if (tool.id == 0)
      m_toolbar->AddSeparator();
    else
      m_toolbar->AddTool(tool.id, tool.tip, ToolPicture(tool.id), tool.tip);
  }
  m_toolbar->Realize();
  // Passes the tool's id in the low word with notification code 0, as a button click would, so
  // MapCommand serves both tools and buttons.
  m_toolbar->Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(event.GetId()), 0), 0);
  });
  // The bar takes the place of the hidden static, grown to the bar's size plus a margin.
  CRect rect;
  place->GetWindowRect(&rect);
  ScreenToClient(&rect);
  const wxSize size = m_toolbar->GetBestSize();
  // The margin is 4 in each direction: a 300 x 24 bar placed at 10, 5 makes the static reach to
  // 314, 33.
  rect.right = rect.left + size.x + 4;
  rect.bottom = rect.top + size.y + 4;
  place->MoveWindow(rect);
  m_toolbar->SetSize(rect.left, rect.top, size.x, size.y);
  place->ShowWindow(SW_HIDE);
  m_toolbar->Show();
}

// The script text takes no part in the exchange; it is written only by SaveScriptAs and
// BeforeStore.
void CDlgCallScript::DoDataExchange(CDataExchange* pDX) {
  COptionsPage::DoDataExchange(pDX);
  ExchangeCheckBox(pDX, IDC_SCRIPT_SHOW, m_values.showScript);
}

void CDlgCallScript::OnShowScript() {
  if (!UpdateData(TRUE)) return;
  m_editor.EnableWindow(m_values.showScript);
}

// Starts the font dialog from the selection's present format and applies the result to the
// selection. Cancelling changes nothing.
void CDlgCallScript::OnFont() {
  std::string face = m_editor.GetFontName();
  // The name is cut to the editor's limit before it goes into the font description.
  if (face.size() > controls::CRichEditCtrlGS::kMaxFaceName)
    face.resize(controls::CRichEditCtrlGS::kMaxFaceName);
  const int size = m_editor.GetFontSize();
  // When the editor gives no positive size, the dialog starts at 10 points.
  wxFontInfo info(size > 0 ? size : 10);
  if (!face.empty()) info.FaceName(wxString::FromUTF8(face));
  // A mixed bold or italic selection starts the dialog on the regular style.
  info.Bold(m_editor.IsBold() == 1).Italic(m_editor.IsItalic() == 1);
  info.Underlined(m_editor.IsUnderline() == 1).Strikethrough(m_editor.IsStrikeout() == 1);
  CFontDialog dialog(wxFont(info), this);
  if (dialog.DoModal() != IDOK) return;
  const wxFont chosen = dialog.GetFont();
  // Holds back painting so the separate format changes appear at once. No return may be added
  // before it is switched on again below.
  m_editor.SetRedraw(false);
  m_editor.SetFontName(dialog.GetFaceName());
  // The dialog gives tenths of a point, rounded here to whole points: 105 becomes 110 / 10 = 11,
  // and 104 becomes 10.
  m_editor.SetFontSize((dialog.GetSize() + 5) / 10);
  m_editor.SetTextColour(dialog.GetColor());
  // Only switched on: an attribute cleared in the dialog stays as the selection had it.
  m_editor.SwitchOnEffects(dialog.IsBold() != FALSE, dialog.IsItalic() != FALSE,
                           chosen.IsOk() && chosen.GetUnderlined(),
                           chosen.IsOk() && chosen.GetStrikethrough());
  m_editor.SetRedraw(true);
}

void CDlgCallScript::OnColour() {
  // The dialog starts at black, whatever colour the selection has.
  CColorDialog dialog(RGB(0, 0, 0), 0, this);
  if (dialog.DoModal() == IDOK) m_editor.SetTextColour(dialog.GetColor());
}

void CDlgCallScript::OnOpen() {
  // OFN_NOCHANGEDIR keeps browsing from moving the program's current folder, on which relative
  // paths depend.
  CFileDialog dialog(TRUE, ".rtf", "*.rtf", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                     kScriptFilter, this);
  // With an error code, current_path gives an empty path on failure instead of throwing.
  std::error_code error;
  dialog.m_ofn.lpstrInitialDir =
      s_openFolder.empty() ? std::filesystem::current_path(error).string() : s_openFolder;
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName();
  s_openFolder = std::filesystem::path(path).parent_path().string();
  // The path is taken over even if loading fails; scriptLoaded then tells that the editor does not
  // hold that file.
  m_values.scriptPath = path;
  m_values.scriptLoaded = m_editor.LoadRtfFile(path);
}

// Asks for a file name and writes the script there. True only when the file was written; a failed
// exchange, a cancelled dialog, an empty path or a declined overwrite gives false and leaves
// m_values.scriptPath alone.
bool CDlgCallScript::SaveScriptAs() {
  if (!UpdateData(TRUE)) return false;
  CFileDialog dialog(FALSE, "rtf", "callscript.rtf", OFN_HIDEREADONLY, kScriptFilter, this);
  dialog.m_ofn.lpstrInitialDir = platform::GetUserDataFolder();
  if (dialog.DoModal() != IDOK) return false;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return false;
  std::error_code error;
  // Only "Yes" overwrites; "No" and "Cancel" both give up the save.
  if (std::filesystem::exists(path, error) && MessageBox(CallScriptModel::kOverwriteQuestion, {},
                                                         MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
    return false;
  m_values.scriptPath = path;
  m_values.scriptLoaded = m_editor.SaveRtfFile(path);
  // Clearing the flag only after a successful write keeps unsaved changes marked as such.
  if (m_values.scriptLoaded) m_editor.SetModified(false);
  return m_values.scriptLoaded;
}

// Saves to the known path first, and only if the model permits it for the editor's modified state.
// A failed write leaves the editor marked as modified.
void CDlgCallScript::BeforeStore() {
  if (m_values.MayWriteScript(m_editor.IsModified()) && m_editor.SaveRtfFile(m_values.scriptPath))
    m_editor.SetModified(false);
  // Tested after the write above. The result of SaveScriptAs is not used, so cancelling it does
  // not stop the options from being stored.
  if (m_values.NeedsScriptFile()) {
    MessageBox(CallScriptModel::kSaveRequest, kDialerBoxCaption, MB_OK | MB_ICONWARNING);
    SaveScriptAs();
  }
}

}  // namespace dialer
