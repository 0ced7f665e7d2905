// Message boxes of the windows: the button sets, icons and default buttons the windows pass, and
// the calls that show them through the platform's message-box service (which tests answer).
#pragma once

#include "platform/dialogs.h"
#include "ui/message_port.h"
#include "ui/types.h"

#include <string>

using platform::MB_ABORTRETRYIGNORE;
using platform::MB_DEFBUTTON1;
using platform::MB_DEFBUTTON2;
using platform::MB_DEFBUTTON3;
using platform::MB_DEFMASK;
using platform::MB_ICONERROR;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONINFORMATION;
using platform::MB_ICONMASK;
using platform::MB_ICONQUESTION;
using platform::MB_ICONSTOP;
using platform::MB_ICONWARNING;
using platform::MB_OK;
using platform::MB_OKCANCEL;
using platform::MB_RETRYCANCEL;
using platform::MB_TYPEMASK;
using platform::MB_YESNO;
using platform::MB_YESNOCANCEL;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

class CWnd;

// Shows a message box owned by the window through the platform's message-box service; answers
// IDOK, IDCANCEL, IDYES ... The box stands above its owner's top-level window; without an owner
// (0), above the program's active window, else its main window.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type = MB_OK);
// With the program's box caption (ui::BoxCaption), above the program's active window.
int AfxMessageBox(const std::string& text, UINT type = MB_OK);

namespace ui {
// Makes the platform's message-box service show real dialogs (wxMessageDialog) and its folder
// picker a real folder dialog, on the calling (UI) thread; Uninstall removes both.
void InstallDialogPresenters();
void UninstallDialogPresenters();
}  // namespace ui
