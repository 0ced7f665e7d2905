// The navigation bar: the active view's cursor position, selection start and selection end (or
// length) as times or frame numbers, each editable. Accepting a field moves the cursor or changes
// the selection through the main frame.
#pragma once

#include "sondrix/DialogBarEx.h"
#include "sondrix/Hyperlink.h"
#include "sondrix/NavTime.h"
#include "ui/controls.h"

#include <string>

namespace sondrix {

class CMainFrame;
class CSondrixView;

class CNavBar : public CDialogBarEx {
 public:
  enum { IDC_NAV_POSITION = 1063, IDC_NAV_END = 1064, IDC_NAV_START = 1065, IDC_NAV_LENGTH = 1066 };
  static constexpr UINT IDI_NAV_LENGTH = 111;

  CNavBar();
  ~CNavBar() override;

  // Writes the position field; a focused field has its text selected, except while playing.
  void SetPosition(double frames);
  void SetSelection(double start, double end);
  // Shows the view's cursor and selection; without a view the fields are emptied and disabled.
  void Update(CSondrixView* view);
  void UpdateFromActiveView();
  // A frame position as the bar writes it (see NavTime.h), for the active view's document.
  std::string FormatNavTime(double frames) const;
  bool ParseTime(const std::string& text, double& frames) const;
  bool IsShowLength() const { return m_bShowLength; }
  // Takes the typed text of a field (on leaving it, or on Enter).
  void AcceptField(CNavFieldTexts::Field field);
  // The length button: the end field shows the selection's length instead, or the end again.
  void ToggleShowLength();

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  bool PreTranslateKey(const DlgKey& key) override;

 private:
  CEdit& EditOf(CNavFieldTexts::Field field);
  void WriteField(CNavFieldTexts::Field field, double frames);
  double SampleRate() const;
  bool TimeInFrames() const;

  CFlatIconButton m_LengthBtn;
  CEdit m_EndEdit;
  CEdit m_StartEdit;
  CEdit m_PosEdit;
  CMainFrame* m_pMainFrame = nullptr;
  CNavFieldTexts m_texts;
  bool m_bShowLength = false;
};

// Registers the bar's template and the strings of its tips (once).
void RegisterNavBarTemplate();

}  // namespace sondrix
