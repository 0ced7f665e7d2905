// The agent manager without a display: rows and buttons, the add dialog's checks, and applying
// the accounts with a stand-in service tool in a temporary program folder.
#include "dialer/windows/agent_manager_model.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "dialer/windows/agent_accounts_file.h"
#include "test_https_server.h"

using namespace foundation;

namespace dialer {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// A program folder with a stand-in "Stalvin" that records its arguments, one per line.
struct StandInProgramFolder {
  TempFolder folder;
  // Built from folder, so it has to be declared after it.
  std::string record = folder.Dir() + "arguments.txt";

  StandInProgramFolder() {
    const std::string tool = folder.Dir() + kServiceToolName;
    // The script writes to a temporary name and then renames it, so WaitForRecord cannot read a
    // half-written record.
    WriteFile(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record +
                        ".tmp\"\nmv \"" + record + ".tmp\" \"" + record + "\"\n");
    ::chmod(tool.c_str(), 0755);
  }
  std::string WaitForRecord() const {
    // Waits up to 200 times 25 ms, about 5 seconds, because the tool runs as a separate process.
    // The text returned after that fails the caller's comparison and explains why.
    for (int i = 0; i < 200; ++i) {
      if (::access(record.c_str(), F_OK) == 0) return ReadFile(record);
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return "(the service tool did not run)";
  }
};

AgentManagerEnvironment Environment(const std::string& accountsPath,
                                    const std::string& programFolder) {
  AgentManagerEnvironment environment;
  environment.accountsPath = accountsPath;
  environment.programFolder = programFolder;
  environment.elevate = false;
  return environment;
}

TEST(AgentManagerModel, LoadsRowsAndEnablesButtonsOnChanges) {
  TempFolder data;
  const std::string path = data.Dir() + kAccountsFileName;
  WriteFile(path, "[alice]\r\npassword=a\r\n[bob]\r\npassword=b\r\n");
  CAgentList agents;
  AgentManagerModel model(agents, Environment(path, ""));
  model.Load();
  EXPECT_EQ(model.Rows(), (std::vector<std::string>{"alice", "bob"}));
  // Loading is not a change, so there is nothing to apply yet.
  EXPECT_FALSE(model.ApplyEnabled());
  EXPECT_FALSE(model.RemoveEnabled());

  // The list finds "bob" although the letter case differs, and the model reads the status from the
  // list without a new Load.
  agents.SetStatus("BOB", 1);
  EXPECT_EQ(model.RowStatuses(), (std::vector<int>{0, 1}));

  // Stands for the list control's change event, which is what enables removing.
  model.OnItemChanged();
  EXPECT_TRUE(model.RemoveEnabled());
  // Row 5 does not exist. The refused removal must not count as a change, so applying stays
  // disabled.
  EXPECT_FALSE(model.RemoveRow(5));
  EXPECT_FALSE(model.ApplyEnabled());
  // Save puts the agent straight into the list; the model learns of it only through OnAgentAdded.
  EXPECT_EQ(add_agent::Save(agents, "", "carol", "c"), "");
  model.OnAgentAdded();
  EXPECT_EQ(model.Rows().back(), "carol");
  EXPECT_TRUE(model.ApplyEnabled());
}

TEST(AgentManagerModel, AddChecksTheUserId) {
  CAgentList agents;
  agents.AddAgent("", "Alice", "a", 0);
  EXPECT_TRUE(add_agent::StartsWithDigit("1abc"));
  EXPECT_FALSE(add_agent::StartsWithDigit("a1bc"));
  EXPECT_FALSE(add_agent::StartsWithDigit(""));

  // Differs from "Alice" only in letter case and is still a duplicate.
  EXPECT_EQ(add_agent::Save(agents, "", "ALICE", "x"), add_agent::kAlreadyExists);
  EXPECT_NE(add_agent::Save(agents, "", "bob]", "x"), "");
  EXPECT_NE(add_agent::Save(agents, "", "bob", "x\r\n[eve]"), "");
  // Still one agent, so none of the three refused saves got into the list.
  EXPECT_EQ(agents.GetCount(), 1);
  EXPECT_EQ(add_agent::Save(agents, "Bob", "bob", "b"), "");
  EXPECT_EQ(agents.GetAt(1), (AgentRecord{"Bob", "bob", "b", 0, 0, 0}));
}

TEST(AgentManagerModel, ApplyWritesTheFileThenStartsTheServiceTool) {
  StandInProgramFolder program;
  TempFolder data;
  const std::string path = data.Dir() + kAccountsFileName;
  WriteFile(path, "[alice]\r\npassword=a\r\n[bob]\r\npassword=b\r\n");
  CAgentList agents;
  AgentManagerModel model(agents, Environment(path, program.folder.Dir()));
  model.Load();

  // Removing the second row and applying keeps only the first agent's lines.
  ASSERT_TRUE(model.RemoveRow(1));
  EXPECT_TRUE(model.ApplyEnabled());
  const ApplyOutcome outcome = model.Apply();
  ASSERT_TRUE(outcome.written) << outcome.error;
  EXPECT_EQ(ReadFile(path), "[alice]\r\npassword=a\r\n");
  EXPECT_EQ(outcome.toolArgv,
            (std::vector<std::string>{program.folder.Dir() + kServiceToolName, "--start"}));
  // A positive process id shows the tool was started; the record below shows it ran with the right
  // argument.
  EXPECT_GT(outcome.toolPid, 0);
  EXPECT_EQ(program.WaitForRecord(), "--start\n");
  EXPECT_FALSE(model.ApplyEnabled());
}

TEST(AgentManagerModel, AFailedWriteDoesNotRunTheServiceTool) {
  StandInProgramFolder program;
  TempFolder data;
  // A plain file in the place of the folder makes the write fail for any user.
  WriteFile(data.Dir() + "not-a-folder", "x");
  CAgentList agents;
  agents.AddAgent("", "alice", "a", 0);
  AgentManagerEnvironment environment =
      Environment(data.Dir() + "not-a-folder/" + kAccountsFileName, program.folder.Dir());
  int started = 0;
  // Counts the starts instead of running a program, and returns a positive number as a process id
  // would be.
  environment.start = [&](const std::vector<std::string>&) { return ++started; };
  AgentManagerModel model(agents, environment);
  // Enables applying first, so the last check can show that a failed write leaves it enabled.
  model.OnAgentAdded();

  const ApplyOutcome outcome = model.Apply();
  EXPECT_FALSE(outcome.written);
  EXPECT_FALSE(outcome.error.empty());
  EXPECT_TRUE(outcome.toolArgv.empty());
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(model.ApplyEnabled());  // left enabled for another try
}

TEST(AgentManagerModel, WithoutAProgramFolderOnlyTheFileIsWritten) {
  TempFolder data;
  CAgentList agents;
  agents.AddAgent("", "alice", "a", 0);
  // The empty program folder is what keeps Apply from starting anything; the counter below proves
  // it.
  AgentManagerEnvironment environment = Environment(data.Dir() + kAccountsFileName, "");
  int started = 0;
  environment.start = [&](const std::vector<std::string>&) { return ++started; };
  AgentManagerModel model(agents, environment);
  // The model was neither loaded nor told of a change, yet Apply writes the list it was given.
  const ApplyOutcome outcome = model.Apply();
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(started, 0);
}

TEST(ServiceTool, ElevatesThroughPkexecOnlyWhenAsked) {
  // The folder and tool name are joined as they are, so the folder must end with a slash.
  EXPECT_EQ(ServiceToolStartArgv("/opt/tarvix/", false),
            (std::vector<std::string>{"/opt/tarvix/Stalvin", "--start"}));
  EXPECT_EQ(ServiceToolStartArgv("/opt/tarvix/", true),
            (std::vector<std::string>{"pkexec", "/opt/tarvix/Stalvin", "--start"}));
  // Compared with the real user id because the tests may run as root or as an ordinary user.
  EXPECT_EQ(ServiceToolNeedsElevation(), ::geteuid() != 0);
}

}  // namespace
}  // namespace dialer
