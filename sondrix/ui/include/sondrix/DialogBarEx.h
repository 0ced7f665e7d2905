// The dockable dialog bar of the main frame (navigation, volume and pitch bars): a child dialog
// built from its template and docked as a tool-bar pane, whose controls follow its size, whose
// floating width the user can change, whose controls show the short form of their command
// prompts as tips, and whose keys reach the main frame's accelerators.
#pragma once

#include "sondrix/BarStyles.h"

#include "sondrix/CtrlResize.h"
#include "sondrix/DlgKeys.h"
#include "ui/dialog.h"

#include <string>
#include <vector>

class CFrameWnd;

namespace sondrix {

// The size a dialog bar reports to the frame's layout.
struct CDialogBarSizing {
  // Layout modes of CalcDynamicLayout.
  enum : DWORD {
    LM_STRETCH = 0x01,
    LM_HORZ = 0x02,
    LM_MRUWIDTH = 0x04,
    LM_HORZDOCK = 0x08,
    LM_VERTDOCK = 0x10,
    LM_LENGTHY = 0x20,
    LM_COMMIT = 0x40,
  };
  // Resize directions of a floating bar.
  enum { RESIZE_HORZ = 1, RESIZE_VERT = 2 };
  // The frame's most-recently-used floating width before any was set.
  static constexpr int kNoMruWidth = 32767;

  // The size asked for: `length` is a width, or a height with LM_LENGTHY; `mruWidth` is the
  // frame's most-recently-used floating width, which a floating resize updates.
  CSize CalcDynamicLayout(int length, DWORD mode, int& mruWidth);
  // The size a floating bar keeps when the user drags its frame to `wanted`.
  CSize FloatingSize(CSize wanted, int& mruWidth);

  CSize minSize;  // the template's
  CSize size;     // the current one
  bool mruWidthTaken = false;
  CPoint gripperOffset;
  int resizeDirections = RESIZE_HORZ;
};

// The tip of a control from its command prompt: the text after the first newline (at most 79
// characters); empty when the prompt has no newline.
std::string ToolTipFromPrompt(const std::string& prompt);

class CDialogBarEx : public CDialog {
 public:
  // The bar's own accelerators are those registered under `accelId` (none when there are none).
  explicit CDialogBarEx(UINT accelId = 0);
  ~CDialogBarEx() override;

  // Creates the bar from the template inside the frame (style 0: the default bar style), lets it
  // dock on `dockSides` and docks it right beside the bar named `leftOf` (empty: the default
  // place). The pane's name is the template's caption. False when creation fails.
  BOOL Create(CFrameWnd* frame, UINT templateId, DWORD style, DWORD dockSides, UINT barId,
              const std::string& leftOf = {});

  const std::string& GetBarName() const { return m_barName; }
  UINT GetBarId() const { return m_barId; }
  CSize CalcDynamicLayout(int length, DWORD mode);

  // A key pressed inside the bar: the bar's own accelerators first, then the main frame's
  // (through UWM_HANDLE_DLG_KEY). True when one of them took it.
  virtual bool PreTranslateKey(const DlgKey& key);

  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy) override;
  // Enter and Escape belong to the bar's controls, not to a dialog's buttons.
  void OnOK() override {}
  void OnCancel() override {}

  // The bar holding the window (or being it), null when none does.
  static CDialogBarEx* FromWindow(wxWindow* window);

 protected:
  CCtrlResize m_Resize;
  CDialogBarSizing m_Sizing;
  int m_lastFloating = -1;

 private:
  void OnKey(class wxKeyEvent& event);
  bool IsFloating() const;

  const std::vector<ACCEL>* m_accel = nullptr;
  CFrameWnd* m_frame = nullptr;
  std::string m_barName;
  UINT m_barId = 0;
  int m_mruWidth = CDialogBarSizing::kNoMruWidth;
};

}  // namespace sondrix
