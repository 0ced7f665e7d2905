// The "Audio Generator" dialog: format, duration, volume, envelope and modulation of new audio,
// with one tab page per oscillator (carrier and modulator). "Sweep..." turns a start and end
// frequency into the settings of an exponential sweep and closes the dialog with OK.
#pragma once

#include "sondrix/WaveGenModel.h"

#include "ui/controls.h"
#include "ui/dialog.h"

#include <array>

namespace sondrix {

constexpr UINT IDD_WAVEGEN = 146;
constexpr UINT IDD_WAVEGEN_OSC = 147;

// One oscillator's page: waveform, frequency, pulse width, phase and DC bias.
class CWaveGenOscDlg : public CDialog, public engine::WAVEGEN_OSC_PARMS {
 public:
  enum {
    IDC_OSC_BIAS = 1209,
    IDC_OSC_FREQUENCY = 1212,
    IDC_OSC_PHASE = 1217,
    IDC_OSC_PULSE_WIDTH = 1218,
    IDC_OSC_WAVEFORM = 1224,
  };
  explicit CWaveGenOscDlg(CWnd* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  CComboBox m_waveformList;
};

class CWaveGenDlg : public CDialog, public engine::WAVEGEN_MAIN_PARMS {
 public:
  enum {
    IDC_WG_ATTACK = 1207,
    IDC_WG_CHANNELS = 1208,
    IDC_WG_DECAY = 1210,
    IDC_WG_DURATION = 1211,
    IDC_WG_LOG_FADE = 1213,
    IDC_WG_MOD_DEPTH = 1214,
    IDC_WG_MOD_TYPE = 1215,
    IDC_WG_TABS = 1216,
    IDC_WG_RESET = 1219,
    IDC_WG_SAMPLE_SIZE = 1220,
    IDC_WG_SAMPLE_RATE = 1221,
    IDC_WG_SWEEP = 1222,
    IDC_WG_VOLUME = 1223,
  };
  enum { TAB_CARRIER, TAB_MODULATOR, TABS };

  explicit CWaveGenDlg(CWnd* parent = nullptr);
  ~CWaveGenDlg() override;

  void SetParms(const engine::WAVEGEN_PARMS& parms);
  void GetParms(engine::WAVEGEN_PARMS& parms) const;
  // Shows the page of that tab and hides the other.
  void ShowOscPage(int tab);
  CWaveGenOscDlg& Page(int tab) { return m_page[static_cast<size_t>(tab)]; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void OnReset();
  void OnSweep();

  CTabCtrl m_tabs;
  std::array<CWaveGenOscDlg, TABS> m_page;
};

}  // namespace sondrix
