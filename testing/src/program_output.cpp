/*
 * Starts programs with standard output and standard error going to one file, and fails the running
 * test for each toolkit complaint found there. Check judges the whole lines written so far and the
 * destructor judges what remains; both go through CheckUpTo, whose offset checked_ keeps a
 * complaint from being reported twice. Construct the output before starting its program, since
 * construction empties the file.
 */
#include "test_support/program_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>

#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace test_support {

namespace {

// Returns the process id, or 0 when `argv` is empty or the start fails; the caller has to wait for
// the child.
int Spawn(const std::vector<std::string>& argv, const std::string& file, char** environment) {
  if (argv.empty()) return 0;
  // posix_spawnp wants pointers to writable characters, so `args` points into these copies, which
  // must outlive the call.
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  for (std::string& arg : copies) args.push_back(arg.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // With O_APPEND each write lands at the end, so programs sharing the file do not overwrite one
  // another.
  posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? static_cast<int>(pid) : 0;
}

}  // namespace

ProgramOutput::ProgramOutput(std::string file, std::string program)
    : file_(std::move(file)), program_(std::move(program)) {
  std::ofstream(file_, std::ios::trunc);
}

ProgramOutput::~ProgramOutput() {
  CheckUpTo(Text().size());  // the program has ended: its last line may lack its line end
}

std::string ProgramOutput::Text() const {
  std::ifstream in(file_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ProgramOutput::Check() {
  // Only whole lines: the program may be writing the rest of the last one.
  const size_t end = Text().rfind('\n');
  // With "ab\ncd" the line end is at 2, so 3 bytes are judged and "cd" waits for a later call.
  if (end != std::string::npos) CheckUpTo(end + 1);
}

void ProgramOutput::CheckUpTo(size_t end) {
  if (end <= checked_) return;
  const std::string text = Text();
  for (const std::string& complaint : ToolkitComplaints(text.substr(checked_, end - checked_)))
    ADD_FAILURE() << program_ << " reported a toolkit problem: " << complaint;
  checked_ = end;
}

int StartProgram(const std::vector<std::string>& argv, const ProgramOutput& output) {
  return Spawn(argv, output.File(), environ);
}

int StartProgram(const std::vector<std::string>& argv, const ProgramOutput& output,
                 const std::vector<std::string>& environment) {
  std::vector<std::string> copies = environment;
  std::vector<char*> entries;
  for (std::string& entry : copies) entries.push_back(entry.data());
  entries.push_back(nullptr);
  return Spawn(argv, output.File(), entries.data());
}

}  // namespace test_support
