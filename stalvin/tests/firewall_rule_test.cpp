/*
 * Checks the ruleset text word for word, has the real nft parse it in a dry run where that is
 * possible, and runs AddFirewallRule against a fake runner that records the command and returns a
 * chosen exit code.
 */
#include "stalvin/firewall_rule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fake_runner.h"
#include "stalvin/command_runner.h"
#include "test_support/temp_folder.h"

using stalvin::AddFirewallRule;
using stalvin::FirewallRulesetText;

TEST(FirewallRule, RulesetOpensOnlyTheEnginePortsAndReplacesItself) {
  // Called without ports, it uses the default ones, which the expected text shows.
  const std::string text = FirewallRulesetText();
  EXPECT_EQ(
      text,
      "table inet tarvix_engine\n"
      "delete table inet tarvix_engine\n"
      "table inet tarvix_engine {\n"
      "\tchain input {\n"
      "\t\ttype filter hook input priority filter; policy accept;\n"
      "\t\tmeta l4proto { tcp, udp } th dport 5060 accept comment \"Tarvix Telephony Engine\"\n"
      "\t\tudp dport 10000-20000 accept comment \"Tarvix Telephony Engine\"\n"
      "\t}\n"
      "}\n");
}

TEST(FirewallRule, NftAcceptsTheRuleset) {
  // A dry run (-c) checks the syntax without changing the firewall; it needs nft and the
  // rights to open a netlink socket.
  stalvin::ProcessRunner runner;
  if (runner.Run({"nft", "--version"}).exitCode != 0) GTEST_SKIP() << "nft is not installed";
  const test_support::TempFolder folder("stalvin-test");
  const std::string path = folder.Write("ruleset.nft", FirewallRulesetText());
  const auto r = runner.Run({"nft", "-c", "-f", path});
  // Without root a failure may only mean missing rights, so the test is skipped; as root it counts
  // as a failure.
  if (r.exitCode != 0 && getuid() != 0) GTEST_SKIP() << "nft -c needs network admin rights";
  EXPECT_EQ(r.exitCode, 0);
}

TEST(FirewallRule, RunsNftByArgvAndReportsItsFailure) {
  FakeRunner runner;
  std::ostringstream out, err;
  EXPECT_TRUE(AddFirewallRule(runner, out, err, {"/opt/tarvix/", 0}));
  ASSERT_EQ(runner.calls.size(), 1u);
  // mkstemp fills in the end of the name, so only the start can be compared.
  EXPECT_EQ(runner.calls[0].rfind("nft -f /tmp/tarvix-firewall-", 0), 0u);
  EXPECT_EQ(out.str(), "");

  runner.verbExit["nft"] = 1;
  EXPECT_FALSE(AddFirewallRule(runner, out, err, {"/opt/tarvix/", 0}));
  EXPECT_EQ(out.str(), "Firewall Rule Add failed: 0x00000001\n");

  // out still holds the message of the failed load; emptied, it shows that this failure goes to
  // err alone.
  out.str("");
  EXPECT_FALSE(AddFirewallRule(runner, out, err, {"", 13}));
  EXPECT_EQ(err.str(), "Could not find service file, code 13\n");
  EXPECT_EQ(out.str(), "");
}
