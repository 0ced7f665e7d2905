// The editor's multi-document main window: tool bars and panels docked around the document
// windows (their layout kept from one run to the next), menus, accelerators, status panes, the
// live options and how they reach the running components.
#pragma once

#include "sondrix/engine/device/DSPlayer.h"
#include "sondrix/engine/Generator.h"
#include "sondrix/engine/PluginManager.h"
#include "sondrix/DialogBars.h"
#include "sondrix/FramePlayer.h"
#include "sondrix/FrequencyPlotBar.h"
#include "sondrix/HistoryBar.h"
#include "sondrix/MeterBar.h"
#include "sondrix/ResultsBar.h"
#include "sondrix/FrameTransportHost.h"
#include "sondrix/OptionsInfo.h"
#include "ui/frame.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sondrix::engine {
class CUndoManager;
}  // namespace sondrix::engine
class wxFileHistory;
class wxMenu;
class wxMenuItem;

namespace sondrix {

class CSondrixView;
class CChildFrame;
class CRecordDlg;

// Bars of the frame: control ids, pane names (their captions).
struct BarInfo {
  UINT id;
  UINT toggleCommand;
  const char* caption;
};
extern const BarInfo kBars[9];

// The frame's accelerator table (43 entries).
const std::vector<ACCEL>& MainFrameAccelerators();

// A saved bar layout can be used only when every pane it names is a bar of the frame.
bool VerifyBarState(const std::string& layout, const std::vector<std::string>& barNames);

class CMainFrame : public CMDIFrameWnd {
 public:
  static constexpr int kInitialWidth = 600;
  static constexpr int kInitialHeight = 300;
  // Room left for the documents below the bars on a first start: the frame's first width, and
  // a useful height.
  static constexpr int kDocumentWidth = kInitialWidth;
  static constexpr int kDocumentHeight = 320;

  CMainFrame();
  ~CMainFrame() override;

  // The running program's main frame, null when none exists.
  static CMainFrame* Get();

  BOOL Create();
  int OnCreate() override;
  BOOL DestroyWindow() override;
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  void OnDestroy() override;

  const COptionsInfo& GetOptions() const { return m_Options; }
  COptionsInfo& GetOptions() { return m_Options; }
  CSondrixView* GetActiveSondrixView() const { return m_pActiveView; }
  engine::CUndoManager* GetActiveUndoManager() const;
  void UpdateHistoryBar();
  void UpdateBars();
  void OnActivateView(CSondrixView* view);
  void OnDestroyView(CSondrixView* view);
  void SetStatusText(const std::string& text) { SetPaneText(4, text); }
  void ApplyOptions(const COptionsInfo& previous);
  void ShowChannelBar(bool show);
  void OnTimer(UINT_PTR nIDEvent) override;
  bool IsChannelBarShown() const { return m_bShowChannelBar; }
  // Adds the file to the recent-file list of the File menus.
  void AddToRecentFileList(const std::string& path);

  // Names of the bars the frame has (pane names).
  static std::vector<std::string> BarNames();

  // --- player and dialog bars ---------------------------------------------------------------
  engine::CDSPlayer& GetPlayer() { return m_Player; }
  CSondrixView* GetPlayerView() const { return m_Transport.GetPlayerView(); }
  // Makes the active view the player's view and opens its wave in the player.
  bool BindPlayer();
  // Forgets the player's view and closes the player.
  void ClosePlayer();
  CNavBar& GetNavBar() { return m_wndNavBar; }
  CVolumeBar& GetVolumeBar() { return m_wndVolumeBar; }
  CPitchBar& GetPitchBar() { return m_wndPitchBar; }
  engine::CPluginManager& GetPluginManager() { return m_PluginMgr; }

  // --- docked panels (MainFramePanels.cpp) ----------------------------------------------------
  CHistoryBar& GetHistoryBar() { return m_wndHistoryBar; }
  CMeterBar& GetMeterBar() { return m_wndMeterBar; }
  CResultsBar& GetResultsBar() { return m_wndResultsBar; }
  CSpectrumBar& GetSpectrumBar() { return m_wndSpectrumBar; }
  // The meters and the spectrum follow the play position (the playback timer); stopped, the
  // meters fall.
  void UpdatePanels();
  // One tick of the visible meters and spectrum at the play `position` (frames).
  void FeedPanels(bool playing, int32_t position);
  // The panels show the active document (after it changed, or its wave did).
  void ResetPanels();

  // --- transport and recording (MainFrameTransport.cpp) --------------------------------------
  CTransport& GetTransport() { return m_Transport; }
  bool Play(bool play) { return m_Transport.Play(play); }
  bool Stop() { return m_Transport.Stop(); }
  bool IsPlaying() const { return m_Player.IsPlaying(); }
  bool SetVolume(double volume) { return m_Transport.SetVolume(volume); }
  bool SetPitch(double octaves) { return m_Transport.SetPitch(octaves); }
  void SetNow(double frame, bool centre = false) { m_Transport.SetNow(frame, centre); }
  void SetSelection(double start, double end) { m_Transport.SetSelection(start, end); }
  bool SetPosition(double frame) { return m_Transport.SetPosition(frame); }
  bool IsPlayingDocument(CSondrixView* view) const { return m_Transport.IsPlayingDocument(view); }
  bool Find(CTransport::FindRecord& result, bool withDialog);
  // Opens (create) or shows the record dialog; without create, a running recording stops.
  bool ShowRecordDlg(bool create);
  CRecordDlg* GetRecordDlg() const { return m_pRecordDlg; }
  const RECORD_OPTIONS& GetRecordOptions() const { return m_Options.Record; }
  RECORD_OPTIONS& GetRecordOptions() { return m_Options.Record; }
  // Grabs the start and stop keys of the recording options on the whole desktop.
  void RegisterHotKeys();
  // The hot key with that id (0 start, 1 stop) was pressed.
  void OnHotKey(int id);
  // False when a running recording must not be ended (the user said No).
  bool CanCloseWhileRecording();
  // Closing asks first while a recording runs (see CanCloseWhileRecording).
  void OnClose() override;
  // Refreshes the Play button at once.
  void UpdateTransportButtons();
  // Play asks for sound again: a player that failed is made and bound anew, and its failure is
  // shown again.
  void RetryPlayer();
  // The transport bar shows Pause in Play's place while playing, and Play again once stopped.
  void UpdatePlayPauseTool();

 private:
  void MapTransportCommands();
  LRESULT OnStartRecordMode(WPARAM wParam, LPARAM lParam);
  LRESULT OnRecordDlgClosed(WPARAM wParam, LPARAM lParam);
  bool IsRecording() const;
  void PollHotKeys();
  // Finishes a recording still running and lets go of the hot keys (the frame is going).
  void DestroyRecordControl();
  CTransportPlayerOf<engine::CDSPlayer> m_transportPlayer{m_Player};
  CFrameTransportHost m_transportHost{*this};
  CTransport m_Transport{m_transportPlayer, m_transportHost};
  CRecordDlg* m_pRecordDlg = nullptr;
  class CHotKeys* m_hotKeys = nullptr;

 private:
  wxMenuBar* BuildFrameMenu();
  wxMenuBar* BuildDocumentMenu();
  // --- the recent-file list in the File menus (MainFrameRecentFiles.cpp) ---------------------
  // Ends a File menu with its place for the list, then Exit.
  void AppendRecentFilesAndExit(wxMenu* file);
  // Shows the list as it is now in every File menu.
  void ShowRecentFiles();
  struct RecentFilesPlace {
    wxMenu* menu;
    wxMenuItem* separator;  // the one between the list and Exit, null while the list is empty
  };
  std::vector<RecentFilesPlace> m_recentPlaces;
  bool CreateBars();
  void ToggleBar(const std::string& name);
  void OnUpdateFormatPane(CCmdUI* ui, int& shown, int which);
  LRESULT OnHandleDlgKey(WPARAM wParam, LPARAM lParam);
  LRESULT OnInsertPluginMenu(WPARAM wParam, LPARAM lParam);
  // Lists the plug-ins of the plug-in folders on a thread of its own; the list and the Plugin
  // menu come when the search is done.
  void StartPluginScan();
  void OnFrameKey(class wxKeyEvent& event);

  // The Options and Generate commands (MainFrameDialogs.cpp).
  void MapDialogCommands();
  void OnEditOptions();
  void OnAudioGenerate();
  int m_optionsPage = 0;               // the options page shown last
  engine::WAVEGEN_PARMS m_genParms{};  // the generator settings accepted last
  bool m_genParmsUsed = false;

  bool m_bPlacementRestored = false;
  // Where the frame opens while no placement is saved: centred on the work area.
  CRect m_firstPlace;
  bool m_bShowChannelBar = true;
  CSondrixView* m_pActiveView = nullptr;
  COptionsInfo m_Options;
  int m_shownSampleSize = -1;
  int m_shownChannels = -1;
  int m_shownSampleRate = -1;
  wxFileHistory* m_history = nullptr;
  CNavBar m_wndNavBar;
  CVolumeBar m_wndVolumeBar;
  CPitchBar m_wndPitchBar;
  CFramePlayer m_Player{m_Options};
  engine::CPluginManager m_PluginMgr;

  // --- docked panels (MainFramePanels.cpp) ----------------------------------------------------
  bool CreatePanels();
  void OnPanelShown(const std::string& name);
  CHistoryBar m_wndHistoryBar;
  CMeterBar m_wndMeterBar;
  CResultsBar m_wndResultsBar;
  CSpectrumBar m_wndSpectrumBar;
  std::unique_ptr<CHistorySource> m_historySource;

  // The plug-in search ("PluginScan"), stopped and waited for when the window goes.
  std::jthread m_pluginScan;
};

}  // namespace sondrix
