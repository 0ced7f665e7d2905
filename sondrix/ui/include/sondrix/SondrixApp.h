// The wave editor's application object: the start sequence (options, document template and
// manager, main frame, command line), the audio clipboard and the help table.
#pragma once

#include "sondrix/AppHelpers.h"
#include "sondrix/CommandLine.h"
#include "sondrix/DlgKeys.h"
#include "sondrix/engine/WaveEdit.h"

#include <memory>
#include <string>
#include <vector>

class CDocManager;

namespace sondrix {

class CMainFrame;

// The help topic of a command, dialog, bar or control id (the low 16 bits of the help data), 0
// when the id has none.
int HelpTopicOf(unsigned helpData);
// The help page of a topic in the help folder ("index.html" for the contents).
std::string HelpPagePath(const std::string& helpFolder, int topic);

class CSondrixApp : public CWinAppEx {
 public:
  explicit CSondrixApp(std::vector<std::string> args = {});
  ~CSondrixApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // The main frame's File menus list it.
  void AddToRecentFileList(const std::string& path) override;
  // Opens the help page of the id's topic in the browser, else the contents; message 206 when
  // the help is missing.
  void WinHelp(unsigned data);
  // Lets the main frame's accelerators take a key pressed in a modeless dialog or a dialog bar;
  // true when they did (or, for an Alt key, when the main frame took the focus).
  static bool HandleDlgKey(const DlgKey& key);

  CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
  CDocManager* GetDocManager() const { return m_docManager.get(); }

  engine::CWaveEdit m_Clipboard;
  bool m_bHelpOpened = false;
  bool m_bRecordMode = false;

 private:
  std::vector<std::string> m_args;
  std::unique_ptr<CDocManager> m_docManager;
  std::unique_ptr<CMainFrame> m_mainFrame;
  std::unique_ptr<class CSondrixEngineHost> m_engineHost;
};

}  // namespace sondrix
