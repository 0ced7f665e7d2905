/*
 * Edits the advanced SIP settings: codec order, sound devices, STUN server, ICE and port.
 * OnInitDialog collects the codecs and device names, loads m_values and fills the lists; the codec
 * buttons then change m_values and redraw the lists from it. OnOK reads the controls, lets the
 * model apply them to the settings, and hands codecs and devices to the SIP client only if they
 * changed and a client exists.
 */
#include "dialer/options/DlgSIPAdvanced.h"

#include "dialer/options/options_page_model.h"
#include "dialer/options/options_resources.h"
#include "dialer/sip/SIPClient.h"
#include "platform/audio/audio_device.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"

namespace dialer {

using namespace foundation;
using namespace dialer::sip;

namespace {

// The names of the sound devices: from the running SIP layer, else from the audio-device layer.
void ListDeviceNames(CSipClient* client, std::vector<std::string>& capture,
                     std::vector<std::string>& playback) {
  if (client && client->IsStarted()) {
    std::string captureText, playbackText;
    // The SIP layer gives each group of names as a single text, which SplitList takes apart.
    ListSoundDevices(captureText, playbackText);
    capture = SplitList(captureText);
    playback = SplitList(playbackText);
    return;
  }
  namespace audio = platform::audio;
  for (const audio::DeviceInfo& device : audio::ListDevices(audio::Direction::Capture))
    capture.push_back(device.name);
  for (const audio::DeviceInfo& device : audio::ListDevices(audio::Direction::Playback))
    playback.push_back(device.name);
}

// The stored name is turned into a position in names, so the box must keep the items in that same
// order.
void FillDevices(CComboBox& box, const std::vector<std::string>& names, const std::string& stored) {
  for (const std::string& name : names) box.AddString(name);
  box.SetCurSel(SipAdvancedModel::DeviceIndex(names, stored));
}

// Rebuilds the list from the model's codecs. A negative select leaves no row selected; otherwise
// the row is also scrolled into view.
void FillList(CListCtrl& list, const std::vector<std::string>& codecs, int select) {
  list.DeleteAllItems();
  for (int i = 0; i < static_cast<int>(codecs.size()); ++i)
    list.InsertItem(i, codecs[static_cast<size_t>(i)]);
  if (select >= 0) {
    list.SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(select, FALSE);
  }
}

}  // namespace

CDlgSIPAdvanced::CDlgSIPAdvanced(CWnd* parent) : CDialog(IDD_SIP_ADVANCED, parent) {
  RegisterOptionsResources();
  MapCommand(IDC_CODEC_ENABLE, &CDlgSIPAdvanced::OnEnable);
  MapCommand(IDC_CODEC_DISABLE, &CDlgSIPAdvanced::OnDisable);
  MapCommand(IDC_CODEC_UP, &CDlgSIPAdvanced::OnUp);
  MapCommand(IDC_CODEC_DOWN, &CDlgSIPAdvanced::OnDown);
  MapNotifyCode(IDC_MICROPHONE, CBN_SELCHANGE, &CDlgSIPAdvanced::OnDeviceChanged);
  MapNotifyCode(IDC_SPEAKER, CBN_SELCHANGE, &CDlgSIPAdvanced::OnDeviceChanged);
}

BOOL CDlgSIPAdvanced::OnInitDialog() {
  DialerSettings& settings = *GetSettings();
  m_available.SubclassDlgItem(IDC_CODECS_AVAILABLE, this);
  m_enabled.SubclassDlgItem(IDC_CODECS_ENABLED, this);
  m_microphone.SubclassDlgItem(IDC_MICROPHONE, this);
  m_speaker.SubclassDlgItem(IDC_SPEAKER, this);
  m_available.InsertColumn(0, "available codecs", LVCFMT_LEFT, 123);
  m_enabled.InsertColumn(0, "enabled codecs", LVCFMT_LEFT, 130);

  CSipClient* client = FindSipClient();
  std::string offered;
  if (client) {
    // The client is started first because it is asked for its codecs next, and ListDeviceNames
    // uses its device names only if it runs. Without a client, offered stays empty.
    if (!client->IsStarted()) SipClientStart();
    client->GetCodecList(offered);
  }
  m_values.Open(settings, offered);
  FillCodecLists(-1, -1);

  std::vector<std::string> capture, playback;
  ListDeviceNames(client, capture, playback);
  FillDevices(m_microphone, capture, settings.sipmic.Get());
  FillDevices(m_speaker, playback, settings.sipspk.Get());
  // Runs last because it fills the remaining controls through DoDataExchange, which needs the
  // values set by Open.
  return CDialog::OnInitDialog();
}

void CDlgSIPAdvanced::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_STUN_SERVER, m_values.stunServer);
  int ice = m_values.iceEnabled ? 1 : 0;
  DDX_Check(pDX, IDC_ICE, ice);
  m_values.iceEnabled = ice != 0;
  // The port passes through an unsigned copy for the range check. Entries such as 0 or 70000 are
  // refused, and OnOK then stays in the dialog.
  UINT port = static_cast<UINT>(m_values.sipPort);
  DDX_Text(pDX, IDC_SIP_PORT, port);
  DDV_MinMaxUInt(pDX, port, 1, 65535);
  m_values.sipPort = static_cast<int>(port);
}

// Each index is the row to select in its list, -1 for none.
void CDlgSIPAdvanced::FillCodecLists(int selectEnabled, int selectAvailable) {
  FillList(m_enabled, m_values.enabled, selectEnabled);
  FillList(m_available, m_values.available, selectAvailable);
}

void CDlgSIPAdvanced::OnEnable() {
  const int moved = m_values.Enable(m_available.GetSelectionMark());
  // The selection follows the codec into the other list. A negative result means nothing moved,
  // and both lists stay as they are.
  if (moved >= 0) FillCodecLists(moved, -1);
}

void CDlgSIPAdvanced::OnDisable() {
  const int moved = m_values.Disable(m_enabled.GetSelectionMark());
  if (moved >= 0) FillCodecLists(-1, moved);
}

void CDlgSIPAdvanced::OnUp() {
  const int moved = m_values.MoveUp(m_enabled.GetSelectionMark());
  // Only the order of the enabled codecs changes, so the available list is not rebuilt.
  if (moved >= 0) FillList(m_enabled, m_values.enabled, moved);
}

void CDlgSIPAdvanced::OnDown() {
  const int moved = m_values.MoveDown(m_enabled.GetSelectionMark());
  if (moved >= 0) FillList(m_enabled, m_values.enabled, moved);
}

// Raised by the user's choice only: setting a combo box selection from code sends no
// CBN_SELCHANGE, so the preselection made by FillDevices does not count as a pick.
void CDlgSIPAdvanced::OnDeviceChanged() {
  m_values.devicesPicked = true;
}

void CDlgSIPAdvanced::OnOK() {
  if (!UpdateData(TRUE)) return;
  const int mic = m_microphone.GetCurSel();
  const int speaker = m_speaker.GetCurSel();
  // A box without a selection yields an empty name, as GetLBText needs a valid index.
  m_values.microphone = mic >= 0 ? m_microphone.GetLBText(mic) : std::string();
  m_values.speaker = speaker >= 0 ? m_speaker.GetLBText(speaker) : std::string();

  DialerSettings& settings = *GetSettings();
  const SipAdvancedModel::Applied applied = m_values.Apply(settings);
  CSipClient* client = FindSipClient();
  if (applied.codecsChanged && client) ApplyCodecPriorities(applied.codecs);
  if (applied.devicesChanged) {
    if (client) SelectSoundDevices(m_values.microphone, m_values.speaker);
    // Shown for any change of device, even when there is no client to pass it to.
    MessageBox(SipAdvancedModel::kRestartNotice, kDialerBoxCaption, MB_OK);
  }
  // The file is written only if the model asks for it. A failure is reported, but the dialog still
  // closes with IDOK.
  if (applied.saveFile && !SaveDialerSettings())
    MessageBox("The settings could not be written to the settings file.", kDialerBoxCaption,
               MB_OK | MB_ICONWARNING);
  EndDialog(IDOK);
}

}  // namespace dialer
