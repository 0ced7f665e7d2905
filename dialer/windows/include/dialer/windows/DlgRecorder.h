// CDlgRecorder: the modal "Record Voice" dialog that records a greeting from a microphone into a
// WAV file (16 kHz, mono, 16-bit). A recording thread opens the device and the file and closes
// them again when the user stops; the device's own thread writes each full buffer. Without any
// capture device the dialog says so and answers IDCANCEL; IDOK means the file exists.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialer/windows/wave_recorder.h"
#include "platform/audio/audio_device.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace dialer {

class CDlgRecorder : public CDialog {
 public:
  enum : int {
    IDC_MICROPHONE = 1053,
    IDC_START_STOP = 1054,
    IDC_PLAY = 1056,
    IDC_FILE_PATH = 1057,
  };

  // The capture devices a user can record from (the clocked null device is no microphone).
  static std::vector<platform::audio::DeviceInfo> CaptureDevices();

  // `devices`: the list to offer instead of the system's (tests).
  CDlgRecorder(std::string path, CWnd* parent = nullptr,
               std::optional<std::vector<platform::audio::DeviceInfo>> devices = std::nullopt);
  ~CDlgRecorder() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;

  bool IsRecording() const { return m_recording; }
  std::string LastError() const { return m_recorder.LastError(); }

 private:
  void OnStartStop();
  void OnPlay();
  LRESULT OnRecordingFailed(WPARAM, LPARAM);
  void StopRecording();
  void RecordingThread(std::string deviceId);

  std::string m_path;
  std::vector<platform::audio::DeviceInfo> m_devices;
  CComboBox m_microphones;
  WaveRecorder m_recorder;
  std::atomic<bool> m_recording{false};
  std::thread m_thread;
};

}  // namespace dialer
