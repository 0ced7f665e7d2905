// Control wrappers: CWnd classes with the operations the windows call on static texts, edits,
// buttons, combo and list boxes, list views, sliders, spin controls, progress bars, tab
// controls and date/time pickers. A member control is bound to its dialog item by DDX_Control.
#pragma once

#include "ui/dialog_template.h"
#include "ui/wnd.h"

#include <ctime>
#include <string>

class wxTextCtrl;
class wxButton;
class wxComboBox;
class wxListBox;
class wxListCtrl;
class wxSlider;
class wxSpinButton;
class wxGauge;
class wxNotebook;

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;

// List view column formats and item states.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

class CStatic : public CWnd {
 public:
  BOOL Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
              UINT id = IDC_STATIC);
  void SetBitmapResource(UINT resourceId);
};

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void SetSel(int start, int end, BOOL bNoScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const std::string& text, BOOL bCanUndo = FALSE);
  void SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL GetReadOnly() const;
  void SetLimitText(UINT max);
  int GetLineCount() const;
  void Clear();
  // Appends text at the end and scrolls to it.
  void AppendText(const std::string& text);

 private:
  wxTextCtrl* Text() const;
};

class CButton : public CWnd {
 public:
  // style: BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_GROUPBOX ...
  BOOL Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  // The button type (BS_*) the button was created with.
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, BOOL bRedraw = TRUE);
  // Presses the button: the parent gets BN_CLICKED, as after a click by the user.
  void Click();
  // Answers WM_GETDLGCODE as buttons do (Enter presses a push button, also one drawn by a class
  // of its own).
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  void GetLBText(int index, std::string& text) const;
  std::string GetLBText(int index) const;
  int GetLBTextLen(int index) const;
  int SetItemData(int index, UINT_PTR data);
  UINT_PTR GetItemData(int index) const;
  int FindString(int startAfter, const std::string& prefix) const;
  int FindStringExact(int startAfter, const std::string& text) const;
  int SelectString(int startAfter, const std::string& prefix);

 private:
  class wxItemContainer* Items() const;
};

class CListBox : public CWnd {
 public:
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetSel(int index) const;
  int SetSel(int index, BOOL bSelect = TRUE);
  int GetSelCount() const;
  void GetText(int index, std::string& text) const;
  std::string GetText(int index) const;
  int SetItemData(int index, UINT_PTR data);
  UINT_PTR GetItemData(int index) const;
  int FindStringExact(int startAfter, const std::string& text) const;

 private:
  wxListBox* List() const;
};

// A list view in report mode with columns, optional check boxes and per-item data.
class CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  DWORD SetExtendedStyle(DWORD exStyle);
  DWORD GetExtendedStyle() const { return m_exStyle; }
  int InsertColumn(int col, const std::string& heading, int format = LVCFMT_LEFT, int width = -1,
                   int subItem = -1);
  BOOL DeleteColumn(int col);
  int GetColumnCount() const;
  BOOL SetColumnWidth(int col, int width);
  int GetColumnWidth(int col) const;
  int InsertItem(int item, const std::string& text);
  BOOL SetItemText(int item, int subItem, const std::string& text);
  std::string GetItemText(int item, int subItem) const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL SetItemData(int item, UINT_PTR data);
  UINT_PTR GetItemData(int item) const;
  BOOL SetCheck(int item, BOOL bCheck = TRUE);
  BOOL GetCheck(int item) const;
  UINT GetItemState(int item, UINT mask) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  int GetNextItem(int start, UINT flags) const;
  int GetSelectedCount() const;
  // The first selected item, or -1.
  int GetSelectionMark() const;
  BOOL EnsureVisible(int item, BOOL bPartialOK);

 private:
  wxListCtrl* List() const;
  DWORD m_exStyle = 0;
};

class CSliderCtrl : public CWnd {
 public:
  void SetRange(int minVal, int maxVal, BOOL bRedraw = FALSE);
  void GetRange(int& minVal, int& maxVal) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int pos);
  int GetPos() const;
  void SetTicFreq(int freq);
  void SetPageSize(int size);
  void SetLineSize(int size);

 private:
  wxSlider* Slider() const;
};

// An up-down control, optionally with a buddy edit that shows its position (UDS_SETBUDDYINT).
class CSpinButtonCtrl : public CWnd {
 public:
  void SetRange(int lower, int upper);
  void SetRange32(int lower, int upper) { SetRange(lower, upper); }
  void GetRange(int& lower, int& upper) const;
  int SetPos(int pos);
  int GetPos() const;
  int SetPos32(int pos) { return SetPos(pos); }
  int GetPos32() const { return GetPos(); }
  CWnd* SetBuddy(CWnd* buddy);

 private:
  wxSpinButton* Spin() const;
};

class CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  int SetPos(int pos);
  int GetPos() const;
  int OffsetPos(int delta);
  int StepIt();
  int SetStep(int step);

 private:
  wxGauge* Gauge() const;
  int m_lower = 0;
  int m_step = 10;
};

// A row of tabs; the pages are the caller's windows, shown and hidden on TCN_SELCHANGE.
class CTabCtrl : public CWnd {
 public:
  int InsertItem(int item, const std::string& text);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int item);
  std::string GetItemText(int item) const;
  // The area under the tabs in the tab control's client coordinates.
  void AdjustRect(BOOL bLarger, CRect* rect) const;

 private:
  wxNotebook* Book() const;
};

// A date picker or a time picker (DTS_TIMEFORMAT); times are local.
class CDateTimeCtrl : public CWnd {
 public:
  BOOL GetTime(std::tm& value) const;
  BOOL SetTime(const std::tm& value);
  std::time_t GetTimeT() const;
  BOOL SetTime(std::time_t value);
  // Whether this is the time picker of the pair.
  bool IsTimePicker() const;
};
