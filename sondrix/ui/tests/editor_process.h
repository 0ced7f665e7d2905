// The built editor started by a test as a program of its own, as the person starts it, with its
// standard output and error written to a file of the test's: ended with SIGTERM when the object
// goes, unless it has ended by itself by then, and then the running test fails with each toolkit
// complaint the program wrote. While it runs, its windows are the program under test of the
// desktop's activation check.
#pragma once

#include "test_support/program_output.h"
#include "ui_test/activation_check.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sondrix {

class EditorProcess {
 public:
  // Starts bin/Sondrix with `arguments`, writing to `outputFile`.
  EditorProcess(const std::vector<std::string>& arguments, const std::string& outputFile)
      : m_output(outputFile, "Sondrix") {
    std::vector<std::string> argv{(std::filesystem::path(TARVIX_BIN_DIR) / "Sondrix").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ui_test::ActivationCheck::ProgramStarts();
    m_pid = test_support::StartProgram(argv, m_output);
  }
  ~EditorProcess() {
    if (m_pid <= 0 || Ended()) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  EditorProcess(const EditorProcess&) = delete;
  EditorProcess& operator=(const EditorProcess&) = delete;

  // The process id, 0 when the program could not be started.
  int Pid() const { return m_pid; }
  // Whether the program has ended, asked now without waiting.
  bool Ended() {
    if (!m_ended && m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
    return m_ended;
  }
  // What the program has written, and the check of it for toolkit complaints so far.
  test_support::ProgramOutput& Output() { return m_output; }

 private:
  ui_test::ActivationCheck::ProgramFolder m_programs{TARVIX_BIN_DIR "/"};
  test_support::ProgramOutput m_output;  // checked once the program has gone
  int m_pid = 0;
  int m_status = 0;
  bool m_ended = false;
};

}  // namespace sondrix
