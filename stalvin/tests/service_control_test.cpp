/*
 * Runs the install, start and remove operations against a temporary unit folder and a fake runner,
 * so no real service is touched. The unit file is really written and deleted, while systemctl's
 * answers come from scripted states and exit codes. The tests judge by the messages in err_, the
 * recorded commands without the status reads, and the unit file itself.
 */
#include "stalvin/service_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_runner.h"
#include "test_support/temp_folder.h"

namespace fs = std::filesystem;
using stalvin::OwnFolder;
using stalvin::ServiceControl;
using stalvin::ServiceControlOptions;

namespace {

// Within one test every Make() shares the same runner_, err_ and unit folder, so what one step
// leaves is there for the next unless it is reset.
class ServiceControlTest : public ::testing::Test {
 protected:
  // With an empty folder path unitFolder would come out as "/" and the tests would write into the
  // root folder.
  void SetUp() override { ASSERT_FALSE(folder_.Path().empty()); }

  ServiceControl Make(OwnFolder own = {"/opt/tarvix/", 0}) {
    ServiceControlOptions o;
    o.unitFolder = unitFolder_.string() + "/";
    o.waitHintMs = 10;
    o.maxWaitMs = 100;
    // Counts the milliseconds and returns at once, so the timeout case takes no real time.
    o.sleep = [this](int ms) { slept_ += ms; };
    return ServiceControl(runner_, err_, own, o);
  }
  std::string UnitFile() const { return (unitFolder_ / "TarvixEngine.service").string(); }

  test_support::TempFolder folder_{"stalvin"};
  // Initialised from folder_, so it must be declared after it.
  fs::path unitFolder_ = folder_.Path();
  FakeRunner runner_;
  std::ostringstream err_;
  int slept_ = 0;
};

TEST_F(ServiceControlTest, InstallWritesAnEnabledUnitRunningAsItsOwnUser) {
  EXPECT_TRUE(Make().InstallService());
  EXPECT_EQ(err_.str(), "");
  std::ifstream in(UnitFile());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "[Unit]\n"
            "Description=Tarvix Gateway Telephony Engine\n"
            "After=network-online.target\n"
            "Wants=network-online.target\n\n"
            "[Service]\n"
            "Type=simple\n"
            "ExecStart=\"/opt/tarvix/tarvixsipservice\" -- run\n"
            "DynamicUser=yes\n"
            "Restart=on-failure\n\n"
            "[Install]\n"
            "WantedBy=multi-user.target\n");
  EXPECT_EQ(runner_.Actions(), (std::vector<std::string>{"systemctl daemon-reload",
                                                         "systemctl enable TarvixEngine.service"}));
}

// Quotes get a backslash, '%' and '$' are doubled, and blanks need only the quotes around the
// whole path.
TEST_F(ServiceControlTest, UnitQuotesAFolderWithBlanksQuotesAndSpecifiers) {
  EXPECT_EQ(
      ServiceControl::UnitFileText("/home/a b/\"x\"/100%/$HOME/")
              .find("ExecStart=\"/home/a b/\\\"x\\\"/100%%/$$HOME/tarvixsipservice\" -- run\n") !=
          std::string::npos,
      true);
}

TEST_F(ServiceControlTest, InstallFailures) {
  {
    // The unnamed stream closes at the end of the statement, so the file is there when install
    // tries to create it and gets EEXIST.
    std::ofstream(UnitFile()) << "existing";
    EXPECT_FALSE(Make().InstallService());
    EXPECT_EQ(err_.str(), "Could not create Service, code 1073\n");
    fs::remove(UnitFile());
  }
  err_.str("");
  EXPECT_FALSE(Make(OwnFolder{"", 2}).InstallService());
  EXPECT_EQ(err_.str(), "Could not find service file, code 2\n");

  err_.str("");
  runner_.managerExit = 1;
  EXPECT_FALSE(Make().InstallService());
  EXPECT_EQ(err_.str(), "Could not open Service Manager, code 1\n");

  err_.str("");
  runner_.managerExit = 0;
  // enable fails after the unit file was written, which exercises the undo: the file must be gone
  // again.
  runner_.verbExit["enable"] = 4;
  EXPECT_FALSE(Make().InstallService());
  EXPECT_EQ(err_.str(), "Could not create Service, code 4\n");
  EXPECT_FALSE(fs::exists(UnitFile())) << "a failed install leaves no unit behind";
}

// The first entry of states answers the initial status read, later ones answer the polling, and
// the last one repeats. In "running restarts", active leads to stop, deactivating is polled over,
// inactive ends the first wait and leads to start, and the final active ends the second wait. In
// "never runs", inactive repeats until 100 ms of counted sleep are used up, which gives code 1053.
TEST_F(ServiceControlTest, StartOutcomes) {
  struct Case {
    const char* name;
    std::deque<std::string> states;
    std::map<std::string, int> verbExit;
    int statusExit;
    std::string expectedErr;
    std::vector<std::string> expectedActions;
  } cases[] = {
      {"stopped starts",
       {"inactive", "activating", "active"},
       {},
       0,
       "start service success\n",
       {"systemctl start TarvixEngine.service"}},
      {"failed counts as stopped",
       {"failed", "active"},
       {},
       0,
       "start service success\n",
       {"systemctl start TarvixEngine.service"}},
      {"running restarts",
       {"active", "deactivating", "inactive", "active"},
       {},
       0,
       "start service success\n",
       {"systemctl stop TarvixEngine.service", "systemctl start TarvixEngine.service"}},
      {"pending refuses", {"activating"}, {}, 0, "start service error, code 0\n", {}},
      {"start fails",
       {"inactive"},
       {{"start", 5}},
       0,
       "start service error, code 5\n",
       {"systemctl start TarvixEngine.service"}},
      {"stop fails",
       {"active"},
       {{"stop", 1}},
       0,
       "stop service error, code 1\n",
       {"systemctl stop TarvixEngine.service"}},
      {"never runs",
       {"inactive"},
       {},
       0,
       "start service error, code 1053\n",
       {"systemctl start TarvixEngine.service"}},
      {"status unreadable", {"inactive"}, {}, 3, "Get Service state error, code 3\n", {}},
  };
  for (const auto& c : cases) {
    // A new runner drops the commands recorded by the case before.
    runner_ = FakeRunner();
    runner_.states = c.states;
    runner_.verbExit = c.verbExit;
    runner_.statusExit = c.statusExit;
    err_.str("");
    Make().StartOrRestartService();
    EXPECT_EQ(err_.str(), c.expectedErr) << c.name;
    EXPECT_EQ(runner_.Actions(), c.expectedActions) << c.name;
  }
}

// The only message is the one about the missing service, as a successful install prints nothing;
// false still comes back because no start was tried.
TEST_F(ServiceControlTest, StartOfAMissingServiceInstallsWithoutStarting) {
  runner_.loadState = "not-found";
  EXPECT_FALSE(Make().StartOrRestartService());
  EXPECT_EQ(err_.str(), "Could not open Tarvix Engine, code 1060\n");
  EXPECT_TRUE(fs::exists(UnitFile()));
  EXPECT_EQ(runner_.Actions(), (std::vector<std::string>{"systemctl daemon-reload",
                                                         "systemctl enable TarvixEngine.service"}));
}

TEST_F(ServiceControlTest, DeleteOutcomes) {
  // Missing: silent.
  runner_.loadState = "not-found";
  EXPECT_TRUE(Make().RemoveService());
  EXPECT_EQ(err_.str(), "");

  // Running: stopped, disabled, unit removed.
  std::ofstream(UnitFile()) << "unit";
  // Also puts loadState back to "loaded", so the service exists again.
  runner_ = FakeRunner();
  runner_.states = {"active", "deactivating", "inactive"};
  EXPECT_TRUE(Make().RemoveService());
  EXPECT_EQ(err_.str(), "delete service success\n");
  EXPECT_FALSE(fs::exists(UnitFile()));
  EXPECT_EQ(runner_.Actions(), (std::vector<std::string>{"systemctl stop TarvixEngine.service",
                                                         "systemctl disable TarvixEngine.service",
                                                         "systemctl daemon-reload"}));

  // Pending: nothing deleted, nothing said.
  std::ofstream(UnitFile()) << "unit";
  runner_ = FakeRunner();
  runner_.states = {"activating"};
  err_.str("");
  EXPECT_FALSE(Make().RemoveService());
  EXPECT_EQ(err_.str(), "");
  EXPECT_TRUE(fs::exists(UnitFile()));

  // Disable fails.
  runner_ = FakeRunner();
  // With no states given the fake reports inactive, so no stop is sent; the failed disable then
  // keeps the unlink and the reload from running.
  runner_.verbExit["disable"] = 1;
  EXPECT_FALSE(Make().RemoveService());
  EXPECT_EQ(err_.str(), "Could not delete Service, code 1\n");
}

}  // namespace
