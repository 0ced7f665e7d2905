// What a built program that a test starts writes to standard output and standard error, kept in
// a file, and the check that the program's window kit and toolkit had nothing to complain of, by
// the rule every test shares (toolkit_complaints.h). In the test's own process such a problem
// fails the test as it happens; in a started program it would otherwise pass unseen, since the
// program carries on.
#pragma once

#include <string>
#include <vector>

#include "test_support/toolkit_complaints.h"

namespace test_support {

// The file a started program writes to. When the object goes (after the program, so declare it
// before the program's own object), the running test fails with each complaint in the file,
// naming the program.
class ProgramOutput {
 public:
  // `file`: where the program writes (made empty here); `program`: its name in failures.
  ProgramOutput(std::string file, std::string program);
  ~ProgramOutput();
  ProgramOutput(const ProgramOutput&) = delete;
  ProgramOutput& operator=(const ProgramOutput&) = delete;

  const std::string& File() const { return file_; }
  // Everything the program has written so far.
  std::string Text() const;
  // Fails the running test with each complaint written since the last check; for a test that
  // starts the program more than once and wants to know which start complained.
  void Check();

 private:
  void CheckUpTo(size_t end);

  std::string file_;
  std::string program_;
  size_t checked_ = 0;  // bytes of the file already looked at
};

// Starts the program `argv` with its standard output and error appended to `output`'s file and
// standard input from /dev/null, in this process's environment or in `environment` ("NAME=value"
// entries) when one is given. Answers the process id, 0 when it could not be started.
int StartProgram(const std::vector<std::string>& argv, const ProgramOutput& output);
int StartProgram(const std::vector<std::string>& argv, const ProgramOutput& output,
                 const std::vector<std::string>& environment);

}  // namespace test_support
