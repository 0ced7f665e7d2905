// What the engine needs from the program around it: message boxes, modeless progress dialogs and
// a few option values. The wave editor's user interface implements IEngineHost and installs it
// with SetEngineHost at start; until then the headless host of sondrix/engine/HeadlessHost.h writes
// messages to stderr, answers OK and shows no progress.
#pragma once

#include <memory>
#include <string>

namespace sondrix::engine {

// A modeless progress dialog, created and used on the user-interface thread only.
class IProgressDialog {
 public:
  virtual ~IProgressDialog() = default;
  virtual void SetMessage(const std::string& text) = 0;
  virtual void SetRange(int lower, int upper) = 0;
  // Moves the bar and lets the dialog handle pending input (so Cancel can be pressed).
  virtual void SetPos(int pos) = 0;
  // Lets the dialog and the program's windows handle pending input without moving the bar.
  virtual void PumpMessages() = 0;
  // True once the user pressed Cancel.
  virtual bool IsCanceled() const = 0;
};

// Option values the engine reads (the editor's options model fills them).
struct CEngineOptions {
  int DiskThreshold = 0;         // MiB: copies below stay in memory, others go to a temp file
  std::string CustomTempFolder;  // empty: the system's temporary folder
  int MP3ImportQuality = 0;
  int MP4ImportQuality = 0;
  bool MP4Downmix = false;
};

class IEngineHost {
 public:
  // MB_YESNO has No as the default button.
  enum Buttons : unsigned { MB_OK = 0, MB_OKCANCEL = 1, MB_YESNO = 4 };
  enum Answer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

  virtual ~IEngineHost() = default;
  // Shows `text` and waits for the answer. May be called from a worker thread: the host
  // marshals it to its user-interface thread.
  virtual int MessageBox(const std::string& text, unsigned buttons) = 0;
  // A new modeless progress dialog over the window that has the focus; null when it cannot be
  // created.
  virtual std::unique_ptr<IProgressDialog> CreateProgressDialog() = 0;
  virtual CEngineOptions GetOptions() = 0;
};

// The host in use (the default host when none is installed).
IEngineHost& GetEngineHost();
// Installs `host` (not owned; null restores the default). Called on the user-interface thread
// while no engine operation runs.
void SetEngineHost(IEngineHost* host);

}  // namespace sondrix::engine
