// Finding the desktop softphone's main process and its main X11 window, for the two steps that
// act on the softphone's own user interface (the resize-and-click after a dial and the hang-up
// keystroke, methods of CSkypeClient). Only processes of the calling user are considered, and
// only the verified softphone window is ever acted on.
#pragma once

#include <string>

namespace dialer::softphone {

class CSkypeClient;

// The softphone program's file name, compared without regard to case.
inline constexpr char kSoftphoneExeName[] = "Skype.exe";

// The first softphone process (lowest process id) whose parent is not a softphone process.
bool FindMainSkypeProcess(int& pid);
// The parent's process id; 0 when the process is not found.
int GetParentProcessId(int pid);
// True when the process's program file is the softphone's ("<unknown>" when unreadable: false).
bool IsSkypeExecutable(int pid);
// The base name of the process's program file, "<unknown>" when it cannot be read.
std::string ProcessExeBaseName(int pid);

// The first visible top-level window without an owner that belongs to the process
// (_NET_WM_PID); 0 when none or no display is available.
unsigned long FindSkypeWindowProc(int pid);

// The automation thread: narrows and lengthens the window, then clicks six points near its lower
// edge, twice. Returns 1.
int SkypeWindowAutomation(CSkypeClient* client);

}  // namespace dialer::softphone
