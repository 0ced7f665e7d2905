// The agent accounts file: what is read from it, the exact bytes written back, who may read it,
// and the names and passwords that would forge another account's lines.
#include "dialer/windows/agent_accounts_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_https_server.h"

using namespace foundation;

namespace dialer {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Reduces a list to name and password pairs for comparison. It also checks that status and display
// name are at their defaults, as the file stores neither.
std::vector<Account> Accounts(const CAgentList& agents) {
  std::vector<Account> accounts;
  for (int i = 0; i < agents.GetCount(); ++i) {
    const AgentRecord agent = agents.GetAt(i);
    EXPECT_EQ(agent.status, 0);
    EXPECT_EQ(agent.displayName, "");
    accounts.push_back({agent.userName, agent.password});
  }
  return accounts;
}

unsigned Mode(const std::string& path) {
  struct stat info {};
  // A failed stat gives 0, which matches none of the modes the tests expect.
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(AccountsFile, ReadsAccountsAndSkipsIncompleteOnes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Account> expected;
  };
  // Each text goes through the reader whole. An account is added only when a non-empty name is
  // followed by a non-empty value, and the value starts after the first '=', so "secret=d=1" gives
  // "d=1".
  const Case cases[] = {
      {"padded password trimmed, user without password dropped",
       "[alice]\r\npassword=  s3cret \t\r\n[bob]\r\n",
       {{"alice", "s3cret"}}},
      {"two accounts with LF line ends",
       "[alice]\npassword=a\n[bob]\npassword=b\n",
       {{"alice", "a"}, {"bob", "b"}}},
      {"empty value adds nothing",
       "[alice]\r\npassword=   \r\n[bob]\r\npassword=b\r\n",
       {{"bob", "b"}}},
      {"empty name drops its password",
       "[]\r\npassword=x\r\n[carol]\r\npassword=c\r\n",
       {{"carol", "c"}}},
      {"the key before '=' is not looked at; '=' first is no value",
       "[dave]\r\n=ignored\r\nsecret=d=1\r\n",
       {{"dave", "d=1"}}},
      {"the name ends at the first ']'", "[eve]x]\r\npassword=e\r\n", {{"eve", "e"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and list for each case, so no account is carried over from the one before.
    TempFolder folder;
    const std::string path = folder.Dir() + kAccountsFileName;
    WriteFile(path, c.text);
    CAgentList agents;
    EXPECT_TRUE(ReadAccountsFile(path, agents));
    EXPECT_EQ(Accounts(agents), c.expected);
  }
}

TEST(AccountsFile, MissingFileLeavesTheListEmpty) {
  TempFolder folder;
  CAgentList agents;
  // The return value tells a missing file from one that was read.
  EXPECT_FALSE(ReadAccountsFile(folder.Dir() + "absent.conf", agents));
  EXPECT_EQ(agents.GetCount(), 0);
}

TEST(AccountsFile, WritesTheExactBytesOwnerOnlyAndReadsThemBack) {
  TempFolder folder;
  const std::string path = folder.Dir() + kAccountsFileName;
  // The file exists beforehand and is made readable by everyone, so the checks below show that
  // both its content and its mode are replaced.
  WriteFile(path, "old content that is replaced as a whole\r\n");
  ::chmod(path.c_str(), 0644);
  CAgentList agents;
  agents.AddAgent("", "alice", "s3cret", 1);
  // The display name and the status 2 must not reach the file. The password has a space and a '='
  // to show that it is written as it stands and read back whole.
  agents.AddAgent("Bob B.", "bob", "p w=d", 2);

  const WriteResult result = WriteAccountsFile(path, agents);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(ReadFile(path), "[alice]\r\npassword=s3cret\r\n[bob]\r\npassword=p w=d\r\n");
  EXPECT_EQ(Mode(path), 0600u);
  // No file with the ending ".new" may be left beside the accounts file after a successful write.
  EXPECT_FALSE(::access((path + ".new").c_str(), F_OK) == 0);

  CAgentList back;
  ASSERT_TRUE(ReadAccountsFile(path, back));
  EXPECT_EQ(Accounts(back), (std::vector<Account>{{"alice", "s3cret"}, {"bob", "p w=d"}}));
}

TEST(AccountsFile, TheEnginesGroupMayReadIt) {
  TempFolder folder;
  const std::string path = folder.Dir() + kAccountsFileName;
  CAgentList agents;
  agents.AddAgent("", "alice", "a", 0);
  // Every system has the group "root"; whether the writer may hand the file to it depends on
  // who runs the test, so only a successful write is checked for its mode.
  const WriteResult result = WriteAccountsFile(path, agents, "root");
  if (result.ok) {
    // Owner read and write as before, plus read for the group.
    EXPECT_EQ(Mode(path), 0640u);
  }

  // A group that does not exist must fail the write, and the error must name it so the person can
  // see what is wrong.
  const WriteResult unknown = WriteAccountsFile(path, agents, "no-such-group-for-tarvix");
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(unknown.error.find("no-such-group-for-tarvix"), std::string::npos);
}

TEST(AccountsFile, RefusesNamesAndPasswordsThatForgeAnotherAccount) {
  struct Case {
    const char* user;
    const char* password;
    bool refused;
  };
  // A ']' would end the name early and a line break would begin a new line of the file, so both
  // are refused in names, and line breaks in passwords too. A '[' inside a name or a ']' in a
  // password does no harm, because the reader gives neither a meaning there.
  const Case cases[] = {
      {"alice", "pass word", false},
      {"al]ice", "x", true},
      {"alice]\r\npassword=x\r\n[mallory", "y", true},
      {"ali\nce", "x", true},
      {"ali\rce", "x", true},
      {"alice", "x\r\n[mallory]\r\npassword=y", true},
      {"alice", "x\ny", true},
      {"ali[ce", "x]y=z", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " / " + c.password);
    // AccountRefusal returns an empty text for an acceptable pair and the reason otherwise.
    EXPECT_EQ(!AccountRefusal(c.user, c.password).empty(), c.refused);
  }

  // A list holding such an account is not written at all; the old file stays.
  TempFolder folder;
  const std::string path = folder.Dir() + kAccountsFileName;
  WriteFile(path, "[alice]\r\npassword=a\r\n");
  CAgentList agents;
  agents.AddAgent("", "alice", "a", 0);
  // The good account comes first, so a writer that checked each account only on reaching it would
  // already have changed the file.
  agents.AddAgent("", "bob]\r\npassword=x\r\n[mallory", "y", 0);
  const WriteResult result = WriteAccountsFile(path, agents);
  EXPECT_FALSE(result.ok);
  // The message has to show the character that was refused.
  EXPECT_NE(result.error.find("\"]\""), std::string::npos);
  EXPECT_EQ(ReadFile(path), "[alice]\r\npassword=a\r\n");
}

TEST(AccountsFile, AFailedWriteIsReported) {
  TempFolder folder;
  // A plain file used as a folder makes the path impossible even for root, whom a folder without
  // write permission would not stop.
  WriteFile(folder.Dir() + "plain-file", "x");
  CAgentList agents;
  agents.AddAgent("", "alice", "a", 0);
  const WriteResult result = WriteAccountsFile(folder.Dir() + "plain-file/usersreg.conf", agents);
  EXPECT_FALSE(result.ok);
  // The error must name the file that could not be written.
  EXPECT_NE(result.error.find("usersreg.conf"), std::string::npos);
}

}  // namespace
}  // namespace dialer
