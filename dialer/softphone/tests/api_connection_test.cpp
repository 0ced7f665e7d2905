// The client against a small fake softphone that listens on the API socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "api_connection.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/softphone_client.h"
#include "test_support.h"

using namespace dialer::softphone;

namespace {

// Accepts one client, answers its discover with the attach status, answers PING with PONG, keeps
// every command it receives and sends what the test gives it.
class FakeSoftphone {
 public:
  // The socket is bound and listening before the thread starts, so a client can connect as soon as
  // the constructor returns; it waits in the backlog until Run accepts it.
  FakeSoftphone(const std::string& path, int attachStatus) : attachStatus_(attachStatus) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    thread_ = std::thread([this] { Run(); });
  }
  // Shutting the sockets down wakes Run from accept or ReadFrame so that the join can finish. The
  // descriptors are closed after the join, when Run no longer uses them.
  ~FakeSoftphone() {
    ::shutdown(listener_, SHUT_RDWR);
    {
      std::lock_guard hold(lock_);
      if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    }
    thread_.join();
    ::close(listener_);
    if (client_ >= 0) ::close(client_);
  }
  // Needs a client that has been accepted; client_ is -1 before that. The lock keeps this frame
  // from mixing with one that Run writes.
  void Send(const std::string& text) {
    std::lock_guard hold(lock_);
    softphone_wire::WriteFrame(client_, softphone_wire::kText, text);
  }
  std::vector<std::string> Commands() {
    std::lock_guard hold(lock_);
    return commands_;
  }
  bool Connected() {
    std::lock_guard hold(lock_);
    return client_ >= 0;
  }

 private:
  void Run() {
    int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    {
      std::lock_guard hold(lock_);
      client_ = fd;
    }
    char type;
    std::string payload;
    // ReadFrame blocks without the lock, so Send and Commands stay usable while Run waits; the
    // lock is taken for one frame at a time.
    while (softphone_wire::ReadFrame(fd, type, payload)) {
      std::lock_guard hold(lock_);
      if (type == softphone_wire::kDiscover) {
        softphone_wire::WriteFrame(fd, softphone_wire::kAttach, std::to_string(attachStatus_));
      } else if (type == softphone_wire::kText) {
        commands_.push_back(payload);
        if (payload == "PING") softphone_wire::WriteFrame(fd, softphone_wire::kText, "PONG");
      }
    }
  }

  int attachStatus_;
  int listener_ = -1;
  std::mutex lock_;
  int client_ = -1;
  std::vector<std::string> commands_;
  std::thread thread_;
};

bool Has(const std::vector<RecordedMessage>& messages, RecordedMessage wanted) {
  for (const RecordedMessage& m : messages)
    if (m == wanted) return true;
  return false;
}

TEST(SoftphoneApi, AttachesQueriesAndReceivesNotificationsOverTheSocket) {
  TempFolder folder;
  const std::string path = folder.File("api.sock");
  FakeSoftphone softphone(path, 0);
  MessageRecorder recorder;
  CSkypeClient* client = GetSkypeClientInstance();
  client->SetApiSocketPath(path);
  ASSERT_TRUE(client->Attach(recorder.window(), false));
  ASSERT_TRUE(recorder.PumpUntil([&] {
    return Has(recorder.messages_, {foundation::WM_SKYPE_ATTACHED, 0, 0});
  }));
  // The fake runs in a thread of this process, so the id expected for its end of the connection is
  // the test's own pid.
  EXPECT_EQ(client->ApiWindow(), static_cast<platform::HWND>(::getpid()));
  const std::vector<std::string> start{"GET SKYPEVERSION", "GET CONNSTATUS", "GET USERSTATUS",
                                       "GET CURRENTUSERHANDLE"};
  // Commands arrive on the fake's thread, so the test waits for four, then compares just the first
  // four and tolerates later ones.
  ASSERT_TRUE(recorder.PumpUntil([&] { return softphone.Commands().size() >= 4; }));
  const std::vector<std::string> received = softphone.Commands();
  EXPECT_EQ(std::vector<std::string>(received.begin(), received.begin() + 4), start);

  softphone.Send("CONNSTATUS ONLINE");
  softphone.Send("CALL 17 DTMF 7");
  // The DTMF line was sent last, so its message is the one to wait for; the status message is
  // expected to be there by then.
  ASSERT_TRUE(recorder.PumpUntil([&] {
    return Has(recorder.messages_, {foundation::WM_SKYPE_DTMF, 0, '7'});
  }));
  EXPECT_TRUE(Has(recorder.messages_, {foundation::WM_SKYPE_STATUS, 3, 0}));
  EXPECT_EQ(client->ConnectionStatus(), 3);

  // Commands reach the softphone in the order they were queued.
  ASSERT_TRUE(client->PlaceCall("echo123"));
  client->QueryCallStatus("17");
  ASSERT_TRUE(recorder.PumpUntil([&] {
    auto c = softphone.Commands();
    return std::find(c.begin(), c.end(), "GET CALL 17 STATUS") != c.end();
  }));
  auto commands = softphone.Commands();
  auto call = std::find(commands.begin(), commands.end(), "CALL echo123");
  ASSERT_NE(call, commands.end());
  // Compares positions, not adjacency, so other commands may lie between the two.
  EXPECT_LT(call - commands.begin(),
            std::find(commands.begin(), commands.end(), "GET CALL 17 STATUS") - commands.begin());

  // The keep-alive's PING is answered with PONG.
  client->SkypeClientTimerProc(CSkypeClient::kKeepAliveTimer);
  // Checked before pumping again: the timer call is expected to clear the flag, and the PONG to
  // set it during the pumping that follows.
  EXPECT_FALSE(client->PongReceived());
  ASSERT_TRUE(recorder.PumpUntil([&] { return client->PongReceived(); }));
  DestroySkypeClient();
}

TEST(SoftphoneApi, RefusedAttachStopsTheQueue) {
  TempFolder folder;
  const std::string path = folder.File("api.sock");
  FakeSoftphone softphone(path, 2);
  MessageRecorder recorder;
  CSkypeClient* client = GetSkypeClientInstance();
  client->SetApiSocketPath(path);
  // Attach is expected to succeed even here, because the refusal, status 2 from the fake, arrives
  // later as a message.
  ASSERT_TRUE(client->Attach(recorder.window(), false));
  ASSERT_TRUE(recorder.PumpUntil([&] {
    return Has(recorder.messages_, {foundation::WM_SKYPE_ATTACH_REFUSED, 0, 0});
  }));
  EXPECT_FALSE(client->PlaceCall("echo123"));
  DestroySkypeClient();
}

}  // namespace
