/*
 * Moves values between a dialog's controls and its variables, and checks them. Each DDX function
 * works in one direction per call: m_bSaveAndValidate true reads the control into the variable,
 * false shows the variable in the control. Numeric fields pass through the parsers in namespace
 * ui. The DDV functions take no control id, so each call belongs right after the DDX call of its
 * field, while m_idLastControl still names it. A failed parse or check shows a message, then Fail
 * puts the focus back and throws, which abandons the remaining exchanges; variables stored before
 * that keep their new values.
 */
#include "ui/ddx.h"

#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/wnd.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kParseInt = "Enter an integer.";
constexpr const char* kParseUInt = "Enter a positive integer.";
constexpr const char* kParseReal = "Enter a number.";
constexpr const char* kIntRange = "Enter an integer between %1 and %2.";
constexpr const char* kRealRange = "Enter a number between %1 and %2.";
constexpr const char* kStringSize = "Enter no more than %1 characters.";

// Null when there is no dialog window or no such control. Callers put the result through
// dynamic_cast, which maps null to null, so a missing control and one of another kind are handled
// alike.
wxWindow* Item(CDataExchange* pDX, int id) {
  wxWindow* dlg = pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetWx() : nullptr;
  return dlg ? dlg->FindWindow(id) : nullptr;
}

// Fail throws, so nothing after a call to this runs; callers rely on that to leave their variable
// untouched.
[[noreturn]] void FailWith(CDataExchange* pDX, const std::string& message) {
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  pDX->Fail();
}

// Strips spaces and tabs only. Blank text comes back empty, which both parsers reject.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string FormatDouble(double v) {
  std::ostringstream out;
  // Fifteen significant digits hide binary rounding noise: 0.1 is shown as 0.1, where 17 digits
  // would give 0.10000000000000001.
  out.precision(15);
  out << v;
  return out.str();
}

template <class T>
void ExchangeInteger(CDataExchange* pDX, int id, T& value, bool allowSign) {
  pDX->PrepareEditCtrl(id);
  CWnd* dlg = pDX->m_pDlgWnd;
  if (pDX->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ui::ParseInteger(dlg->GetDlgItemText(id), allowSign, &parsed))
      FailWith(pDX, allowSign ? kParseInt : kParseUInt);
    // The cast keeps the number intact because ParseInteger has already limited it: up to
    // 2147483647 with a sign allowed, up to 4294967295 without.
    value = static_cast<T>(parsed);
  } else {
    dlg->SetDlgItemText(id, std::to_string(value));
  }
}

template <class T>
void ExchangeReal(CDataExchange* pDX, int id, T& value) {
  pDX->PrepareEditCtrl(id);
  CWnd* dlg = pDX->m_pDlgWnd;
  if (pDX->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ui::ParseNumber(dlg->GetDlgItemText(id), &parsed)) FailWith(pDX, kParseReal);
    value = static_cast<T>(parsed);
  } else {
    dlg->SetDlgItemText(id, FormatDouble(static_cast<double>(value)));
  }
}

}  // namespace

namespace ui {

// Accepts an optional sign followed by decimal digits only, so "12a" and "1.5" fail. On failure
// *value is left as it was, and value may be null when only the check is wanted.
bool ParseInteger(const std::string& text, bool allowSign, long long* value) {
  const std::string t = Trimmed(text);
  if (t.empty()) return false;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') {
    if (!allowSign && t[0] == '-') return false;
    i = 1;
  }
  // A sign with no digits after it is not a number.
  if (i >= t.size()) return false;
  for (size_t k = i; k < t.size(); ++k) {
    if (t[k] < '0' || t[k] > '9') return false;
  }
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would otherwise reject
  // good input.
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  // The limits are those of 32 bits even where long is wider. "3000000000" passes here and is
  // accepted for a UINT, but the next test refuses it for signed types.
  if (errno == ERANGE || v > 4294967295LL || v < -2147483648LL) return false;
  if (allowSign && v > 2147483647LL) return false;
  if (value) *value = v;
  return true;
}

bool ParseNumber(const std::string& text, double* value) {
  const std::string t = Trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(t.c_str(), &end);
  // The end test refuses trailing text such as "1.5x"; isfinite refuses "inf" and "nan", which
  // strtod itself accepts.
  if (errno == ERANGE || !end || *end != '\0' || !std::isfinite(v)) return false;
  if (value) *value = v;
  return true;
}

// Fills %1 and %2 in a single pass, so a "%2" inside arg1 is not expanded again. Any other percent
// sign, including one at the end, is copied as it is.
std::string FormatFrameworkMessage(const std::string& pattern, const std::string& arg1,
                                   const std::string& arg2) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
      out += pattern[i + 1] == '1' ? arg1 : arg2;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace ui

void CDataExchange::Fail() {
  if (m_pDlgWnd && m_pDlgWnd->GetWx()) {
    if (wxWindow* control = m_pDlgWnd->GetWx()->FindWindow(m_idLastControl)) {
      control->SetFocus();
      // With the whole text selected, the next typing replaces the rejected entry.
      if (auto* edit = dynamic_cast<wxTextCtrl*>(control); edit && m_bEditLastControl)
        edit->SelectAll();
    }
  }
  throw DataExchangeFailure();
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  // The exchange runs again on every load and save, but a control is attached once; later passes
  // stop here.
  if (control.GetWx()) return;
  control.SubclassDlgItem(id, pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
  pDX->PrepareEditCtrl(id);
  if (pDX->m_bSaveAndValidate)
    value = pDX->m_pDlgWnd->GetDlgItemText(id);
  else
    pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  ExchangeInteger(pDX, id, value, true);
}
void DDX_Text(CDataExchange* pDX, int id, UINT& value) {
  ExchangeInteger(pDX, id, value, false);
}
void DDX_Text(CDataExchange* pDX, int id, long& value) {
  ExchangeInteger(pDX, id, value, true);
}
void DDX_Text(CDataExchange* pDX, int id, double& value) {
  ExchangeReal(pDX, id, value);
}
void DDX_Text(CDataExchange* pDX, int id, float& value) {
  ExchangeReal(pDX, id, value);
}

// Carries the button state 0, 1 or 2. When loading, a value outside that range, such as 5, shows
// as 0, while the variable itself keeps it.
void DDX_Check(CDataExchange* pDX, int id, int& value) {
  pDX->PrepareCtrl(id);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(id));
  else
    pDX->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value < 0 || value > 2 ? 0 : value));
}

// The value is the zero-based position within the group, counted from id: with the second of three
// buttons selected it is 1, and with none selected -1. The id must be the group's first button,
// since the walk only goes forward.
void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  pDX->PrepareCtrl(id);
  auto* first = dynamic_cast<wxRadioButton*>(Item(pDX, id));
  if (!first) return;
  // The group runs from the first button to the next button that starts a group.
  std::vector<wxRadioButton*> group;
  for (wxRadioButton* b = first; b; b = b->GetNextInGroup()) group.push_back(b);
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (group[i]->GetValue()) value = static_cast<int>(i);
    }
  } else {
    for (size_t i = 0; i < group.size(); ++i) group[i]->SetValue(static_cast<int>(i) == value);
  }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  pDX->PrepareCtrl(id);
  wxWindow* w = Item(pDX, id);
  // The combo box is tested first because on some platforms wxComboBox also derives from wxChoice.
  // In both branches -1 stands for no selection.
  if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
    if (pDX->m_bSaveAndValidate)
      index = combo->GetSelection();
    else
      combo->SetSelection(index);
  } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
    if (pDX->m_bSaveAndValidate)
      index = choice->GetSelection();
    else
      choice->SetSelection(index);
  }
}

void DDX_CBString(CDataExchange* pDX, int id, std::string& value) {
  pDX->PrepareCtrl(id);
  wxWindow* w = Item(pDX, id);
  auto* combo = dynamic_cast<wxComboBox*>(w);
  auto* choice = dynamic_cast<wxChoice*>(w);  // a drop-down list, or the list of a combo box
  if (!choice) return;
  if (pDX->m_bSaveAndValidate) {
    value = (combo ? combo->GetValue() : choice->GetStringSelection()).utf8_string();
  } else {
    const wxString text = wxString::FromUTF8(value);
    // As the framework does: select the first item that begins with the text, else set the text.
    int found = wxNOT_FOUND;
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
      // Case is ignored and the first match wins, not the closest: "1" selects "10" if that item
      // comes before "1".
      if (choice->GetString(i).Lower().StartsWith(text.Lower())) {
        found = static_cast<int>(i);
        break;
      }
    }
    if (found != wxNOT_FOUND)
      choice->SetSelection(found);
    else if (combo && !combo->HasFlag(wxCB_READONLY))
      combo->SetValue(text);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
  pDX->PrepareCtrl(id);
  auto* list = dynamic_cast<wxListBox*>(Item(pDX, id));
  if (!list) return;
  if (pDX->m_bSaveAndValidate)
    index = list->GetSelection();
  else if (index >= 0)
    list->SetSelection(index);
  else
    list->DeselectAll();
}

void DDX_Slider(CDataExchange* pDX, int id, int& value) {
  pDX->PrepareCtrl(id);
  auto* slider = dynamic_cast<wxSlider*>(Item(pDX, id));
  if (!slider) return;
  if (pDX->m_bSaveAndValidate)
    value = slider->GetValue();
  else
    slider->SetValue(value);
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int id, std::tm& value) {
  pDX->PrepareCtrl(id);
  wxWindow* w = Item(pDX, id);
  if (pDX->m_bSaveAndValidate) {
    wxDateTime dt;
    if (auto* date = dynamic_cast<wxDatePickerCtrl*>(w))
      dt = date->GetValue();
    else if (auto* time = dynamic_cast<wxTimePickerCtrl*>(w))
      dt = time->GetValue();
    // Without a valid date or a picker of either kind, the variable stays unchanged.
    if (!dt.IsValid()) return;
    wxDateTime::Tm tm = dt.GetTm();
    // Keep the part of the value the picker does not show.
    if (dynamic_cast<wxDatePickerCtrl*>(w)) {
      // std::tm counts years from 1900, so 2024 is stored as 124; months start at 0 in both types.
      value.tm_year = tm.year - 1900;
      value.tm_mon = tm.mon;
      value.tm_mday = tm.mday;
    } else {
      value.tm_hour = tm.hour;
      value.tm_min = tm.min;
      value.tm_sec = tm.sec;
    }
    value.tm_isdst = -1;
    // mktime normalises its argument, so it works on a copy, and only the weekday and day of the
    // year it derives are taken back. The -1 above lets it work out daylight saving for the new
    // date.
    std::tm copy = value;
    std::mktime(&copy);
    value.tm_wday = copy.tm_wday;
    value.tm_yday = copy.tm_yday;
  } else {
    std::tm copy = value;
    copy.tm_isdst = -1;
    wxDateTime dt(std::mktime(&copy));
    if (auto* date = dynamic_cast<wxDatePickerCtrl*>(w))
      date->SetValue(dt);
    else if (auto* time = dynamic_cast<wxTimePickerCtrl*>(w))
      time->SetValue(dt);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // The casts select the long overload; with plain int arguments this function would call itself
  // without end.
  DDV_MinMaxInt(pDX, static_cast<long>(value), static_cast<long>(minVal),
                static_cast<long>(maxVal));
}

void DDV_MinMaxInt(CDataExchange* pDX, long value, long minVal, long maxVal) {
  // Limits, which are inclusive, are checked only when saving, so an out-of-range variable can
  // still be shown.
  if (!pDX->m_bSaveAndValidate) return;
  if (value < minVal || value > maxVal)
    FailWith(pDX,
             ui::FormatFrameworkMessage(kIntRange, std::to_string(minVal), std::to_string(maxVal)));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (!pDX->m_bSaveAndValidate) return;
  if (value < minVal || value > maxVal)
    FailWith(pDX,
             ui::FormatFrameworkMessage(kIntRange, std::to_string(minVal), std::to_string(maxVal)));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
  if (!pDX->m_bSaveAndValidate) return;
  if (value < minVal || value > maxVal)
    FailWith(pDX,
             ui::FormatFrameworkMessage(kRealRange, FormatDouble(minVal), FormatDouble(maxVal)));
}

// Works in both directions: loading caps what can be typed in the edit control last exchanged, and
// saving checks the length of the value.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int count) {
  if (!pDX->m_bSaveAndValidate) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(Item(pDX, pDX->m_idLastControl)))
      edit->SetMaxLength(static_cast<unsigned long>(count));
    return;
  }
  // Counts characters, not UTF-8 bytes: "é" takes two bytes but counts as one.
  if (static_cast<int>(wxString::FromUTF8(value).length()) > count)
    FailWith(pDX, ui::FormatFrameworkMessage(kStringSize, std::to_string(count)));
}
