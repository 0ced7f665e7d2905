/*
 * Couples a number box with a slider so that a change in one shows in the other. Moving the slider
 * turns its position into a value and sets it in the box; committing text in the box sends
 * NEN_CHANGED to the slider, which moves to the nearest position. Each holds a pointer to the
 * other, and both destructors clear the partner's pointer. The slider base class also changes how
 * clicks, keys and the wheel move the thumb, and reports most of these moves by a posted message.
 */
#include "sondrix/NumEdit.h"
#include "sondrix/WindowMessages.h"

#include <wx/textctrl.h>
#include <wx/utils.h>

#include <charconv>
#include <cmath>

namespace sondrix {

// Relies on the default floating point rounding mode, in which a half goes to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// --- CClickSliderCtrl

CClickSliderCtrl::CClickSliderCtrl() {
  MapMessage(UWM_POST_SCROLL, &CClickSliderCtrl::OnPostScroll);
}

LRESULT CClickSliderCtrl::OnPostScroll(WPARAM code, LPARAM) {
  NotifyScroll(static_cast<UINT>(code));
  return 0;
}

// Spreads count ticks over the range, both ends included. For 0 to 100, 11 ticks give a spacing of
// 10; the division drops the remainder, so 4 ticks give 33.
int CClickSliderCtrl::TicFrequency(int minVal, int maxVal, int count) {
  if (count <= 1) return 0;
  return (maxVal - minVal) / (count - 1);
}

void CClickSliderCtrl::SetTicCount(int count) {
  SetTicFreq(TicFrequency(GetRangeMin(), GetRangeMax(), count));
}

int CClickSliderCtrl::PointToPos(CPoint point, const CRect& channel, int thumbWidth, int minVal,
                                 int maxVal) {
  // The thumb's centre can travel the channel's width less one thumb. With the channel at left 10
  // and 110 wide, a thumb of 10 and a range of 0 to 100, a click at x = 65 gives (65 - 5 - 10) *
  // 100 / 100 = 50. The product is formed in long long so that a wide range does not overflow it,
  // and clicks past the ends are clamped.
  const int travel = channel.Width() - thumbWidth;
  if (travel <= 0) return minVal;
  const long long p = minVal + (static_cast<long long>(point.x - thumbWidth / 2 - channel.left) *
                                (maxVal - minVal)) /
                                   travel;
  return static_cast<int>(std::clamp<long long>(p, minVal, maxVal));
}

int CClickSliderCtrl::PointToPos(CPoint point) const {
  CRect channel;
  GetChannelRect(&channel);
  return PointToPos(point, channel, kThumbWidth, GetRangeMin(), GetRangeMax());
}

void CClickSliderCtrl::PostScroll(UINT code) {
  if (!GetSafeHwnd()) return;
  PostMessage(UWM_POST_SCROLL, code);
}

void CClickSliderCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // A click with Shift held returns to the default position and starts no drag.
  if (nFlags & MK_SHIFT) {
    SetPos(m_defaultPos);
    PostScroll(TB_THUMBTRACK);
    SetFocus();
    return;
  }
  CRect thumb;
  GetThumbRect(&thumb);
  if (!thumb.PtInRect(point)) SetPos(PointToPos(point));
  // The thumb now lies under the pointer: the standard handling drags it from here.
  CDrawnSliderCtrl::OnLButtonDown(nFlags, point);
  CRect channel;
  GetChannelRect(&channel);
  if (!channel.PtInRect(point)) PostScroll(TB_THUMBTRACK);
}

void CClickSliderCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Up and Page Up raise the value, the opposite of the standard trackbar.
  switch (nChar) {
    case WXK_PAGEUP:
      // The position is set before the scroll is posted, so the handler reads the new one.
      SetPos(GetPos() + GetPageSize());
      PostScroll(TB_PAGEUP);
      return;
    case WXK_PAGEDOWN:
      SetPos(GetPos() - GetPageSize());
      PostScroll(TB_PAGEDOWN);
      return;
    case WXK_UP:
      SetPos(GetPos() + GetLineSize());
      PostScroll(TB_LINEUP);
      return;
    case WXK_DOWN:
      SetPos(GetPos() - GetLineSize());
      PostScroll(TB_LINEDOWN);
      return;
    default: CDrawnSliderCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CClickSliderCtrl::OnMouseWheel(int delta) {
  // One line per wheel message, whatever its size.
  OnKeyDown(delta < 1 ? WXK_DOWN : WXK_UP, 1, 0);
}

// --- CEditSliderCtrl

CEditSliderCtrl::CEditSliderCtrl() = default;

CEditSliderCtrl::~CEditSliderCtrl() {
  if (m_edit) m_edit->m_slider = nullptr;
}

void CEditSliderCtrl::SetEdit(CNumEdit* edit) {
  if (m_edit && m_edit != edit) m_edit->m_slider = nullptr;
  m_edit = edit;
  if (edit) edit->m_slider = this;
}

void CEditSliderCtrl::Init(const INFO& info, CNumEdit* edit) {
  SetEdit(edit);
  // The range must be set before SetTicCount, which works out the spacing from it.
  SetRange(info.RangeMin, info.RangeMax, TRUE);
  m_logBase = info.LogBase;
  m_scale = info.Scale;
  SetDefaultPos(info.DefaultPos);
  SetTicCount(info.TicCount);
  if (edit) {
    edit->SetScale(info.EditScale);
    edit->SetPrecision(info.EditPrecision);
  }
}

// A log base of 0 means a linear scale. With base 10 and scale 100, the value 100 lies at 2 * 100
// = 200, and PosToValue turns 200 back into 100.
double CEditSliderCtrl::ValueToPos(double value) const {
  if (m_logBase) return std::log(value) / std::log(m_logBase) * m_scale;
  return value * m_scale;
}

double CEditSliderCtrl::PosToValue(double pos) const {
  const double v = pos / m_scale;
  return m_logBase ? std::pow(m_logBase, v) : v;
}

void CEditSliderCtrl::OnReflectedScroll(UINT) {
  const double value = PosToValue(GetPos());
  if (value == m_val) return;
  m_val = value;
  // Only the parent is told. Notifying the slider as well would bring the change back here and set
  // the position again.
  if (m_edit) m_edit->SetVal(value, CNumEdit::NTF_PARENT);
}

BOOL CEditSliderCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && m_edit && header->hwndFrom == m_edit->GetSafeHwnd() &&
      header->code == NEN_CHANGED) {
    // m_val keeps the exact number while the slider takes a rounded one: with a linear scale of
    // 10, 1.26 gives 12.6 and the thumb goes to 13.
    m_val = m_edit->GetVal();
    SetPos(RoundHalfEven(ValueToPos(m_val)));
  }
  return CClickSliderCtrl::OnNotify(wParam, lParam, pResult);
}

void CEditSliderCtrl::OnDestroy() {
  CClickSliderCtrl::OnDestroy();
  SetEdit(nullptr);
}

// --- CNumEdit

CNumEdit::CNumEdit() = default;

CNumEdit::~CNumEdit() {
  if (m_slider) m_slider->m_edit = nullptr;
}

// from_chars takes neither leading blanks nor a plus sign, so both are skipped first. Text after
// the number is ignored, so "12abc" gives 12, and text without a number gives 0. The scale is
// applied before the logarithm, and ValToStr undoes the two in reverse order.
void CNumEdit::StrToVal(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  double v = 0;
  if (start != std::string::npos) {
    if (text[start] == '+') ++start;
    const char* first = text.data() + start;
    if (std::from_chars(first, text.data() + text.size(), v).ec != std::errc()) v = 0;
  }
  v *= m_scale;
  if (m_logBase) v = std::log(v) / std::log(m_logBase);
  m_val = v;
}

void CNumEdit::ValToStr(std::string& text) const {
  double v = m_val;
  if (m_logBase) v = std::pow(m_logBase, v);
  v /= m_scale;
  char buffer[512];
  std::to_chars_result result =
      m_precision >= 0
          ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, m_precision)
          : std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
  // If the digits do not fit the buffer, to_chars reports an error and the text becomes empty.
  text = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

bool CNumEdit::IsValidChar(int ch) const {
  // 8 is the backspace character. The minus sign is accepted in integer boxes too.
  if (ch == 8 || ch == '-') return true;
  if (ch == '.' || ch == 'e') return !m_integerOnly;
  return (ch >= '0' && ch <= '9') || (ch >= 0 && ch < 32);
}

void CNumEdit::SetVal(double value) {
  SetVal(value, NTF_SLIDER);
}

void CNumEdit::SetVal(double value, int flags) {
  m_val = value;
  if (GetSafeHwnd()) {
    std::string text;
    ValToStr(text);
    SetWindowText(text);
    // With the modified flag cleared, Commit does not read the rounded text back: at scale 1,
    // 1.2345 shown as "1.23" stays 1.2345 in m_val.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetWx())) edit->DiscardEdits();
  }
  Notify(flags);
}

void CNumEdit::Notify(int flags) {
  if (!GetSafeHwnd()) return;
  NMHDR header;
  header.hwndFrom = GetSafeHwnd();
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  header.code = NEN_CHANGED;
  // The slider is called directly and before the parent, so the parent's handler finds it already
  // moved.
  if ((flags & NTF_SLIDER) && m_slider) {
    LRESULT result = 0;
    m_slider->OnNotify(header.idFrom, reinterpret_cast<LPARAM>(&header), &result);
  }
  if (flags & NTF_PARENT) NotifyParent(NEN_CHANGED, &header);
}

void CNumEdit::Commit() {
  auto* edit = dynamic_cast<wxTextCtrl*>(GetWx());
  // Enter followed by a loss of focus commits once, because the first commit clears the modified
  // flag.
  if (!edit || !edit->IsModified()) return;
  StrToVal(GetWindowText());
  std::string text;
  ValToStr(text);
  SetWindowText(text);
  edit->DiscardEdits();
  Notify(NTF_ALL);
}

void CNumEdit::PreSubclassWindow() {
  auto* edit = dynamic_cast<wxTextCtrl*>(GetWx());
  if (!edit) return;
  edit->Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
    const int ch =
        e.GetUnicodeKey() != WXK_NONE ? static_cast<int>(e.GetUnicodeKey()) : e.GetKeyCode();
    // Navigation and editing keys have no character: they keep their default handling.
    if (e.GetUnicodeKey() == WXK_NONE || e.ControlDown() || IsValidChar(ch)) e.Skip();
  });
  edit->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    // Enter commits the number; the dialog then handles the key as usual.
    if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) Commit();
    e.Skip();
  });
  edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    Commit();
  });
  // Shows a value that was set before the window existed and brings a linked slider into line with
  // it.
  SetVal(m_val);
}

}  // namespace sondrix
