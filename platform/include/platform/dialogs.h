// The message-box service and the folder picker: toolkit-neutral entry points that the window
// kit fills in (platform/ui installs the real presenter); tests install a scripted one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages.h"

namespace platform {

// Buttons (one of), icon (one of) and default button of a message box.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Answers: the button the user chose.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
  HWND owner = 0;
  std::string caption;
  std::string text;
  UINT flags = MB_OK;
};

// The buttons of a box in their order on screen, and the one chosen by default (Enter).
std::vector<int> MessageBoxButtons(UINT flags);
int MessageBoxDefaultButton(UINT flags);

// Shows a box and returns the chosen button. Called from a thread other than the presenter's,
// it hands the box to that thread and waits (handling messages sent to the calling thread).
// Without a presenter the box goes to standard error and the default button answers.
int ShowMessageBox(const std::string& caption, const std::string& text, UINT flags, HWND owner = 0);

// Shows a box whose answer nobody needs, without waiting for it: the box is queued for the
// presenter's thread and shown when that thread next handles its messages, so neither the caller
// nor a thread it holds up can end up waiting on the box. Boxes raised off the user-interface
// thread, or under a lock, go this way. Without a presenter the box goes to standard error; with
// a presenter that answers on the calling thread it is answered at once.
void PostMessageBox(const std::string& caption, const std::string& text, UINT flags,
                    HWND owner = 0);

using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;
enum class PresenterThread {
  Installing,  // boxes are shown on the thread that installed the presenter (the UI thread)
  Calling,     // boxes are answered on the thread that asks (scripted answers in tests)
};
// Installs the presenter (an empty function removes it).
void SetMessageBoxPresenter(MessageBoxPresenter presenter,
                            PresenterThread where = PresenterThread::Installing);

// For tests: while it lives, records every box and answers with the scripted buttons in turn,
// then with each box's default button.
class ScriptedMessageBoxes {
 public:
  struct Shown {
    MessageBoxRequest request;
    std::thread::id thread;
  };
  explicit ScriptedMessageBoxes(PresenterThread where = PresenterThread::Calling);
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  void Answer(int button);
  std::vector<Shown> Boxes() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The folder picker titled "Select folder" (file-system folders only): the chosen folder, or
// the empty text when the user cancels or no picker is installed.
std::string BrowseForFolder(HWND owner);
using FolderBrowser = std::function<std::string(HWND owner, const std::string& title)>;
void SetFolderBrowser(FolderBrowser browser);

}  // namespace platform
