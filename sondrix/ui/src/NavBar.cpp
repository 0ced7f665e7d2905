/*
 * Shows the cursor and the selection of the active view as times in three fields, and moves them
 * when a person types new times. Values to show come through SetPosition and SetSelection to
 * WriteField; typed text goes from Enter or a loss of focus through AcceptField to the main frame.
 * Both sides share m_texts, the last text shown or accepted in each field, which tells typed text
 * from shown text. With m_bShowLength set, the third field holds the selection's length in place
 * of its end, both when written and when read.
 */
#include "sondrix/NavBar.h"

#include "sondrix/BarIcons.h"
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "ui/app.h"
#include "ui/ddx.h"
#include "ui/resources.h"

#include <wx/window.h>

#include <mutex>

namespace sondrix {

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kShowLengthEntry = "NavShowLength";
using Field = CNavFieldTexts::Field;

}  // namespace

void RegisterNavBarTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    DialogTemplate t;
    t.caption = "Navigation";
    // Each box holds the longest time an hour of audio gives ("0:59:59.999977") with the entry's
    // own margins.
    t.cx = 226;
    t.cy = 14;
    t.style = WS_CHILD;
    auto item = [&t](DlgItemKind kind, int id, int x, int cx, DWORD style) {
      DlgItem i;
      i.kind = kind;
      i.id = id;
      i.x = x;
      i.y = 1;
      i.cx = cx;
      i.cy = 12;
      i.style = style;
      t.items.push_back(i);
    };
    // Fields and gaps make up the width: 2 + 68 + 2 = 72 for the second field, and the button ends
    // at 212 + 12 = 224, 2 short of 226.
    item(DlgItemKind::Edit, CNavBar::IDC_NAV_POSITION, 2, 68, ES_AUTOHSCROLL);
    item(DlgItemKind::Edit, CNavBar::IDC_NAV_START, 72, 68, ES_AUTOHSCROLL);
    item(DlgItemKind::Edit, CNavBar::IDC_NAV_END, 142, 68, ES_AUTOHSCROLL);
    item(DlgItemKind::Button, CNavBar::IDC_NAV_LENGTH, 212, 12, BS_OWNERDRAW);
    ui::Resources& r = ui::GetResources();
    r.AddDialog(IDD_NAVBAR, t);
    r.AddString(CNavBar::IDC_NAV_POSITION, "Current Position\nCurrent Position");
    r.AddString(CNavBar::IDC_NAV_START, "Selection Start\nSelection Start");
    r.AddString(CNavBar::IDC_NAV_END, "Selection End\nSelection End");
    r.AddString(CNavBar::IDC_NAV_LENGTH, "Show selection length instead of end\nShow Length");
  });
}

CNavBar::CNavBar() {
  if (CWinApp* app = AfxGetApp())
    m_bShowLength = app->GetProfileInt(kSection, kShowLengthEntry, 0) != 0;
  MapCommand(IDC_NAV_LENGTH, &CNavBar::ToggleShowLength);
  // The second press of a quick pair arrives as a double click; without this entry the button
  // would miss it.
  MapNotifyCode(IDC_NAV_LENGTH, BN_DOUBLECLICKED, &CNavBar::ToggleShowLength);
}

CNavBar::~CNavBar() {
  if (CWinApp* app = AfxGetApp())
    app->WriteProfileInt(kSection, kShowLengthEntry, m_bShowLength ? 1 : 0);
}

void CNavBar::DoDataExchange(CDataExchange* pDX) {
  CDialogBarEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NAV_LENGTH, m_LengthBtn);
  DDX_Control(pDX, IDC_NAV_END, m_EndEdit);
  DDX_Control(pDX, IDC_NAV_START, m_StartEdit);
  DDX_Control(pDX, IDC_NAV_POSITION, m_PosEdit);
}

BOOL CNavBar::OnInitDialog() {
  CDialogBarEx::OnInitDialog();
  m_pMainFrame = CMainFrame::Get();
  Update(nullptr);
  static const CCtrlResize::CTRL_LIST anchors[] = {{IDC_NAV_POSITION, CCtrlResize::BIND_LEFT},
                                                   {IDC_NAV_START, CCtrlResize::BIND_LEFT},
                                                   {IDC_NAV_END, CCtrlResize::BIND_LEFT},
                                                   {IDC_NAV_LENGTH, CCtrlResize::BIND_LEFT},
                                                   {0, 0}};
  m_Resize.AddControlList(this, anchors);
  RegisterBarIcons();
  m_LengthBtn.SetIcons(IDI_BAR_LENGTH, IDI_BAR_LENGTH);
  m_LengthBtn.SetToggle(true);
  m_LengthBtn.SetCheck(m_bShowLength ? BST_CHECKED : BST_UNCHECKED);
  // Leaving a field accepts what was typed there.
  const struct {
    CEdit* edit;
    Field field;
  } fields[] = {{&m_PosEdit, CNavFieldTexts::POSITION},
                {&m_StartEdit, CNavFieldTexts::START},
                {&m_EndEdit, CNavFieldTexts::END}};
  for (const auto& f : fields) {
    // Copied for the handler, which outlives the local array.
    const Field field = f.field;
    f.edit->GetWx()->Bind(wxEVT_KILL_FOCUS, [this, field](wxFocusEvent& event) {
      event.Skip();
      AcceptField(field);
    });
  }
  return FALSE;
}

bool CNavBar::PreTranslateKey(const DlgKey& key) {
  // Plain Enter accepts the field that has the focus; the key then goes on to the base class all
  // the same.
  if (key.message == WM_KEYDOWN && key.vk == 0x0D && key.modifiers == 0) {
    CWnd* focus = CWnd::GetFocus();
    for (const Field field : {CNavFieldTexts::POSITION, CNavFieldTexts::START, CNavFieldTexts::END})
      if (focus == &EditOf(field)) AcceptField(field);
  }
  return CDialogBarEx::PreTranslateKey(key);
}

CEdit& CNavBar::EditOf(Field field) {
  return field == CNavFieldTexts::POSITION ? m_PosEdit
         : field == CNavFieldTexts::START  ? m_StartEdit
                                           : m_EndEdit;
}

// Gives 0 when no document is active, which the time functions then receive as the rate.
double CNavBar::SampleRate() const {
  CSondrixView* view = m_pMainFrame ? m_pMainFrame->GetActiveSondrixView() : nullptr;
  CSondrixDoc* doc = view ? view->GetDocument() : nullptr;
  return doc ? doc->m_Wave.GetSampleRate() : 0;
}

bool CNavBar::TimeInFrames() const {
  return m_pMainFrame && m_pMainFrame->GetOptions().TimeInFrames;
}

std::string CNavBar::FormatNavTime(double frames) const {
  return sondrix::FormatNavTime(frames, TimeInFrames(), SampleRate());
}

bool CNavBar::ParseTime(const std::string& text, double& frames) const {
  return sondrix::ParseTime(text, TimeInFrames(), SampleRate(), frames);
}

void CNavBar::WriteField(Field field, double frames) {
  CEdit& edit = EditOf(field);
  if (!edit.GetWx()) return;
  const std::string text = FormatNavTime(frames);
  // A text that Take reports as unchanged is not written again.
  if (m_texts.Take(field, text)) edit.SetWindowText(text);
  // Selecting all lets typing replace the time, but the position is left out during playback,
  // where each new time would select it again.
  const bool playing = m_pMainFrame && m_pMainFrame->IsPlaying();
  if (CWnd::GetFocus() == &edit && !(field == CNavFieldTexts::POSITION && playing))
    edit.SetSel(0, -1);
}

void CNavBar::SetPosition(double frames) {
  WriteField(CNavFieldTexts::POSITION, frames);
}

void CNavBar::SetSelection(double start, double end) {
  WriteField(CNavFieldTexts::START, start);
  // With the length shown, a selection from 1000 to 5000 writes 4000.
  WriteField(CNavFieldTexts::END, m_bShowLength ? end - start : end);
}

void CNavBar::Update(CSondrixView* view) {
  if (!m_PosEdit.GetWx()) return;
  for (CWnd* control :
       std::initializer_list<CWnd*>{&m_PosEdit, &m_StartEdit, &m_EndEdit, &m_LengthBtn})
    control->EnableWindow(view != nullptr);
  if (!view) {
    // Cleared with the fields, so that the next view's times count as new even where they equal
    // the old ones.
    m_texts.Clear();
    for (CEdit* edit : {&m_PosEdit, &m_StartEdit, &m_EndEdit}) edit->SetWindowText({});
    return;
  }
  const CWaveViewModel& model = view->GetModel();
  SetPosition(model.GetCursor());
  SetSelection(model.GetSelStart(), model.GetSelEnd());
}

void CNavBar::UpdateFromActiveView() {
  // Without an active view the fields keep their contents, where Update(nullptr) would empty them.
  if (m_pMainFrame && m_pMainFrame->GetActiveSondrixView())
    Update(m_pMainFrame->GetActiveSondrixView());
}

void CNavBar::AcceptField(Field field) {
  CEdit& edit = EditOf(field);
  if (!edit.GetWx() || !m_pMainFrame) return;
  const std::string text = edit.GetWindowText();
  double value = 0;
  // Passing through a field without typing moves nothing, and text that is no time stays in the
  // field without effect.
  if (text == m_texts.Get(field) || !ParseTime(text, value)) return;
  // Kept before the move, so that the loss of focus after Enter does not accept the same text
  // twice.
  m_texts.Take(field, text);
  CSondrixView* view = m_pMainFrame->GetActiveSondrixView();
  if (field == CNavFieldTexts::POSITION) {
    // A position typed during playback is not applied.
    if (!m_pMainFrame->IsPlaying()) m_pMainFrame->SetNow(value);
    return;
  }
  if (!view) return;
  const NavSelection current{view->GetModel().GetSelStart(), view->GetModel().GetSelEnd()};
  // The flag goes along because a value typed in the third field is a length while the length is
  // shown.
  const NavSelection next = field == CNavFieldTexts::START
                                ? AcceptNavStart(value, current, m_bShowLength)
                                : AcceptNavEnd(value, current, m_bShowLength);
  m_pMainFrame->SetSelection(next.start, next.end);
}

void CNavBar::ToggleShowLength() {
  m_bShowLength = !m_bShowLength;
  m_LengthBtn.SetCheck(m_bShowLength ? BST_CHECKED : BST_UNCHECKED);
  // SetSelection writes the third field anew, since its number now has another meaning.
  if (CSondrixView* view = m_pMainFrame ? m_pMainFrame->GetActiveSondrixView() : nullptr)
    SetSelection(view->GetModel().GetSelStart(), view->GetModel().GetSelEnd());
}

}  // namespace sondrix
