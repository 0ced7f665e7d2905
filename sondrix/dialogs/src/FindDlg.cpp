/*
 * Provides the dialogs that set up a sample search and a clipping search. Both register their
 * templates and load the last values from the application profile in the constructor, edit them
 * through DoDataExchange(), and save them in the destructor. The sample search also converts its
 * range when the unit changes, and MakeSearch() turns the values into the request for the search.
 * For that it uses m_norm, which the constructor prepares from the wave.
 */
#include "sondrix/FindDlg.h"

#include "sondrix/Resources.h"

#include "ui/app.h"
#include "ui/ddx.h"
#include "ui/resources.h"

#include <mutex>

namespace sondrix {

using namespace engine;

namespace {

// Gives null when there is no application object. The dialogs then start from the defaults of
// m_Values and save nothing.
ui::ProfileStore* Store() {
  CWinApp* app = AfxGetApp();
  return app ? &app->Profile() : nullptr;
}

using K = DlgItemKind;

DlgItem Item(K kind, int id, const char* text, int x, int y, int cx, int cy, DWORD style = 0) {
  DlgItem item;
  item.kind = kind;
  item.id = id;
  item.text = text;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.style = style;
  return item;
}

DialogTemplate FindTemplate() {
  using D = CFindDlg;
  DialogTemplate t{"Find", 230, 150, WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, {}};
  // Each WS_GROUP starts a new set of radio buttons: three units, two match modes, two directions.
  // DDX_Radio relies on these borders and on the order within a set, so a button moved here
  // changes the number stored for it.
  t.items = {
      Item(K::Static, IDC_STATIC, "&From:", 7, 9, 30, 8),
      Item(K::Edit, D::IDC_FIND_START, "", 40, 7, 60, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "&To:", 110, 9, 20, 8),
      Item(K::Edit, D::IDC_FIND_END, "", 132, 7, 60, 12, ES_AUTOHSCROLL),
      Item(K::GroupBox, IDC_STATIC, "Unit", 7, 26, 105, 50),
      Item(K::RadioButton, D::IDC_FIND_UNIT_VALUE, "&Value", 14, 37, 90, 10, WS_GROUP),
      Item(K::RadioButton, D::IDC_FIND_UNIT_PERCENT, "&Percent", 14, 49, 90, 10),
      Item(K::RadioButton, D::IDC_FIND_UNIT_DECIBELS, "&Decibels", 14, 61, 90, 10),
      Item(K::GroupBox, IDC_STATIC, "Match", 118, 26, 105, 50),
      Item(K::RadioButton, D::IDC_FIND_IN_RANGE, "&In range", 125, 37, 90, 10, WS_GROUP),
      Item(K::RadioButton, D::IDC_FIND_NOT_IN_RANGE, "&Not in range", 125, 49, 90, 10),
      Item(K::GroupBox, IDC_STATIC, "Direction", 7, 80, 105, 38),
      Item(K::RadioButton, D::IDC_FIND_FORWARD, "F&orward", 14, 91, 90, 10, WS_GROUP),
      Item(K::RadioButton, D::IDC_FIND_REVERSE, "&Reverse", 14, 103, 90, 10),
      Item(K::Static, IDC_STATIC, "&Channel:", 118, 84, 40, 8),
      Item(K::ComboBox, D::IDC_FIND_CHANNEL, "", 160, 82, 63, 100, CBS_DROPDOWNLIST),
      Item(K::CheckBox, D::IDC_FIND_WRAP, "&Wrap search", 118, 103, 100, 10),
      Item(K::Button, IDOK, "OK", 118, 129, 50, 14, BS_DEFPUSHBUTTON),
      Item(K::Button, IDCANCEL, "Cancel", 173, 129, 50, 14),
  };
  return t;
}

DialogTemplate FindClippingTemplate() {
  using D = CFindClippingDlg;
  DialogTemplate t{"Find Clipping", 180, 86, WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, {}};
  t.items = {
      Item(K::Static, IDC_STATIC, "&Start threshold:", 7, 9, 70, 8),
      Item(K::Edit, D::IDC_FCLIP_START, "", 80, 7, 50, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "Stop thr&eshold:", 7, 27, 70, 8),
      Item(K::Edit, D::IDC_FCLIP_STOP, "", 80, 25, 50, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "Clipping &level:", 7, 45, 70, 8),
      Item(K::Edit, D::IDC_FCLIP_LEVEL, "", 80, 43, 50, 12, ES_AUTOHSCROLL),
      Item(K::Static, IDC_STATIC, "dB", 134, 45, 20, 8),
      Item(K::Button, IDOK, "OK", 68, 65, 50, 14, BS_DEFPUSHBUTTON),
      Item(K::Button, IDCANCEL, "Cancel", 123, 65, 50, 14),
  };
  return t;
}

}  // namespace

// Both constructors call this, so the templates exist before DoModal() looks for them. The once
// flag keeps them from being added twice.
void RegisterFindDlgResources() {
  RegisterResources();
  static std::once_flag once;
  std::call_once(once, [] {
    ui::Resources& r = ui::GetResources();
    r.AddDialog(IDD_FIND, FindTemplate());
    r.AddDialog(IDD_FIND_CLIPPING, FindClippingTemplate());
  });
}

// --- Find
// ------------------------------------------------------------------------------------------

CFindDlg::CFindDlg(const CWave& wave, CWnd* parent) : CDialog(IDD_FIND, parent), m_wave(wave) {
  RegisterFindDlgResources();
  if (ui::ProfileStore* store = Store()) m_Values.Load(*store);
  // Without a format m_norm keeps its initial state, which OnUnit() and GetBounds() then work
  // with.
  if (wave.HasFormat()) m_norm.Init(wave);
  for (int id : {IDC_FIND_UNIT_VALUE, IDC_FIND_UNIT_PERCENT, IDC_FIND_UNIT_DECIBELS})
    MapCommand(id, &CFindDlg::OnUnit);
}

CFindDlg::~CFindDlg() {
  // Runs however the dialog was closed, so after Cancel it saves whatever m_Values holds at that
  // moment.
  if (ui::ProfileStore* store = Store()) m_Values.Save(*store);
}

BOOL CFindDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_channelList.AddString("ALL");
  CStringArray names;
  m_wave.GetChannelNames(names);
  for (const std::string& name : names) m_channelList.AddString(name);
  // "ALL" takes position 0 and shifts the channels by one: Channel -1 selects "ALL", and channel 1
  // selects position 2. OnOK() subtracts the same 1.
  m_channelList.SetCurSel(m_Values.Channel + 1);
  return TRUE;
}

void CFindDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FIND_CHANNEL, m_channelList);
  DDX_Text(pDX, IDC_FIND_START, m_Values.Start);
  DDX_Text(pDX, IDC_FIND_END, m_Values.End);
  // DDX_Radio gets the first button of a group and stores the position of the checked one, so Unit
  // is 0 for value, 1 for percent and 2 for decibels.
  DDX_Radio(pDX, IDC_FIND_UNIT_VALUE, m_Values.Unit);
  DDX_Radio(pDX, IDC_FIND_IN_RANGE, m_Values.Match);
  DDX_Radio(pDX, IDC_FIND_FORWARD, m_Values.Direction);
  int wrap = m_Values.Wrap ? 1 : 0;
  DDX_Check(pDX, IDC_FIND_WRAP, wrap);
  m_Values.Wrap = wrap != 0;
}

void CFindDlg::OnUnit() {
  // The typed range follows the new unit.
  const int old = m_Values.Unit;
  // Reading the controls overwrites m_Values.Unit with the new choice, which is why the old unit
  // is saved first. If the input can't be read, nothing is converted.
  if (!UpdateData(TRUE)) return;
  m_Values.ConvertUnit(old, m_Values.Unit, m_norm);
  // Writes the converted range back into the edit fields.
  UpdateData(FALSE);
}

void CFindDlg::OnOK() {
  // DoDataExchange() attaches the channel list but doesn't transfer its selection, so it is read
  // here.
  m_Values.Channel = m_channelList.GetCurSel() - 1;
  CDialog::OnOK();
}

void CFindDlg::GetBounds(int32_t& lower, int32_t& upper) const {
  m_Values.GetBounds(m_norm, lower, upper);
}

// Builds the search from the current values, beginning at `startFrame`. A Channel of -1 stands for
// the "ALL" entry, and the bounds are converted to sample values through m_norm.
CWaveProcess::FIND_SAMPLE CFindDlg::MakeSearch(int32_t startFrame) const {
  CWaveProcess::FIND_SAMPLE find;
  find.Channel = m_Values.Channel;
  GetBounds(find.Lower, find.Upper);
  find.StartFrame = startFrame;
  find.Flags = m_Values.Flags();
  return find;
}

// --- Find Clipping
// ---------------------------------------------------------------------------------

CFindClippingDlg::CFindClippingDlg(CWnd* parent) : CDialog(IDD_FIND_CLIPPING, parent) {
  RegisterFindDlgResources();
  if (ui::ProfileStore* store = Store()) m_Values.Load(*store);
}

CFindClippingDlg::~CFindClippingDlg() {
  if (ui::ProfileStore* store = Store()) m_Values.Save(*store);
}

void CFindClippingDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  UINT stop = m_Values.StopThreshold;
  UINT start = m_Values.StartThreshold;
  DDX_Text(pDX, IDC_FCLIP_STOP, stop);
  // In MFC a DDV check belongs right after the DDX call of its field, since a failure returns the
  // focus to the control exchanged last. The range excludes 0 and otherwise admits each 32-bit
  // unsigned value.
  DDV_MinMaxUInt(pDX, stop, 1, 4294967295u);
  DDX_Text(pDX, IDC_FCLIP_START, start);
  DDV_MinMaxUInt(pDX, start, 1, 4294967295u);
  DDX_Text(pDX, IDC_FCLIP_LEVEL, m_Values.ClippingLevel);
  // The level is in dB and can't lie above 0.
  DDV_MinMaxDouble(pDX, m_Values.ClippingLevel, -100.0, 0.0);
  // The thresholds pass through UINT locals and are copied back in both directions; when the
  // controls are being filled this leaves them unchanged.
  m_Values.StopThreshold = stop;
  m_Values.StartThreshold = start;
}

}  // namespace sondrix
