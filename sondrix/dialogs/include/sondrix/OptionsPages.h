// The five pages of the options sheet. Each is a child dialog on the sheet's tabs that exchanges
// its controls with the options being edited; saving a page (page change, OK) writes into them.
#pragma once

#include "sondrix/HotKeyCtrl.h"
#include "sondrix/NumEdit.h"
#include "sondrix/OptionsInfo.h"
#include "sondrix/OptionsSheetModel.h"
#include "sondrix/SwatchButton.h"

#include "ui/controls.h"
#include "ui/dialog.h"

#include <functional>
#include <memory>
#include <vector>

namespace sondrix {

class COptsPage : public CDialog {
 public:
  COptsPage(UINT templateId, COptionsInfo* options, CWnd* parent)
      : CDialog(templateId, parent), m_options(options) {}
  // Stores what the page keeps outside the data exchange (OK of the sheet, after a successful
  // exchange of every page).
  virtual void OnPageOK() {}
  // Enables the controls that depend on other controls' state.
  virtual void UpdateControls() {}
  COptionsInfo* Options() const { return m_options; }

 protected:
  BOOL OnInitDialog() override;
  // A folder edit's check on saving: message and failure on the control when refused.
  void CheckFolder(CDataExchange* pDX, int id, std::string& path);

  COptionsInfo* m_options;
};

class COptsViewDlg : public COptsPage {
 public:
  enum {
    IDC_CHECK_FOR_UPDATES = 1105,
    IDC_SHOW_CHANNEL_NAMES = 1104,
    IDC_VIEW_COLORS = 1106,
    IDC_MAX_DENSITY = 1107,
    IDC_SHOW_INTERPOLATION = 1108,
    IDC_TIME_IN_FRAMES = 1109,
    IDC_VERT_SYNC_CHANS = 1110,
    IDC_VERT_ZOOM_CURSOR = 1111,
    IDC_ZOOM_STEP_HORZ = 1112,
    IDC_ZOOM_STEP_VERT = 1113,
  };
  COptsViewDlg(COptionsInfo* options, CWnd* parent);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnColors();
};

class COptsEditDlg : public COptsPage {
 public:
  enum {
    IDC_DISK_THRESHOLD = 1076,
    IDC_TEMP_BROWSE = 1077,
    IDC_TEMP_FREE_SPACE = 1078,
    IDC_TEMP_FOLDER = 1079,
    IDC_TEMP_SYSTEM = 1080,
    IDC_TEMP_CUSTOM = 1081,
    IDC_UNDO_LEVELS = 1082,
    IDC_UNDO_UNLIMITED = 1083,
  };
  COptsEditDlg(COptionsInfo* options, CWnd* parent);
  void OnPageOK() override;
  void UpdateControls() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  void OnUnlimited();
  void OnTempRadio();
  void OnTempFolderKillFocus();
  void OnBrowse();
  void ShowFreeSpace();

  int m_tempFolderChoice = 0;  // 0 system default, 1 custom folder
  int m_unlimitedUndo = 0;
};

class COptsAudioDlg : public COptsPage {
 public:
  enum {
    IDC_PLAY_BUFFER = 1072,
    IDC_PLAY_DEVICE = 1073,
    IDC_RECORD_BUFFER = 1074,
    IDC_RECORD_DEVICE = 1075,
    IDC_METER_CLIP_THRESHOLD = 1084,
    IDC_MP3_IMPORT_QUALITY = 1085,
    IDC_MP4_DOWNMIX = 1086,
    IDC_MP4_IMPORT_QUALITY = 1087,
    IDC_VBR_QUALITY_EDIT = 1102,
    IDC_VBR_QUALITY_SLIDER = 1103,
  };
  // The devices of one kind (capture: recording), or false when they cannot be listed.
  using DeviceLister = std::function<bool(bool capture, std::vector<DeviceEntry>& devices)>;
  // Replaces the sound system's device lists (tests); an empty one restores them.
  static void SetDeviceLister(DeviceLister lister);

  COptsAudioDlg(COptionsInfo* options, CWnd* parent);
  void OnPageOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  void FillDevices(CComboBox& combo, DeviceChoice& choice, bool capture, const std::string& id);

  CComboBox m_playCombo;
  CComboBox m_recordCombo;
  DeviceChoice m_playDevices;
  DeviceChoice m_recordDevices;
  CEditSliderCtrl m_vbrSlider;
  CNumEdit m_vbrEdit;
};

class COptsRTSADlg : public COptsPage {
 public:
  enum {
    IDC_AVERAGING = 1156,
    IDC_AVERAGING_SPIN = 1157,
    IDC_CHANNEL_MODE = 1158,
    IDC_PLOT_BKGND_COLOR = 1159,
    IDC_PLOT_GRID_COLOR = 1160,
    IDC_FREQ_AXIS = 1161,
    IDC_PEAK_DECAY = 1162,
    IDC_PEAK_HOLD = 1163,
    IDC_PLOT_STYLE = 1164,
    IDC_SHOW_PEAKS = 1165,
    IDC_WINDOW_FUNCTION = 1166,
    IDC_WINDOW_SIZE = 1167,
  };
  COptsRTSADlg(COptionsInfo* options, CWnd* parent);
  void OnPageOK() override;

  CSwatchButton m_bkgndColor;
  CSwatchButton m_gridColor;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  void OnBkgndColor();
  void OnGridColor();

  CComboBox m_windowFunction;
  CComboBox m_windowSize;
  CSpinButtonCtrl m_averagingSpin;
};

class COptsRecordDlg : public COptsPage {
 public:
  enum {
    IDC_ACT_PROMPT = 1088,
    IDC_ACT_ONE_TOUCH = 1089,
    IDC_ACT_SOUND = 1090,
    IDC_CHANNELS = 1091,
    IDC_OUTPUT_BROWSE = 1092,
    IDC_OUTPUT_FOLDER = 1093,
    IDC_HOT_KEY = 1094,
    IDC_HOT_KEY_SELECT = 1095,
    IDC_SAMPLE_RATE = 1096,
    IDC_SAMPLE_SIZE = 1097,
    IDC_START_DURATION = 1098,
    IDC_START_LEVEL = 1099,
    IDC_STOP_DURATION = 1100,
    IDC_STOP_LEVEL = 1101,
  };
  COptsRecordDlg(COptionsInfo* options, CWnd* parent);
  void OnPageOK() override;
  void UpdateControls() override;

  CHotKeyCtrl m_hotKey;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  void OnActivation();
  void OnHotKeySelect();
  void OnBrowse();
  int CheckedActivation() const;

  CComboBox m_hotKeySelect;
  CComboBox m_sampleRate;
  CComboBox m_sampleSize;
  std::unique_ptr<CHotKeyPair> m_hotKeys;
};

}  // namespace sondrix
