// Message boxes of the windows: the button sets, icons and default buttons the windows pass, and
// the calls that show them through the platform's message-box service (which tests answer).
#pragma once

#include "ui/message_port.h"
#include "ui/types.h"

#include <string>

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

class CWnd;

// Shows a message box owned by the window (0 for none); answers IDOK, IDCANCEL, IDYES ...
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type = MB_OK);
// With the application's name as caption, owned by the main window.
int AfxMessageBox(const std::string& text, UINT type = MB_OK);

namespace ui {
// Makes the message-box service show real dialogs (wxMessageDialog) on the UI thread.
void InstallMessageBoxPresenter();
}  // namespace ui
