// The dialog templates of the edit parameter dialogs and the plug-in parameter dialog.
#include "sondrix/EditDialogs.h"
#include "sondrix/PluginParamDlg.h"
#include "sondrix/Resources.h"

#include "ui/resources.h"

#include <mutex>

namespace sondrix {

namespace {

using K = DlgItemKind;

// Fills a DlgItem field by field, so that a template can give a control in one call. Leaving out
// `style` and `hidden` means no extra style bits and a control that starts visible.
DlgItem Item(K kind, int id, const char* text, int x, int y, int cx, int cy, DWORD style = 0,
             bool hidden = false) {
  DlgItem item;
  item.kind = kind;
  item.id = id;
  item.text = text;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.style = style;
  item.hidden = hidden;
  return item;
}

// Frame without a sizing border. PluginParams() uses WS_THICKFRAME instead, so the user can resize
// it.
constexpr DWORD kModal = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// OK and Cancel at the bottom right of a dialog `cx` wide and `cy` high.
void AddButtons(DialogTemplate& t) {
  // Both buttons are 50 wide with a gap of 5, and the offsets leave a margin of 7 at the right and
  // the bottom. In Amplify(), 186 by 74, OK starts at x = 186 - 112 = 74, Cancel at 129, and both
  // at y = 53.
  t.items.push_back(Item(K::Button, IDOK, "OK", t.cx - 112, t.cy - 21, 50, 14, BS_DEFPUSHBUTTON));
  t.items.push_back(Item(K::Button, IDCANCEL, "Cancel", t.cx - 57, t.cy - 21, 50, 14));
}

DialogTemplate Amplify() {
  using D = CAmplifyDlg;
  DialogTemplate t{"Amplify", 186, 74, kModal, 0, {}};
  // In Win32 dialogs the mnemonic of a label goes to the control after it, so a label stands right
  // before its field. The CLIP mark passes `true` for `hidden`: it has its place in the layout but
  // stays out of sight until code shows it.
  t.items = {
      Item(K::Static, IDC_STATIC, "&Gain:", 7, 9, 56, 8),
      Item(K::Edit, D::IDC_AMP_GAIN, "", 66, 7, 50, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "dB", 120, 9, 14, 8),
      Item(K::Static, IDC_STATIC, "New peak:", 7, 27, 56, 8),
      Item(K::Edit, D::IDC_AMP_NEW_PEAK, "", 66, 25, 50, 12, ES_READONLY | ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "dB", 120, 27, 14, 8),
      Item(K::Static, D::IDC_AMP_CLIP, "CLIP", 140, 25, 36, 12, SS_CENTER | SS_CENTERIMAGE, true),
  };
  // Has to follow the assignment to `items`, which replaces the whole list and would drop buttons
  // added earlier.
  AddButtons(t);
  return t;
}

DialogTemplate ChangeFormat() {
  using D = CChangeFormatDlg;
  DialogTemplate t{"Change Format", 170, 86, kModal, 0, {}};
  t.items = {
      Item(K::Static, IDC_STATIC, "Sample &rate:", 7, 9, 60, 8),
      Item(K::Edit, D::IDC_FMT_SAMPLE_RATE, "", 70, 7, 60, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "Hz", 134, 9, 20, 8),
      Item(K::Static, IDC_STATIC, "Sample &size:", 7, 27, 60, 8),
      Item(K::Edit, D::IDC_FMT_SAMPLE_SIZE, "", 70, 25, 60, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "bits", 134, 27, 20, 8),
      Item(K::Static, IDC_STATIC, "&Channels:", 7, 45, 60, 8),
      Item(K::Edit, D::IDC_FMT_CHANNELS, "", 70, 43, 60, 12, ES_AUTOHSCROLL),
  };
  AddButtons(t);
  return t;
}

DialogTemplate Fade() {
  using D = CFadeDlg;
  DialogTemplate t{"Fade", 200, 104, kModal, 0, {}};
  // WS_GROUP on the first radio button opens a group. The next two carry no such flag and so
  // belong to it, which makes the three exclude each other.
  t.items = {
      Item(K::RadioButton, D::IDC_FADE_IN, "Fade &in", 7, 7, 60, 10, WS_GROUP),
      Item(K::RadioButton, D::IDC_FADE_OUT, "Fade &out", 7, 20, 60, 10),
      Item(K::RadioButton, D::IDC_FADE_CUSTOM, "&Custom", 7, 33, 60, 10),
      Item(K::Static, IDC_STATIC, "&Start level:", 80, 8, 50, 8),
      Item(K::Edit, D::IDC_FADE_START, "", 132, 6, 40, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "dB", 176, 8, 14, 8),
      Item(K::Static, IDC_STATIC, "&End level:", 80, 26, 50, 8),
      Item(K::Edit, D::IDC_FADE_END, "", 132, 24, 40, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "dB", 176, 26, 14, 8),
      Item(K::CheckBox, D::IDC_FADE_LOG, "&Logarithmic", 80, 46, 100, 10),
  };
  AddButtons(t);
  return t;
}

DialogTemplate InsertSilence() {
  using D = CInsertSilenceDlg;
  DialogTemplate t{"Insert Silence", 170, 50, kModal, 0, {}};
  // The unit has its own ID instead of IDC_STATIC, so code can find the label and change its text.
  t.items = {
      Item(K::Static, IDC_STATIC, "&Length:", 7, 9, 40, 8),
      Item(K::Edit, D::IDC_SILENCE_LENGTH, "", 50, 7, 60, 12, ES_AUTOHSCROLL),
      Item(K::Static, D::IDC_SILENCE_UNIT, "seconds", 114, 9, 50, 8),
  };
  AddButtons(t);
  return t;
}

DialogTemplate Normalize() {
  using D = CNormalizeDlg;
  DialogTemplate t{"Normalize", 200, 84, kModal, 0, {}};
  t.items = {
      Item(K::CheckBox, D::IDC_NORM_NORMALIZE, "&Normalize to:", 7, 8, 70, 10),
      Item(K::Edit, D::IDC_NORM_LEVEL, "", 80, 6, 40, 12, ES_AUTOHSCROLL),
      Item(K::Static, D::IDC_NORM_DB, "dB", 124, 8, 14, 8),
      Item(K::CheckBox, D::IDC_NORM_INDEPENDENT, "Normalize &channels independently", 17, 23, 170,
           10),
      Item(K::CheckBox, D::IDC_NORM_UNBIAS, "&Remove DC offset", 7, 38, 120, 10),
  };
  AddButtons(t);
  return t;
}

DialogTemplate Resample() {
  using D = CResampleDlg;
  DialogTemplate t{"Resample", 180, 66, kModal, 0, {}};
  // The height of a combo box includes its opened list, so 25 + 60 = 85 may exceed the dialog
  // height of 66.
  t.items = {
      Item(K::Static, IDC_STATIC, "Sample &rate:", 7, 9, 56, 8),
      Item(K::Edit, D::IDC_RESAMPLE_RATE, "", 66, 7, 60, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "Hz", 130, 9, 20, 8),
      Item(K::Static, IDC_STATIC, "&Quality:", 7, 27, 56, 8),
      Item(K::ComboBox, D::IDC_RESAMPLE_QUALITY, "", 66, 25, 60, 60, CBS_DROPDOWNLIST),
  };
  AddButtons(t);
  return t;
}

DialogTemplate SwapChannels() {
  using D = CSwapChannelsDlg;
  DialogTemplate t{"Swap Channels", 200, 66, kModal, 0, {}};
  t.items = {
      Item(K::Static, IDC_STATIC, "&Swap:", 7, 9, 30, 8),
      Item(K::ComboBox, D::IDC_SWAP_FIRST, "", 40, 7, 150, 100, CBS_DROPDOWNLIST),
      Item(K::Static, IDC_STATIC, "&With:", 7, 27, 30, 8),
      Item(K::ComboBox, D::IDC_SWAP_SECOND, "", 40, 25, 150, 100, CBS_DROPDOWNLIST),
  };
  AddButtons(t);
  return t;
}

DialogTemplate Speakers() {
  using D = CSpeakersDlg;
  DialogTemplate t{"Speaker Assignments", 200, 180, kModal, 0, {}};
  // Reset is placed by hand in the row of AddButtons(): 180 - 21 = 159. A new dialog height has to
  // change this y as well.
  t.items = {
      Item(K::ListView, D::IDC_SPEAKERS_LIST, "", 7, 7, 186, 145,
           LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER),
      Item(K::Button, D::IDC_SPEAKERS_RESET, "&Reset", 7, 159, 50, 14),
  };
  AddButtons(t);
  return t;
}

DialogTemplate PluginParams() {
  using D = CPluginParamDlg;
  DialogTemplate t{"Plugin", 320, 160, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, {}};
  // Info and Reset share the button row at 160 - 21 = 139. The frame starts hidden and spans x = 7
  // to 313, which leaves a margin of 7 on both sides.
  t.items = {
      Item(K::Static, D::IDC_PLUGIN_VIEW_FRAME, "", 7, 7, 306, 125, 0, true),
      Item(K::Button, D::IDC_PLUGIN_INFO, "&Info", 7, 139, 50, 14),
      Item(K::Button, D::IDC_PLUGIN_RESET, "&Reset", 62, 139, 50, 14),
  };
  AddButtons(t);
  return t;
}

}  // namespace

// Makes the templates known under their dialog IDs and may be called repeatedly. call_once lets
// one thread add them while others wait, and later calls skip the work. If the lambda throws, the
// flag stays unset and the next call tries again. RegisterResources() stands outside the guard and
// runs on every call.
void RegisterEditDlgResources() {
  RegisterResources();
  static std::once_flag once;
  std::call_once(once, [] {
    ui::Resources& r = ui::GetResources();
    r.AddDialog(IDD_AMPLIFY, Amplify());
    r.AddDialog(IDD_CHANGE_FORMAT, ChangeFormat());
    r.AddDialog(IDD_FADE, Fade());
    r.AddDialog(IDD_INSERT_SILENCE, InsertSilence());
    r.AddDialog(IDD_NORMALIZE, Normalize());
    r.AddDialog(IDD_RESAMPLE, Resample());
    r.AddDialog(IDD_SWAP_CHANNELS, SwapChannels());
    r.AddDialog(IDD_SPEAKERS, Speakers());
    r.AddDialog(IDD_PLUGIN_PARAM, PluginParams());
  });
}

}  // namespace sondrix
