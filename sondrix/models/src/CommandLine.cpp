#include "sondrix/CommandLine.h"

#include "platform/text.h"

namespace sondrix {

void CMyCommandLineInfo::ParseParam(const std::string& param, bool isFlag, bool) {
  if (isFlag) {
    // Flags the editor does not know are ignored.
    if (platform::EqualsNoCase(param, "r")) m_bRecordMode = true;
    return;
  }
  // A bare "r" sets record mode as the flag does, and still names a file to open.
  if (platform::EqualsNoCase(param, "r")) m_bRecordMode = true;
  if (m_strFileName.empty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}

void ParseCommandLine(CMyCommandLineInfo& info, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isFlag = arg.size() > 1 && arg[0] == '-';
    info.ParseParam(isFlag ? arg.substr(1) : arg, isFlag, i + 1 == args.size());
  }
}

}  // namespace sondrix
