#include "sondrix/DialogBarEx.h"

#include "sondrix/AppHelpers.h"
#include "sondrix/MainFrame.h"
#include "sondrix/WindowMessages.h"
#include "ui/frame.h"
#include "ui/resources.h"

#include <wx/aui/aui.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>
#include <exception>

namespace sondrix {

namespace {

constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD kDefaultBarStyle = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP |
                                   CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC;
constexpr size_t kMaxTipLength = 79;

}  // namespace

CSize CDialogBarSizing::CalcDynamicLayout(int length, DWORD mode, int& mruWidth) {
  gripperOffset = CPoint(0, 0);
  if (mode & (LM_STRETCH | LM_MRUWIDTH)) {
    // The floating width the user chose last time is taken once, when the bar first floats.
    if (mruWidth != kNoMruWidth && !mruWidthTaken) {
      size.cx = mruWidth;
      mruWidthTaken = true;
    }
    return size;
  }
  if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
    gripperOffset = (mode & LM_HORZDOCK) ? CPoint(6, 0) : CPoint(0, 6);
    return CSize(size.cx + gripperOffset.x, size.cy + gripperOffset.y);
  }
  // Floating and being resized: only the allowed directions change, never below the template.
  if (mode & LM_LENGTHY) {
    if (resizeDirections & RESIZE_VERT) size.cy = std::max(length, minSize.cy);
  } else if (resizeDirections & RESIZE_HORZ) {
    size.cx = std::max(length, minSize.cx);
  }
  mruWidth = size.cx;
  return size;
}

CSize CDialogBarSizing::FloatingSize(CSize wanted, int& mruWidth) {
  CalcDynamicLayout(wanted.cx, 0, mruWidth);
  return CalcDynamicLayout(wanted.cy, LM_LENGTHY, mruWidth);
}

std::string ToolTipFromPrompt(const std::string& prompt) {
  const size_t newline = prompt.find('\n');
  if (newline == std::string::npos) return {};
  return prompt.substr(newline + 1, kMaxTipLength);
}

CDialogBarEx::CDialogBarEx(UINT accelId) : m_accel(LoadAccelerators(accelId)) {}

CDialogBarEx::~CDialogBarEx() {
  if (m_wx && m_frame && m_frame->GetWx()) m_frame->GetAuiManager().DetachPane(m_wx);
}

BOOL CDialogBarEx::Create(CFrameWnd* frame, UINT templateId, DWORD style, DWORD dockSides,
                          UINT barId, const std::string& leftOf) {
  if (!frame || !frame->GetWx() || m_wx) return FALSE;
  const DialogTemplate* tmpl = ui::GetResources().Dialog(templateId);
  if (!tmpl || !(tmpl->style & WS_CHILD)) return FALSE;
  const DWORD barStyle = style ? style : kDefaultBarStyle;
  m_frame = frame;
  m_barId = barId;
  m_barName = tmpl->caption;
  if (!CDialog::Create(templateId, frame)) return FALSE;
  m_wx->Bind(wxEVT_CHAR_HOOK, &CDialogBarEx::OnKey, this);
  if (barStyle & CBRS_TOOLTIPS) {
    for (wxWindow* child : m_wx->GetChildren()) {
      const int id = child->GetId();
      if (id <= 0) continue;
      const std::string tip = ToolTipFromPrompt(ui::GetResources().String(static_cast<UINT>(id)));
      if (!tip.empty()) child->SetToolTip(wxString::FromUTF8(tip));
    }
  }

  wxAuiPaneInfo pane;
  pane.Name(wxString::FromUTF8(m_barName))
      .Caption(wxString::FromUTF8(m_barName))
      .ToolbarPane()
      .Gripper((barStyle & CBRS_GRIPPER) != 0)
      .TopDockable((dockSides & CBRS_ALIGN_TOP) != 0)
      .BottomDockable((dockSides & CBRS_ALIGN_BOTTOM) != 0)
      .LeftDockable((dockSides & CBRS_ALIGN_LEFT) != 0)
      .RightDockable((dockSides & CBRS_ALIGN_RIGHT) != 0)
      .MinSize(m_Sizing.minSize.cx, m_Sizing.minSize.cy)
      .BestSize(m_Sizing.size.cx, m_Sizing.size.cy)
      .Show((barStyle & WS_VISIBLE) != 0);
  if (!frame->GetAuiManager().AddPane(m_wx, pane)) return FALSE;
  CWinAppEx::DockControlBarLeftOf(frame, m_barName, leftOf);
  return TRUE;
}

BOOL CDialogBarEx::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template's size is the smallest the bar gets and the size it starts with.
  const wxSize client = m_wx->GetClientSize();
  m_Sizing.minSize = CSize(client.x, client.y);
  m_Sizing.size = m_Sizing.minSize;
  m_wx->SetMinSize(client);
  m_Resize.AddControlList(this, nullptr);
  return TRUE;
}

CSize CDialogBarEx::CalcDynamicLayout(int length, DWORD mode) {
  return m_Sizing.CalcDynamicLayout(length, mode, m_mruWidth);
}

bool CDialogBarEx::IsFloating() const {
  wxWindow* parent = m_wx ? m_wx->GetParent() : nullptr;
  return parent && m_frame && parent != m_frame->GetWx() && parent->IsTopLevel();
}

void CDialogBarEx::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (!m_wx) return;
  const int floating = IsFloating() ? 1 : 0;
  if (floating) {
    // A floating bar keeps the sizes its directions allow, never below the template.
    int mru = m_mruWidth;
    const CSize kept = m_Sizing.FloatingSize(CSize(cx, cy), mru);
    m_mruWidth = mru;
    wxWindow* mini = m_wx->GetParent();
    mini->SetMinClientSize(wxSize(m_Sizing.minSize.cx, m_Sizing.minSize.cy));
    if (!(m_Sizing.resizeDirections & CDialogBarSizing::RESIZE_VERT))
      mini->SetMaxClientSize(wxSize(-1, m_Sizing.minSize.cy));
    if (kept != CSize(cx, cy)) mini->SetClientSize(kept.cx, kept.cy);
  }
  if (IsWindowVisible()) {
    // The docking manager draws the gripper outside the bar, so the controls need no offset.
    m_Resize.SetOriginOffset(CPoint(0, 0));
    m_Resize.OnSize();
  }
  if (floating != m_lastFloating) {
    m_wx->Refresh();
    m_lastFloating = floating;
  }
}

bool CDialogBarEx::PreTranslateKey(const DlgKey& key) {
  if (m_accel) {
    if (const WORD cmd = FindAccelerator(*m_accel, key.vk, key.modifiers)) {
      SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 0));
      return true;
    }
  }
  CMainFrame* frame = CMainFrame::Get();
  if (!frame || !frame->GetWx()) return false;
  if (key.message == WM_SYSKEYDOWN) {
    // Docked, the bar lies inside the main frame, whose window opens its menus on Alt keys by
    // itself: only the Alt shortcuts of its table are taken here. A floating bar is a window of
    // its own, from which the frame is asked to open them.
    if (const WORD cmd = FindAccelerator(frame->GetAccelerators(), key.vk, key.modifiers)) {
      frame->RunKeyCommand(cmd);  // taken, but nothing runs for a command shown greyed
      return true;
    }
    if (!IsFloating()) return false;
  }
  return frame->SendMessage(UWM_HANDLE_DLG_KEY, reinterpret_cast<WPARAM>(&key)) != 0;
}

void CDialogBarEx::OnKey(wxKeyEvent& event) {
  // No exception may leave a toolkit callback.
  try {
    if (PreTranslateKey(DlgKeyFromEvent(event))) return;
  } catch (const std::exception&) {
  }
  // The key goes on to the focused control; the frame's own key handling must not see it again.
  event.StopPropagation();
  event.Skip();
}

CDialogBarEx* CDialogBarEx::FromWindow(wxWindow* window) {
  for (; window; window = window->GetParent())
    if (auto* bar = dynamic_cast<CDialogBarEx*>(CWnd::FromWx(window))) return bar;
  return nullptr;
}

}  // namespace sondrix
