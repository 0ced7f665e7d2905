// The modeless window with which greetings are recorded: live input levels, recording into a
// WAVE file with elapsed time, file size, free disk space and a coloured status, pause and
// resume, start and stop by sound level, playback in step with the recording, and opening the
// finished recording in the editor. It always records the greeting format (mono, 16000 Hz,
// 16 bits) unless the user types another one.
#pragma once

#include "sondrix/CtrlResize.h"
#include "sondrix/PersistDlg.h"
#include "sondrix/RecordModel.h"
#include "sondrix/engine/Wave.h"
#include "sondrix/engine/device/DSCapture.h"
#include "ui/controls.h"

#include <string>
#include <vector>

namespace sondrix {

// The input level bars of the record dialog, one per channel on a 48 dB scale.
class CRecordLevelCtrl : public CWnd {
 public:
  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  // Levels 0 ... 1 per channel.
  void SetLevels(const std::vector<double>& levels);

 private:
  std::vector<double> m_levels;
};

class CRecordDlg : public CPersistDlg {
 public:
  enum {
    IDD = 137,
    IDC_CHANNELS = 1125,
    IDC_CHANNELS_LABEL = 1126,
    IDC_ELAPSED = 1127,
    IDC_FREE_SPACE = 1128,
    IDC_METER = 1129,
    IDC_OPEN_RECORDING = 1130,
    IDC_PAUSE = 1131,
    IDC_RECORD_SIZE = 1132,
    IDC_SAMPLE_RATE = 1134,
    IDC_SAMPLE_RATE_LABEL = 1135,
    IDC_SAMPLE_SIZE = 1136,
    IDC_SAMPLE_SIZE_LABEL = 1137,
    IDC_STATUS = 1139,
    IDC_SYNC_PLAYBACK = 1141,
  };
  // Flags of Stop.
  enum { STOP_OPEN = 2, STOP_CLOSE = 4 };
  static constexpr UINT_PTR kTimerId = 1792;

  // The recording capture: its buffer exists from Record to Close.
  class CRecordCapture : public engine::CDSCapture {
   public:
    bool HasBuffer() const { return m_buffer != nullptr; }
  };
  // The monitor capture: loops without a file and keeps the last 100 ms for the meters.
  class CWaveDSCapture : public engine::CDSCapture {
   public:
    ~CWaveDSCapture() override;
    bool StartMonitor(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits);
    bool ReadLatest();
    bool HasBuffer() const { return m_buffer != nullptr; }
    void CloseMonitor() { m_buffer.reset(); }
    const engine::CWave& GetWave() const { return m_Wave; }

   private:
    engine::CWave m_Wave;
  };

  explicit CRecordDlg(const std::string& outputPath);
  ~CRecordDlg() override;

  // Asks for the output file first when the activation is Prompt; null when that was cancelled
  // or the dialog could not be made (no capture device).
  static CRecordDlg* CreateModeless();
  static bool AskOutputPath(std::string& path);
  // An open document of that path: an unmodified one is closed; a modified one stops the
  // recording from replacing it (false).
  static bool CheckNotOpen(const std::string& path);
  // (index + 1) * 8 bits.
  static int GetSampleSize(CComboBox& combo);
  static void InitSampleRateCombo(CComboBox& combo, int rate);
  static void InitSampleSizeCombo(CComboBox& combo, int bits);

  bool StartRecording();
  bool Stop(int flags);
  bool Pause(bool pause);
  bool ConfirmStop();
  void ShowAndActivate();
  bool ResetDevice();

  RecordState GetState();
  bool HasRecording() const { return m_Capture.HasBuffer(); }
  const std::string& GetOutputPath() const { return m_OutputPath; }
  // The frame deletes the dialog itself (it is going): no closing report.
  void DetachFromFrame() { m_bNotifyFrame = false; }

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnDestroy() override;

 private:
  bool CreateCaptures();
  void LoadSettings();
  void SaveSettings();
  bool RestartMonitoring();
  void OnFormatChange();
  void CallAfterFormatChange();
  void UpdateCaption();
  void UpdateControls();
  void UpdateDisplays();
  void UpdateFreeSpace();
  void OnPauseButton();
  LRESULT OnHalfWritten(WPARAM, LPARAM);
  LRESULT OnCaptureError(WPARAM, LPARAM);

  CComboBox m_SampleSizeCombo;
  CComboBox m_SampleRateCombo;
  CStatic m_Status, m_FreeSpace, m_RecordSize, m_Elapsed;
  int m_Channels = 1;
  int m_SyncPlayback = 0;
  int m_OpenRecording = 1;
  CCtrlResize m_Resize;
  CSize m_MinSize;  // the smallest client size: the template's
  std::string m_InitialCaption;
  CRecordLevelCtrl m_Meter;
  bool m_bClosing = false;
  bool m_bCreateFailed = false;
  bool m_bNotifyFrame = true;
  int m_SampleRate = 16000;
  int m_SampleSize = 16;
  CRecordCapture m_Capture;
  CWaveDSCapture m_Monitor;
  std::string m_OutputPath;
  std::string m_OutputFolder;
  std::string m_FreeSpaceText;
  CSoundTrigger m_Trigger{-12, 0, -36, 1};
};

}  // namespace sondrix
