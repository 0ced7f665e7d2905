/*
 * Lets the user pick a microphone and record a voice message to the path given at construction.
 * OnStartStop toggles the recording: it starts a worker thread that runs the recorder, or ends it
 * through StopRecording, which clears the shared m_recording flag and joins the thread. The worker
 * reports a failed start with a posted message, so the error box opens on the dialog's thread.
 * OnOK accepts the dialog once a regular file exists at the path.
 */
#include "dialer/windows/DlgRecorder.h"

#include <chrono>
#include <filesystem>

#include "dialer/foundation/window_messages.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "ui/ddx.h"

namespace dialer {
namespace audio = platform::audio;
namespace {

constexpr const char* kCaption = "Tarvix Auto Dialer";

const DialogTemplate kTemplate{
    "Record Voice",
    309,
    62,
    WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    {
        {DlgItemKind::Static, IDC_STATIC, "Microphone:", 7, 9, 45, 10},
        {DlgItemKind::ComboBox, CDlgRecorder::IDC_MICROPHONE, "", 55, 7, 135, 80,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {DlgItemKind::Button, CDlgRecorder::IDC_START_STOP, "Start Recording", 196, 6, 60, 15,
         WS_TABSTOP},
        {DlgItemKind::Button, CDlgRecorder::IDC_PLAY, "Play", 260, 6, 42, 15, WS_TABSTOP},
        {DlgItemKind::Static, IDC_STATIC, "File Path:", 7, 28, 45, 10},
        {DlgItemKind::Edit, CDlgRecorder::IDC_FILE_PATH, "", 55, 26, 247, 13,
         ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP},
        {DlgItemKind::Static, IDC_STATIC, "The recomend greeting length is more than 10 sec", 7, 46,
         200, 10},
        {DlgItemKind::Button, IDOK, "Apply", 252, 43, 50, 15, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

}  // namespace

std::vector<audio::DeviceInfo> CDlgRecorder::CaptureDevices() {
  std::vector<audio::DeviceInfo> devices;
  for (audio::DeviceInfo& device : audio::ListDevices(audio::Direction::Capture))
    if (device.id != audio::kNullDeviceId) devices.push_back(std::move(device));
  return devices;
}

CDlgRecorder::CDlgRecorder(std::string path, CWnd* parent,
                           std::optional<std::vector<audio::DeviceInfo>> devices)
    : CDialog(&kTemplate, parent), m_path(std::move(path)) {
  // A list that is passed in but empty still counts as given and leads to the "no devices" box;
  // only a missing list makes the dialog ask the system.
  m_devices = devices ? std::move(*devices) : CaptureDevices();
  MapCommand(IDC_START_STOP, &CDlgRecorder::OnStartStop);
  MapCommand(IDC_PLAY, &CDlgRecorder::OnPlay);
  MapMessage(foundation::WM_RECORDING_FAILED, &CDlgRecorder::OnRecordingFailed);
}

CDlgRecorder::~CDlgRecorder() {
  // Destroying a std::thread that is still joinable ends the program, so the worker is joined here
  // whichever way the dialog closed.
  StopRecording();
}

void CDlgRecorder::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MICROPHONE, m_microphones);
}

BOOL CDlgRecorder::OnInitDialog() {
  CDialog::OnInitDialog();
  // The combo box has no sort style, so its entry numbers equal the indexes in m_devices, and
  // OnStartStop relies on that.
  for (const audio::DeviceInfo& device : m_devices) m_microphones.AddString(device.name);
  if (m_devices.empty()) {
    platform::ShowMessageBox(kCaption, "NO Microphone Devices Found..",
                             platform::MB_OK | platform::MB_ICONERROR, GetSafeHwnd());
    EndDialog(IDCANCEL);  // nothing was recorded: the caller must not take a file
    return TRUE;
  }
  m_microphones.SetCurSel(0);
  SetDlgItemText(IDC_FILE_PATH, m_path);
  return TRUE;
}

void CDlgRecorder::OnStartStop() {
  if (!m_recording) {
    int selected = m_microphones.GetCurSel();
    if (selected < 0 || selected >= static_cast<int>(m_devices.size())) return;
    // The flag is set before the thread starts, because the worker's loop ends as soon as it reads
    // false.
    m_recording = true;
    SetDlgItemText(IDC_START_STOP, "Stop recording");
    m_thread = std::thread(&CDlgRecorder::RecordingThread, this, m_devices[selected].id);
    // Play and Apply stay disabled while the worker may still be writing the file.
    for (int id :
         {static_cast<int>(IDC_MICROPHONE), static_cast<int>(IDC_PLAY), static_cast<int>(IDOK)})
      GetDlgItem(id)->EnableWindow(FALSE);
    return;
  }
  StopRecording();
  SetDlgItemText(IDC_START_STOP, "Start recording");
  for (int id :
       {static_cast<int>(IDC_MICROPHONE), static_cast<int>(IDC_PLAY), static_cast<int>(IDOK)})
    GetDlgItem(id)->EnableWindow(TRUE);
}

// Waits for the worker, which looks at the flag every 100 ms: a stop that comes 30 ms into a sleep
// waits about 70 ms more, plus the recorder's own Stop. Calling it with no thread running is
// harmless, as joinable() is then false.
void CDlgRecorder::StopRecording() {
  m_recording = false;
  if (m_thread.joinable()) m_thread.join();
}

void CDlgRecorder::RecordingThread(std::string deviceId) {
  if (!m_recorder.Start(m_path, deviceId)) {
    // The dialog stays in its recording state until the user presses "Stop recording".
    PostMessage(foundation::WM_RECORDING_FAILED);
    return;
  }
  while (m_recording) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_recorder.Stop();
}

LRESULT CDlgRecorder::OnRecordingFailed(WPARAM, LPARAM) {
  platform::ShowMessageBox(kCaption, m_recorder.LastError(),
                           platform::MB_OK | platform::MB_ICONERROR, GetSafeHwnd());
  return 0;
}

void CDlgRecorder::OnPlay() {
  platform::ShellOpen(m_path);
}

void CDlgRecorder::OnOK() {
  std::error_code error;
  // The error_code overload reports a missing or unreadable path as false instead of throwing.
  if (std::filesystem::is_regular_file(m_path, error)) {
    EndDialog(IDOK);
    return;
  }
  platform::ShowMessageBox(
      kCaption, "Please press 'Start recording' button to record the voice message file!",
      platform::MB_OK, GetSafeHwnd());
}

void CDlgRecorder::OnCancel() {
  StopRecording();
  CDialog::OnCancel();
}

}  // namespace dialer
