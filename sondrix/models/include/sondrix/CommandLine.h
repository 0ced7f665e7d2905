// The wave editor's command line: "-r" (any case) starts in record mode; the first argument
// that is not a flag names a sound file to open. Only a dash marks a flag, because a slash
// starts an absolute path here; so "/r" is a file. A bare "r" does both: it starts in record
// mode and names a file r.
#pragma once

#include <string>
#include <vector>

namespace sondrix {

class CMyCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FileNothing };

  // One argument, with its dash already removed when it is a flag.
  void ParseParam(const std::string& param, bool isFlag, bool isLast);

  bool m_bRecordMode = false;
  std::string m_strFileName;
  // FileNew until a file is named; the start sequence turns FileNew into FileNothing.
  ShellCommand m_nShellCommand = FileNew;
};

// Parses the arguments after the program's name.
void ParseCommandLine(CMyCommandLineInfo& info, const std::vector<std::string>& args);

}  // namespace sondrix
