/*
 * Builds two small dialog bars, one for pitch and one for volume, and passes what the user sets
 * there to the main frame. The templates and strings have to be registered before a bar is created
 * from them. On creation the base class attaches the controls, then OnInitDialog gives them their
 * ranges, values and resize anchors. Pitch goes from the slider straight to the frame, while
 * volume and mute are kept in m_setting, which is read from the profile at construction and
 * written back at destruction. Without a main frame, changes stay in the bar.
 */
#include "sondrix/PitchVolumeBars.h"

#include "sondrix/BarIcons.h"
#include "sondrix/DialogBars.h"
#include "sondrix/MainFrame.h"
#include "sondrix/Persist.h"
#include "ui/app.h"
#include "ui/ddx.h"
#include "ui/resources.h"

#include <cmath>
#include <mutex>

namespace sondrix {

namespace {

constexpr const char* kSection = "Settings";

// Places a control one unit from the top with height 12, which leaves one unit free below it in a
// bar 14 high.
DlgItem Item(DlgItemKind kind, int id, int x, int cx, DWORD style = 0) {
  DlgItem i;
  i.kind = kind;
  i.id = id;
  i.x = x;
  i.y = 1;
  i.cx = cx;
  i.cy = 12;
  i.style = style;
  return i;
}

}  // namespace

int CVolumeSetting::SliderPos() const {
  // Rounds, since a cast alone would lose a step: 0.29 * 100 comes out just under 29 and would be
  // cut to 28.
  return static_cast<int>(std::lround(volume * 100));
}

void RegisterPitchVolumeTemplates() {
  static std::once_flag once;
  // Runs the registration once, however often and from whichever thread this is called.
  std::call_once(once, [] {
    ui::Resources& r = ui::GetResources();
    DialogTemplate pitch;
    pitch.caption = "Pitch";
    pitch.cx = 110;
    pitch.cy = 14;
    pitch.style = WS_CHILD;
    pitch.items = {Item(DlgItemKind::Slider, CPitchBar::IDC_PITCH_SLIDER, 2, 70),
                   Item(DlgItemKind::Edit, CPitchBar::IDC_PITCH_EDIT, 74, 32, ES_AUTOHSCROLL)};
    r.AddDialog(IDD_PITCHBAR, pitch);
    // The part before the line break is the long description, the part after it the short tooltip,
    // as in MFC string tables.
    r.AddString(CPitchBar::IDC_PITCH_SLIDER, "Set the playback pitch\nPitch");
    r.AddString(CPitchBar::IDC_PITCH_EDIT, "Edit the playback pitch");

    DialogTemplate volume;
    volume.caption = "Volume";
    volume.cx = 90;
    volume.cy = 14;
    volume.style = WS_CHILD;
    volume.items = {Item(DlgItemKind::Button, CVolumeBar::IDC_VOLUME_MUTE, 2, 12, BS_OWNERDRAW),
                    Item(DlgItemKind::Slider, CVolumeBar::IDC_VOLUME_SLIDER, 16, 72)};
    r.AddDialog(IDD_VOLUMEBAR, volume);
    r.AddString(CVolumeBar::IDC_VOLUME_MUTE, "Mute the output\nMute");
    r.AddString(CVolumeBar::IDC_VOLUME_SLIDER, "Set the output volume\nVolume");
  });
}

// --- pitch -----------------------------------------------------------------------------------

// -2 ... +2 octaves, 100 positions per octave, shown with two decimals.
const CEditSliderCtrl::INFO CPitchBar::kSliderInfo = {-200, 200, 0, 100, 0, 0, 1.0f, 2};

CPitchBar::CPitchBar() {
  MapNotify(NEN_CHANGED, IDC_PITCH_EDIT, &CPitchBar::OnEditChanged);
}

void CPitchBar::DoDataExchange(CDataExchange* pDX) {
  CDialogBarEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PITCH_SLIDER, m_Slider);
  DDX_Control(pDX, IDC_PITCH_EDIT, m_Edit);
}

BOOL CPitchBar::OnInitDialog() {
  CDialogBarEx::OnInitDialog();
  // The base class call above has to come first: it runs the data exchange that attaches m_Slider
  // and m_Edit to their windows.
  m_Slider.Init(kSliderInfo, &m_Edit);
  m_Edit.SetVal(0.0);
  static const CCtrlResize::CTRL_LIST anchors[] = {
      {IDC_PITCH_SLIDER, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_RIGHT},
      {IDC_PITCH_EDIT, CCtrlResize::BIND_RIGHT},
      {0, 0}};
  m_BarResize.AddControlList(this, anchors);
  return FALSE;
}

void CPitchBar::OnSize(UINT nType, int cx, int cy) {
  CDialogBarEx::OnSize(nType, cx, cy);
  // The docking manager draws the gripper outside the bar, docked or floating.
  m_BarResize.SetOriginOffset(CPoint(0, 0));
  m_BarResize.OnSize();
}

void CPitchBar::OnEditChanged(NMHDR*, LRESULT* result) {
  // The value is read from the slider, which was tied to the edit in OnInitDialog, and not from
  // the edit that sent the notification.
  if (CMainFrame* frame = CMainFrame::Get()) frame->SetPitch(m_Slider.GetVal());
  if (result) *result = 0;
}

// --- volume ----------------------------------------------------------------------------------

CVolumeBar::CVolumeBar() {
  m_setting.volume = CPersist::GetDouble(kSection, "Volume", 1.0);
  if (CWinApp* app = AfxGetApp()) m_setting.mute = app->GetProfileInt(kSection, "Mute", 0) != 0;
  MapCommand(IDC_VOLUME_MUTE, &CVolumeBar::ToggleMute);
  // The second of two quick clicks arrives as a double click; without this entry it would be lost
  // and the mute state would change once instead of twice.
  MapNotifyCode(IDC_VOLUME_MUTE, BN_DOUBLECLICKED, &CVolumeBar::ToggleMute);
}

CVolumeBar::~CVolumeBar() {
  CPersist::WriteDouble(kSection, "Volume", m_setting.volume);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, "Mute", m_setting.mute ? 1 : 0);
}

void CVolumeBar::DoDataExchange(CDataExchange* pDX) {
  CDialogBarEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VOLUME_MUTE, m_MuteBtn);
  DDX_Control(pDX, IDC_VOLUME_SLIDER, m_Slider);
}

BOOL CVolumeBar::OnInitDialog() {
  CDialogBarEx::OnInitDialog();
  m_Slider.SetRange(0, 100);
  m_Slider.SetPos(m_setting.SliderPos());
  RegisterBarIcons();
  m_MuteBtn.SetIcons(IDI_BAR_SOUND, IDI_BAR_MUTED);
  m_MuteBtn.SetCheck(m_setting.mute ? BST_CHECKED : BST_UNCHECKED);
  static const CCtrlResize::CTRL_LIST anchors[] = {
      {IDC_VOLUME_MUTE, CCtrlResize::BIND_LEFT},
      {IDC_VOLUME_SLIDER, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_RIGHT},
      {0, 0}};
  m_BarResize.AddControlList(this, anchors);
  return FALSE;
}

void CVolumeBar::OnSize(UINT nType, int cx, int cy) {
  CDialogBarEx::OnSize(nType, cx, cy);
  m_BarResize.SetOriginOffset(CPoint(0, 0));
  m_BarResize.OnSize();
}

void CVolumeBar::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
  m_setting.FromSlider(m_Slider.GetPos());
  Apply();
  CDialogBarEx::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CVolumeBar::ToggleMute() {
  m_setting.mute = !m_setting.mute;
  // The state can change while the bar has no window; OnInitDialog then sets the check mark from
  // m_setting.
  if (m_MuteBtn.GetWx()) m_MuteBtn.SetCheck(m_setting.mute ? BST_CHECKED : BST_UNCHECKED);
  Apply();
}

// Moves the slider to match but does not call Apply, so the frame is not told of the new volume
// from here.
void CVolumeBar::SetVolume(double volume) {
  m_setting.volume = volume;
  if (m_Slider.GetWx()) m_Slider.SetPos(m_setting.SliderPos());
}

void CVolumeBar::Apply() {
  if (CMainFrame* frame = CMainFrame::Get()) frame->SetVolume(GetEffectiveVolume());
}

}  // namespace sondrix
