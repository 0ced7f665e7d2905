// The transport's rules on a fake player and fake views: binding, play and stop, the position
// poll, cursor and selection limits, and the edit guard.
#include "sondrix/PlaybackGuard.h"
#include "sondrix/Transport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace sondrix {

using namespace engine;
namespace {

using engine::CWave;
using engine::CWaveProcess;

// Remembers what it was told; its position is whatever the test puts there.
class FakePlayer : public ITransportPlayer {
 public:
  bool OpenWave(CWave* w) override {
    calls.push_back("open");
    wave = w;
    position = 0;
    return true;
  }
  bool Close() override {
    calls.push_back("close");
    playing = false;
    wave = nullptr;
    return true;
  }
  bool IsOpen() const override { return wave != nullptr; }
  CWave* GetWave() const override { return wave; }
  bool Play(bool play) override {
    if (!wave) return false;
    if (play != playing) calls.push_back(play ? "play" : "stop");
    playing = play;
    return true;
  }
  bool IsPlaying() const override { return playing; }
  bool GetPosition(int32_t& frame) override {
    frame = position;
    return positionWorks;
  }
  bool SetPosition(int32_t frame) override {
    if (!wave) return false;
    position = std::clamp(frame, 0, wave->GetFrameCount());
    return true;
  }
  bool Rewind() override { return SetPosition(0); }
  bool SetLoopRange(int32_t start, int32_t end) override {
    if (!wave || start < 0 || start >= end || end > wave->GetFrameCount()) return false;
    loop = {start, end};
    return true;
  }
  bool SetRepeat(bool r) override {
    repeat = r;
    return true;
  }
  bool GetRepeat() const override { return repeat; }
  bool SetVolume(double v) override {
    volume = v;
    return wave != nullptr;
  }
  bool SetPitch(double p) override {
    pitch = p;
    return wave != nullptr;
  }

  CWave* wave = nullptr;
  bool playing = false;
  bool repeat = false;
  bool positionWorks = true;
  int32_t position = 0;
  std::pair<int32_t, int32_t> loop{-1, -1};
  double volume = -1;
  double pitch = -1;
  std::vector<std::string> calls;
};

struct FakeView {
  CWaveProcess* doc = nullptr;
  double cursor = 0;
  double selStart = 0;
  double selEnd = 0;
};

class FakeHost : public ITransportHost {
 public:
  static FakeView* V(CSondrixView* view) { return reinterpret_cast<FakeView*>(view); }
  CWave* WaveOf(CSondrixView* view) const override { return view ? V(view)->doc : nullptr; }
  bool SameDocument(CSondrixView* a, CSondrixView* b) const override {
    return V(a)->doc == V(b)->doc;
  }
  double CursorOf(CSondrixView* view) const override { return V(view)->cursor; }
  int64_t CursorFrameOf(CSondrixView* view) const override {
    return static_cast<int64_t>(std::ceil(V(view)->cursor));
  }
  void SelectionOf(CSondrixView* view, double& s, double& e) const override {
    s = V(view)->selStart;
    e = V(view)->selEnd;
  }
  void SetViewNow(CSondrixView* view, double frame, bool) override { V(view)->cursor = frame; }
  void SetViewSelection(CSondrixView* view, double s, double e) override {
    V(view)->selStart = s;
    V(view)->selEnd = e;
  }
  void ShowNavPosition(double frame) override { navPosition = frame; }
  void ShowNavSelection(double s, double e) override { navSelection = {s, e}; }
  double GetEffectiveVolume() const override { return 0.5; }
  double GetPitch() const override { return 0.25; }
  void OnStoppedAtEnd() override { ++stoppedAtEnd; }

  double navPosition = -1;
  std::pair<double, double> navSelection{-1, -1};
  int stoppedAtEnd = 0;
};

CSondrixView* H(FakeView& view) {
  return reinterpret_cast<CSondrixView*>(&view);
}

class TransportTest : public ::testing::Test {
 protected:
  TransportTest() : transport(player, host) {
    docA.SetFormat(1, 8000, 16);
    docA.SetFrameCount(1000);
    docB.SetFormat(2, 8000, 16);
    docB.SetFrameCount(500);
    viewA.doc = &docA;
    viewA2.doc = &docA;
    viewB.doc = &docB;
  }

  FakePlayer player;
  FakeHost host;
  CTransport transport;
  CWaveProcess docA, docB;
  FakeView viewA, viewA2, viewB;
};

TEST_F(TransportTest, BindingGivesThePlayerTheViewsSettings) {
  viewA.cursor = 99.6;
  viewA.selStart = 10;
  viewA.selEnd = 20;
  transport.OnActivateView(H(viewA));
  EXPECT_EQ(transport.GetPlayerView(), H(viewA));
  EXPECT_EQ(player.wave, &docA);
  EXPECT_EQ(player.volume, 0.5);
  EXPECT_EQ(player.pitch, 0.25);
  EXPECT_EQ(player.loop, std::make_pair(10, 20));
  EXPECT_EQ(player.position, 100);

  // An empty selection loops over the whole wave.
  transport.SetSelection(30, 30);
  EXPECT_EQ(player.loop, std::make_pair(0, 1000));

  // A wave without a format closes the player.
  CWaveProcess empty;
  FakeView none;
  none.doc = &empty;
  transport.OnActivateView(H(none));
  EXPECT_EQ(player.wave, nullptr);
  EXPECT_EQ(transport.GetPlayerView(), nullptr);
  EXPECT_FALSE(transport.Play(true));
}

TEST_F(TransportTest, PlayAtTheEndRewindsAndStopsByItselfAtTheEnd) {
  viewA.cursor = 1000;
  transport.OnActivateView(H(viewA));
  EXPECT_EQ(player.position, 1000);
  ASSERT_TRUE(transport.Play(true));
  EXPECT_EQ(player.position, 0);

  // The poll moves the cursor and the navigation bar.
  player.position = 400;
  transport.OnTimer();
  EXPECT_EQ(viewA.cursor, 400);
  EXPECT_EQ(host.navPosition, 400);
  EXPECT_TRUE(player.playing);

  // Past the end without repeat: stopped, back at 0, the buttons told.
  player.position = 1003;
  transport.OnTimer();
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(player.position, 0);
  EXPECT_EQ(viewA.cursor, 0);
  EXPECT_EQ(host.navPosition, 0);
  EXPECT_EQ(host.stoppedAtEnd, 1);

  // With repeat the poll never stops playback.
  transport.ToggleRepeat();
  ASSERT_TRUE(transport.Play(true));
  player.position = 1000;
  transport.OnTimer();
  EXPECT_TRUE(player.playing);

  // A failed position read lets go of the player.
  player.positionWorks = false;
  transport.OnTimer();
  EXPECT_EQ(transport.GetPlayerView(), nullptr);
  EXPECT_EQ(player.wave, nullptr);
}

TEST_F(TransportTest, APlayingPlayerKeepsItsViewWhenAnotherIsActivated) {
  EXPECT_FALSE(transport.Play(true)) << "nothing to play without a view";
  transport.OnActivateView(H(viewA));
  ASSERT_TRUE(transport.Play(true));
  transport.OnActivateView(H(viewB));
  EXPECT_EQ(transport.GetPlayerView(), H(viewA));
  EXPECT_EQ(player.wave, &docA);

  // The position of the playing view moves the player only; the active view stays.
  viewB.cursor = 7;
  EXPECT_TRUE(transport.SetPosition(300));
  EXPECT_EQ(player.position, 300);
  EXPECT_EQ(viewB.cursor, 7);

  // The poll moves the playing view's cursor but not the navigation bar of the other one.
  host.navPosition = -1;
  player.position = 310;
  transport.OnTimer();
  EXPECT_EQ(viewA.cursor, 310);
  EXPECT_EQ(host.navPosition, -1);

  // After Stop, Play binds the active view.
  ASSERT_TRUE(transport.Stop());
  ASSERT_TRUE(transport.Play(true));
  EXPECT_EQ(transport.GetPlayerView(), H(viewB));
  EXPECT_EQ(player.wave, &docB);
}

TEST_F(TransportTest, CursorAndSelectionAreLimitedToTheWave) {
  transport.SetNow(5, false);  // no active view: nothing happens
  EXPECT_EQ(host.navPosition, -1);
  transport.OnActivateView(H(viewA));
  const struct {
    double in;
    double out;
  } cases[] = {{-5, 0}, {NAN, 0}, {250.5, 250.5}, {1e12, 1000}};
  for (const auto& c : cases) {
    transport.SetNow(c.in, false);
    EXPECT_EQ(viewA.cursor, c.out) << c.in;
    EXPECT_EQ(host.navPosition, c.out) << c.in;
  }
  EXPECT_EQ(player.position, 1000) << "the player follows the player's view";
  transport.SetSelection(10, 1e12);
  EXPECT_EQ(viewA.selStart, 10);
  EXPECT_EQ(viewA.selEnd, 1000);
  EXPECT_EQ(host.navSelection, std::make_pair(10.0, 1000.0));
  EXPECT_EQ(player.loop, std::make_pair(10, 1000));
}

TEST_F(TransportTest, FindNextStartsOneFramePastTheLastMatch) {
  const struct {
    int32_t cursor, last;
    bool backward;
    int32_t start;
  } cases[] = {{50, 50, false, 51}, {50, 50, true, 49}, {50, 40, false, 50}, {0, -1, true, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CTransport::FindNextStart(c.cursor, c.last, c.backward), c.start) << c.cursor;

  docA.SetSample(0, 100, 5000);
  docA.SetSample(0, 300, 5000);
  transport.OnActivateView(H(viewA));
  CTransport::FindRecord result;
  auto ask = [](CTransport::FindRecord& find) {
    find.Lower = 4000;
    find.Upper = 6000;
    return true;
  };
  ASSERT_TRUE(transport.Find(result, ask));
  EXPECT_EQ(result.MatchFrame, 100);
  viewA.cursor = 100;
  ASSERT_TRUE(transport.Find(result, {}));
  EXPECT_EQ(result.MatchFrame, 300);
  EXPECT_FALSE(transport.Find(result, [](CTransport::FindRecord&) { return false; }));
}

TEST_F(TransportTest, NestedGuardsActOnlyOnceAtTheOutermost) {
  transport.OnActivateView(H(viewA));
  ASSERT_TRUE(transport.Play(true));
  player.calls.clear();
  {
    CPlaybackGuard outer(transport, H(viewA));
    EXPECT_FALSE(player.playing);
    {
      CPlaybackGuard inner(transport, H(viewA2));
      docA.SetFormat(2, 8000, 16);  // the channel count changes inside
    }
    EXPECT_FALSE(player.playing) << "the inner guard must not resume playback";
    EXPECT_EQ(player.calls, std::vector<std::string>{"stop"});
  }
  // The format changed: the player reopened the wave and plays on.
  EXPECT_TRUE(player.playing);
  // (Play binds the view again after the close, so the wave is opened twice.)
  EXPECT_EQ(player.calls, (std::vector<std::string>{"stop", "close", "open", "open", "play"}));
  EXPECT_EQ(player.wave, &docA);
  EXPECT_EQ(transport.GuardDepth(), 0);

  // The same format: the player keeps its wave.
  player.calls.clear();
  { CPlaybackGuard guard(transport, H(viewA)); }
  EXPECT_EQ(player.calls, (std::vector<std::string>{"stop", "play"}));

  // An edit of another document leaves playback alone.
  player.calls.clear();
  { CPlaybackGuard guard(transport, H(viewB)); }
  EXPECT_TRUE(player.calls.empty());
  EXPECT_TRUE(player.playing);
}

}  // namespace
}  // namespace sondrix
