// The version check against real local web servers started by the test: HTTPS with a
// certificate the check is told to trust, plain HTTP for the refused cases.
#include "dialer/windows/auto_updater.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "dialer/windows/version_check.h"
#include "platform/dialogs.h"
#include "test_https_server.h"

namespace dialer {
namespace {

using testing::LocalWebServer;
using testing::TempFolder;
using testing::WriteFile;

// The servers and their folder are shared by the whole suite, so a file one test writes is still
// served to the next. A test that depends on a page's content therefore writes it itself first,
// and the order of the tests does not matter.
class VersionCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Loopback requests never go through a proxy the environment may name.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      ::unsetenv(name);
    // The folder comes first because both servers serve directories inside it. TearDownTestSuite
    // deletes in the opposite sense, servers before folder, so neither is left serving a directory
    // that is gone.
    folder_ = new TempFolder;
    https_ = new LocalWebServer(folder_->Dir() + "https/site/", true);
    http_ = new LocalWebServer(folder_->Dir() + "http/site/", false);
  }
  static void TearDownTestSuite() {
    delete https_;
    delete http_;
    delete folder_;
  }
  // A failed ASSERT here makes gtest skip the test body, so a missing tool shows up as this
  // message and not as a row of wrong check results.
  void SetUp() override {
    ASSERT_TRUE(https_->Running()) << "python3 and openssl are needed for the local servers";
    ASSERT_TRUE(http_->Running());
  }

  // Writes to the HTTPS site only. Tests that need a page on the plain HTTP site write it there
  // directly.
  static void Publish(const std::string& page, const std::string& bytes) {
    WriteFile(folder_->Dir() + "https/site/" + page, bytes);
  }
  // Runs one check with a fresh updater, so no option carries over from an earlier call. With
  // trusted false, caFile keeps its default and the test server's certificate is unknown to the
  // check.
  static int Check(const std::string& base, bool trusted = true) {
    CAutoUpdater::Options options;
    if (trusted) options.caFile = https_->CertificateFile();
    options.timeoutSeconds = 10;
    CAutoUpdater updater(options);
    return updater.CheckForUpdate(base);
  }

  static TempFolder* folder_;
  static LocalWebServer* https_;
  static LocalWebServer* http_;
};
TempFolder* VersionCheck::folder_ = nullptr;
LocalWebServer* VersionCheck::https_ = nullptr;
LocalWebServer* VersionCheck::http_ = nullptr;

TEST_F(VersionCheck, RepliesOfTheServer) {
  struct Case {
    const char* reply;
    int expected;
  };
  // The expected values place the running build at 16113: 16114 is new, while 16113 and 16112 both
  // count as the same version. White space around the number is ignored, but an empty reply or one
  // that holds words is unusable, which is a result of its own and not "no update".
  const Case cases[] = {
      {"16113", CAutoUpdater::kSameVersion},
      {"16113\n", CAutoUpdater::kSameVersion},
      {" 16113\r\n", CAutoUpdater::kSameVersion},
      {"16112", CAutoUpdater::kSameVersion},  // an older build is never offered
      {"16114", CAutoUpdater::kNewVersion},
      {"17000\n", CAutoUpdater::kNewVersion},
      {"<html><body>Not here</body></html>", CAutoUpdater::kUnusableReply},
      {"", CAutoUpdater::kUnusableReply},
      {"new build soon", CAutoUpdater::kUnusableReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    Publish("verserm.htm", c.reply);
    EXPECT_EQ(Check(https_->BaseAddress()), c.expected);
  }
}

TEST_F(VersionCheck, ALongReplyIsCutAndNotTakenForABuild) {
  // The reply is 5 + 20000 + 1 = 20006 bytes long. Read whole, the final "x" would make it
  // unusable, as "16114abc" is in the reply test below. The expected kNewVersion thus shows that
  // reading stops before the "x" and that the spaces left over are trimmed.
  Publish("long/verserm.htm", "16114" + std::string(20000, ' ') + "x");
  EXPECT_EQ(Check(https_->BaseAddress() + "long/"), CAutoUpdater::kNewVersion);
}

TEST_F(VersionCheck, TheServersErrorPageGivesNoVersion) {
  // Nothing is written under missing/, so the server answers with an error page. The request
  // itself got through, hence kUnusableReply and not kRequestFailed.
  EXPECT_EQ(Check(https_->BaseAddress() + "missing/"), CAutoUpdater::kUnusableReply);
}

TEST_F(VersionCheck, RequestsThatMustFail) {
  // Both sites offer 16114, so a check that wrongly got through would return kNewVersion and could
  // not be mistaken for a refusal.
  Publish("verserm.htm", "16114");
  WriteFile(folder_->Dir() + "http/site/verserm.htm", "16114");
  // Holds the address the redirect paths lead to. The https redirect test overwrites the same
  // file, so each of the two writes it before its request.
  WriteFile(folder_->Dir() + "https/site/redirect-target.txt", http_->BaseAddress());
  // HTTPS to a plain HTTP server: the handshake fails.
  const std::string plainServer = "https://127.0.0.1:" + std::to_string(http_->Port()) + "/";
  EXPECT_EQ(Check(plainServer), CAutoUpdater::kRequestFailed);
  EXPECT_EQ(Check(http_->BaseAddress()), CAutoUpdater::kRequestFailed);          // not HTTPS
  EXPECT_EQ(Check(https_->BaseAddress(), false), CAutoUpdater::kRequestFailed);  // untrusted
  // A redirect from HTTPS to plain HTTP is refused, though that server has a newer build.
  EXPECT_EQ(Check(https_->BaseAddress() + "to-http/"), CAutoUpdater::kRequestFailed);
}

TEST_F(VersionCheck, NoServerGivesRequestFailed) {
  // Bind a port, then close it: nothing listens there afterwards.
  int port = 0;
  {
    TempFolder root;
    LocalWebServer gone(root.Dir() + "site/", false);
    ASSERT_TRUE(gone.Running());
    // Copied out because the server and its folder are destroyed at the end of this block, and the
    // check must run after that.
    port = gone.Port();
  }
  EXPECT_EQ(Check("https://127.0.0.1:" + std::to_string(port) + "/"), CAutoUpdater::kRequestFailed);
}

TEST_F(VersionCheck, FollowsARedirectThatStaysOnHttps) {
  // The build lies at the root of the site and nothing is written under to-https/, so kNewVersion
  // can only come from following the redirect.
  Publish("verserm.htm", "16114");
  WriteFile(folder_->Dir() + "https/site/redirect-target.txt", https_->BaseAddress());
  EXPECT_EQ(Check(https_->BaseAddress() + "to-https/"), CAutoUpdater::kNewVersion);
}

// Needs no server, so it is a plain TEST. It has its own suite name because gtest does not allow
// TEST and TEST_F to share one.
TEST(VersionCheckReply, ComparedAsANumberAfterTrimming) {
  // The leading zero must not switch to octal: 016114 read that way is 7244, below 16113, and the
  // newer build would be missed.
  EXPECT_EQ(CAutoUpdater::ClassifyReply("016114"), CAutoUpdater::kNewVersion);
  EXPECT_EQ(CAutoUpdater::ClassifyReply("\t16113 "), CAutoUpdater::kSameVersion);
  EXPECT_EQ(CAutoUpdater::ClassifyReply("16114abc"), CAutoUpdater::kUnusableReply);
  EXPECT_EQ(CAutoUpdater::ClassifyReply("-16114"), CAutoUpdater::kUnusableReply);
  // Thirty digits overflow a 64-bit integer. Such a reply is unusable, not a very new build.
  EXPECT_EQ(CAutoUpdater::ClassifyReply(std::string(30, '9')), CAutoUpdater::kUnusableReply);
  EXPECT_EQ(CAutoUpdater::ClassifyReply("   \r\n"), CAutoUpdater::kUnusableReply);
}

TEST_F(VersionCheck, ThreadAsksOnlyForANewerBuildAndOpensTheUpgradePage) {
  WriteFile(folder_->Dir() + "https/site/new/verserm.htm", "16114");
  WriteFile(folder_->Dir() + "https/site/same/verserm.htm", "16113");
  std::vector<std::string> opened;
  VersionCheckRequest request;
  request.delay = std::chrono::milliseconds(1);
  request.updater.caFile = https_->CertificateFile();
  request.open = [&](const std::string& page) {
    opened.push_back(page);
    return true;
  };

  // The answers are queued in order. The check for the same build must show no box, so OK is still
  // there for the first newer build and Cancel for the second.
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(platform::IDOK);
  boxes.Answer(platform::IDCANCEL);
  request.baseAddress = https_->BaseAddress() + "same/";
  // Called directly, with an empty stop token that can never be asked to stop, so the result and
  // the recorded pages can be read as soon as it returns.
  EXPECT_EQ(VersionCheckThreadProc({}, request), CAutoUpdater::kSameVersion);
  EXPECT_TRUE(boxes.Boxes().empty());

  request.baseAddress = https_->BaseAddress() + "new/";
  EXPECT_EQ(VersionCheckThreadProc({}, request), CAutoUpdater::kNewVersion);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].request.text,
            "New version Tarvix Dialer is available! Click 'OK' to update Now!");
  EXPECT_EQ(boxes.Boxes()[0].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(boxes.Boxes()[0].request.flags, platform::MB_OKCANCEL | platform::MB_ICONINFORMATION);
  EXPECT_EQ(opened, (std::vector<std::string>{https_->BaseAddress() + "new/upgrade.html"}));

  // Cancel opens nothing.
  EXPECT_EQ(VersionCheckThreadProc({}, request), CAutoUpdater::kNewVersion);
  // The return value is kNewVersion after OK and after Cancel alike. Only the count of opened
  // pages tells the two answers apart.
  EXPECT_EQ(opened.size(), 1u);
}

TEST(VersionCheckThread, AStopDuringTheWaitEndsItWithoutACheck) {
  std::stop_source stop;
  VersionCheckRequest request;
  request.baseAddress = "https://127.0.0.1:1/";
  // The join makes sure the stop has been requested before the call below, which therefore starts
  // with a token already stopped. The request keeps its default delay.
  std::jthread check([&] { stop.request_stop(); });
  check.join();
  EXPECT_EQ(VersionCheckThreadProc(stop.get_token(), request), 0);

  // The main window's thread object stops the 36-second wait when it goes.
  const auto started = std::chrono::steady_clock::now();
  { std::jthread running = StartVersionCheck(0); }
  // The jthread's destructor requests the stop and then joins, so the time measured includes the
  // end of the thread. Ten seconds is well below the full wait, so a thread that slept it out
  // would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
}  // namespace dialer
