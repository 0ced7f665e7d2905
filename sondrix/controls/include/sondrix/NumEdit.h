// Sliders and numeric edits of the editor's bars and dialogs: a trackbar whose thumb jumps to
// the click, a slider coupled to a numeric edit (linear or logarithmic mapping), and an edit that
// holds a floating-point value. Numbers in the edit use the C locale's point.
#pragma once

#include "ui/controls.h"
#include "ui/drawn_slider.h"

#include <string>

namespace sondrix {

class CNumEdit;

// The notification code of a CNumEdit whose value changed (WM_NOTIFY to its parent).
constexpr int NEN_CHANGED = 2000;

class CClickSliderCtrl : public CDrawnSliderCtrl {
 public:
  CClickSliderCtrl();
  // The position Shift+click restores.
  void SetDefaultPos(int pos) { m_defaultPos = pos; }
  int GetDefaultPos() const { return m_defaultPos; }
  // Ticks spaced so that `count` of them span the range; 0 or less: no ticks.
  void SetTicCount(int count);
  static int TicFrequency(int minVal, int maxVal, int count);
  // The position under a client point.
  int PointToPos(CPoint point) const;
  static int PointToPos(CPoint point, const CRect& channel, int thumbWidth, int minVal, int maxVal);

  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 protected:
  void OnMouseWheel(int delta) override;
  // Reports a change made here to the parent after the current message, as the trackbar's
  // own reports arrive.
  void PostScroll(UINT code);

 private:
  LRESULT OnPostScroll(WPARAM code, LPARAM);
  int m_defaultPos = 0;
};

class CEditSliderCtrl : public CClickSliderCtrl {
 public:
  // Configures a coupled slider and edit in one call.
  struct INFO {
    int RangeMin;
    int RangeMax;
    float LogBase;  // 0: linear
    float Scale;    // positions per unit
    int DefaultPos;
    int TicCount;
    float EditScale;
    int EditPrecision;
  };

  CEditSliderCtrl();
  ~CEditSliderCtrl() override;

  // Couples both ways.
  void SetEdit(CNumEdit* edit);
  CNumEdit* GetEdit() const { return m_edit; }
  void Init(const INFO& info, CNumEdit* edit);
  double GetVal() const { return m_val; }
  void SetScale(double scale) { m_scale = scale; }
  void SetLogBase(double base) { m_logBase = base; }

  virtual double ValueToPos(double value) const;
  virtual double PosToValue(double pos) const;

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnDestroy() override;

 protected:
  void OnReflectedScroll(UINT code) override;

 private:
  friend class CNumEdit;
  CNumEdit* m_edit = nullptr;
  double m_val = 0;
  double m_scale = 1.0;
  double m_logBase = 0;
};

class CNumEdit : public CEdit {
 public:
  // Notify flags: the parent, the coupled slider, or both (-1).
  enum { NTF_PARENT = 1, NTF_SLIDER = 2, NTF_ALL = -1 };

  CNumEdit();
  ~CNumEdit() override;

  double GetVal() const { return m_val; }
  // Sets the value and rewrites the text; only the slider hears of it.
  void SetVal(double value);
  void SetVal(double value, int flags);
  void Notify(int flags);
  void SetScale(double scale) { m_scale = scale; }
  double GetScale() const { return m_scale; }
  void SetLogBase(double base) { m_logBase = base; }
  void SetPrecision(int precision) { m_precision = precision; }
  int GetPrecision() const { return m_precision; }
  void SetIntegerOnly(bool integerOnly) { m_integerOnly = integerOnly; }
  CEditSliderCtrl* GetSlider() const { return m_slider; }

  // The text read back as the value (a leading number, 0 when none; C locale).
  virtual void StrToVal(const std::string& text);
  // The value as text: "%.*f" with the precision, else "%g" (C locale).
  virtual void ValToStr(std::string& text) const;
  virtual bool IsValidChar(int ch) const;

  void PreSubclassWindow() override;
  // The text was left: when it was changed, reads it back, rewrites it in the edit's format and
  // tells the slider and the parent.
  void Commit();

 private:
  friend class CEditSliderCtrl;
  double m_val = 0;
  double m_scale = 1.0;
  double m_logBase = 0;
  int m_precision = -1;
  CEditSliderCtrl* m_slider = nullptr;
  bool m_integerOnly = false;
};

// Rounds to the nearest integer, ties to even.
int RoundHalfEven(double value);

}  // namespace sondrix
