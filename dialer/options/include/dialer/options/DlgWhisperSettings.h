// CDlgWhisperSettings: the modal "AI-Enhanced Detection Settings" dialog: the speech library's
// model folder, rules file and screening reply, its workers, language and detection times. It
// shows whether the library and the model are ready; OK checks the values, writes them into the
// settings object in memory and asks for a restart (the library reads them when it starts).
#pragma once

#include <memory>

#include "dialer/audio/wave_player.h"
#include "dialer/options/speech_settings_model.h"
#include "ui/dialog.h"

namespace dialer {

class CDlgWhisperSettings : public CDialog {
 public:
  // `settings`: the object the values go to; null takes GetSettings().
  explicit CDlgWhisperSettings(CWnd* parent = nullptr, DialerSettings* settings = nullptr);
  ~CDlgWhisperSettings() override;

  const SpeechSettingsModel& Values() const { return m_values; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnModelFolder();
  void OnRulesFile();
  void OnReplyFile();
  void OnPlay();
  void OnRestoreDefaults();
  void OnExchangeOnly();
  void UpdateStatus();

  DialerSettings* m_settings;
  SpeechSettingsModel m_values;
  std::unique_ptr<audio::CWave> m_player;
  bool m_exchanging = false;
};

}  // namespace dialer
