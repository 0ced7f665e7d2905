// The small modal dialogs that collect an edit's parameters before the view runs it: Amplify,
// Change Format, Fade, Insert Silence, Normalize, Resample, Swap Channels and Speaker
// Assignments. Most remember their values in the settings: read when the dialog is made,
// written when it goes (so a value changes only after OK passed the checks). Their rules live
// in EditDialogValues.h.
#pragma once

#include "sondrix/EditDialogValues.h"

#include "sondrix/engine/WaveProcess.h"
#include "ui/controls.h"
#include "ui/dialog.h"

#include <cstdint>
#include <string>

namespace sondrix {

constexpr UINT IDD_AMPLIFY = 113;
constexpr UINT IDD_CHANGE_FORMAT = 114;
constexpr UINT IDD_FADE = 116;
constexpr UINT IDD_INSERT_SILENCE = 120;
constexpr UINT IDD_NORMALIZE = 125;
constexpr UINT IDD_RESAMPLE = 138;
constexpr UINT IDD_SPEAKERS = 140;
constexpr UINT IDD_SWAP_CHANNELS = 142;

// Registers the templates of these dialogs and of the find and plug-in dialogs.
void RegisterEditDlgResources();

class CAmplifyDlg : public CDialog {
 public:
  enum { IDC_AMP_CLIP = 1010, IDC_AMP_GAIN = 1011, IDC_AMP_NEW_PEAK = 1012 };
  // `peak`: the selection's peak level in dB.
  explicit CAmplifyDlg(double peak, CWnd* parent = nullptr);
  ~CAmplifyDlg() override;

  double m_Gain = 3.0;
  double m_Peak = 0;
  double m_InitialGain = 3.0;

  // Shows the peak after `gain` and the clip warning.
  void UpdatePeak(double gain);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

 private:
  void OnGainKillFocus();
};

class CChangeFormatDlg : public CDialog {
 public:
  enum { IDC_FMT_CHANNELS = 1013, IDC_FMT_SAMPLE_SIZE = 1014, IDC_FMT_SAMPLE_RATE = 1015 };
  explicit CChangeFormatDlg(CWnd* parent = nullptr);

  UINT m_SampleRate = 44100;
  UINT m_SampleSize = 16;
  UINT m_Channels = 2;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class CFadeDlg : public CDialog {
 public:
  enum {
    IDC_FADE_END = 1019,
    IDC_FADE_LOG = 1020,
    IDC_FADE_START = 1021,
    IDC_FADE_IN = 1022,
    IDC_FADE_OUT = 1023,
    IDC_FADE_CUSTOM = 1024
  };
  explicit CFadeDlg(CWnd* parent = nullptr);
  ~CFadeDlg() override;

  FadeValues m_Values;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  void OnType();
};

class CInsertSilenceDlg : public CDialog {
 public:
  enum { IDC_SILENCE_LENGTH = 1041, IDC_SILENCE_UNIT = 1042 };
  explicit CInsertSilenceDlg(UINT sampleRate, CWnd* parent = nullptr);
  ~CInsertSilenceDlg() override;

  // The duration times the sample rate, to the nearest frame.
  int GetFrameCount() const;

  std::string m_Length;
  UINT m_SampleRate;
  double m_Duration = 1.0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CNormalizeDlg : public CDialog {
 public:
  enum {
    IDC_NORM_INDEPENDENT = 1067,
    IDC_NORM_NORMALIZE = 1068,
    IDC_NORM_LEVEL = 1069,
    IDC_NORM_DB = 1070,
    IDC_NORM_UNBIAS = 1071
  };
  explicit CNormalizeDlg(CWnd* parent = nullptr);
  ~CNormalizeDlg() override;

  NormalizeValues m_Values;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  void UpdateEnabling();
};

class CResampleDlg : public CDialog {
 public:
  enum { IDC_RESAMPLE_QUALITY = 1142, IDC_RESAMPLE_RATE = 1143 };
  explicit CResampleDlg(UINT currentRate, CWnd* parent = nullptr);
  ~CResampleDlg() override;

  int m_Quality = 0;
  UINT m_SampleRate;
  UINT m_CurrentRate;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  CComboBox m_qualityList;
};

class CSwapChannelsDlg : public CDialog {
 public:
  enum { IDC_SWAP_FIRST = 1189, IDC_SWAP_SECOND = 1190 };
  explicit CSwapChannelsDlg(const engine::CWave& wave, CWnd* parent = nullptr);

  int m_First = 0;
  int m_Second = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void OnSelChange();

  const engine::CWave& m_wave;
  CComboBox m_firstList;
  CComboBox m_secondList;
};

class CSpeakersDlg : public CDialog {
 public:
  enum { IDC_SPEAKERS_LIST = 1187, IDC_SPEAKERS_RESET = 1188 };
  explicit CSpeakersDlg(CWnd* parent = nullptr);

  void SetChannels(UINT channels, uint32_t mask) {
    m_Channels = channels;
    m_ChannelMask = mask;
  }
  static std::string GetSpeakerName(int bit);
  CListCtrl& List() { return m_list; }

  UINT m_Channels = 0;
  uint32_t m_ChannelMask = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void OnReset();
  CListCtrl m_list;
};

}  // namespace sondrix
