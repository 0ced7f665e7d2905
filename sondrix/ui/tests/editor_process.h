// The built editor started by a test as a program of its own: ended with SIGTERM when the object
// goes, unless it has ended by itself by then.
#pragma once

#include <signal.h>
#include <sys/wait.h>

namespace sondrix {

class EditorProcess {
 public:
  explicit EditorProcess(int pid) : m_pid(pid) {}
  ~EditorProcess() {
    if (m_pid <= 0 || Ended()) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  EditorProcess(const EditorProcess&) = delete;
  EditorProcess& operator=(const EditorProcess&) = delete;

  // Whether the program has ended, asked now without waiting.
  bool Ended() {
    if (!m_ended && m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
    return m_ended;
  }

 private:
  int m_pid;
  int m_status = 0;
  bool m_ended = false;
};

}  // namespace sondrix
