/*
 * Shows a small popup window with a text beside a point of its owner window, and hides it when
 * told to or after a time. Create makes the popup hidden, and until then the other calls only keep
 * settings or do nothing. Showing asks the text source for the text afresh, then places the popup
 * at the point last relayed.
 */
#include "ui/tooltip.h"

#include "ui/wnd.h"

#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class CToolTipCtrl::Impl {
 public:
  explicit Impl(wxWindow* owner) : owner(owner) {
    popup = new wxPopupWindow(owner, wxBORDER_SIMPLE);
    popup->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    label = new wxStaticText(popup, wxID_ANY, wxEmptyString, wxPoint(4, 2));
    label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    autoPop.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (popup) popup->Hide();
    });
  }
  ~Impl() {
    autoPop.Stop();
    // Null when the owner's end has already destroyed the popup, which must not be destroyed
    // twice.
    if (popup) popup->Destroy();
  }
  void Place() {
    if (!popup || !owner) return;
    const wxPoint screen = owner->ClientToScreen(wxPoint(point.x, point.y));
    // Right of and below the pointer: a point at 100, 50 on the screen puts the tip at 112, 70.
    popup->Move(screen.x + 12, screen.y + 20);
  }
  void SetText(const std::string& text) {
    if (!popup || !label) return;
    label->SetLabel(wxString::FromUTF8(text));
    const wxSize size = label->GetBestSize();
    // Twice the label's offset of 4, 2, so the margins are equal: a 60 x 16 label gives 68 x 20.
    popup->SetClientSize(size.x + 8, size.y + 4);
  }

  // The tip is a child of its owner and goes with it.
  wxWeakRef<wxWindow> owner;
  wxWeakRef<wxPopupWindow> popup;
  wxWeakRef<wxStaticText> label;
  wxTimer autoPop;
  CPoint point;
};

CToolTipCtrl::CToolTipCtrl() = default;
CToolTipCtrl::~CToolTipCtrl() = default;

BOOL CToolTipCtrl::Create(CWnd* owner) {
  if (!owner || !owner->GetWx()) return FALSE;
  m_impl = std::make_unique<Impl>(owner->GetWx());
  return TRUE;
}

void CToolTipCtrl::Activate(BOOL bActivate) {
  m_active = bActivate != FALSE;
  if (!m_impl || !m_impl->popup) return;
  if (!m_active) {
    m_impl->autoPop.Stop();
    m_impl->popup->Hide();
    return;
  }
  Update();
  m_impl->Place();
  m_impl->popup->Show();
  // From 32767 ms up no timer starts, and the tip stays until deactivated.
  if (m_autoPop < 32767) m_impl->autoPop.StartOnce(m_autoPop);
}

void CToolTipCtrl::Update() {
  if (!m_impl || !m_impl->popup) return;
  m_impl->SetText(m_text ? m_text() : std::string());
  m_impl->popup->Refresh();
}

void CToolTipCtrl::RelayEvent(CPoint clientPoint) {
  if (!m_impl) return;
  // Kept while the tip is hidden too, for the next Activate.
  m_impl->point = clientPoint;
  if (m_impl->popup && m_impl->popup->IsShown()) m_impl->Place();
}

void CToolTipCtrl::SetDelayTime(DWORD type, int ms) {
  if (type == TTDT_AUTOPOP) m_autoPop = ms;
  if (type == TTDT_INITIAL) m_initial = ms;
}

int CToolTipCtrl::GetDelayTime(DWORD type) const {
  return type == TTDT_AUTOPOP ? m_autoPop : m_initial;
}

bool CToolTipCtrl::IsShown() const {
  return m_impl && m_impl->popup && m_impl->popup->IsShown();
}

std::string CToolTipCtrl::GetShownText() const {
  return IsShown() && m_impl->label ? m_impl->label->GetLabel().utf8_string() : std::string();
}
