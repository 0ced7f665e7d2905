// Dialog data exchange and validation: DDX_* move values between controls and members in both
// directions, DDV_* check them when saving and report a value out of range with the framework's
// own messages ("Enter an integer between %1 and %2." ...), then leave the focus on the control.
#pragma once

#include "ui/types.h"

#include <ctime>
#include <stdexcept>
#include <string>

class CWnd;

// Thrown by CDataExchange::Fail; CWnd::UpdateData catches it and answers FALSE.
struct DataExchangeFailure : std::runtime_error {
  DataExchangeFailure() : std::runtime_error("data exchange failed") {}
};

class CDataExchange {
 public:
  CDataExchange(CWnd* dlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(dlgWnd) {}
  // Remembers the control the next DDV_* check refers to.
  void PrepareCtrl(int id) {
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
  }
  void PrepareEditCtrl(int id) {
    m_idLastControl = id;
    m_bEditLastControl = TRUE;
  }
  // Puts the focus on the last control (selecting an edit's text) and ends the exchange.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
// Check box: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// The index of the checked radio button in the group that starts at id (-1 when none is).
void DDX_Radio(CDataExchange* pDX, int id, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, std::string& value);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
void DDX_Slider(CDataExchange* pDX, int id, int& value);
// Date and time pickers: the local time of the picker.
void DDX_DateTimeCtrl(CDataExchange* pDX, int id, std::tm& value);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxInt(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int count);

namespace ui {
// Parses a whole integer with optional surrounding blanks and sign (no sign when unsigned).
bool ParseInteger(const std::string& text, bool allowSign, long long* value);
// Parses a whole decimal number with optional surrounding blanks.
bool ParseNumber(const std::string& text, double* value);
// The framework's texts, with %1 and %2 replaced.
std::string FormatFrameworkMessage(const std::string& pattern, const std::string& arg1,
                                   const std::string& arg2 = {});
}  // namespace ui
