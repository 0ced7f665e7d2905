// The DTMF tone decoder end to end: CToneDecoder loads libtonedecoder.so from the program folder,
// the component decodes generated key tones, and the digits arrive as WM_DTMF_DIGIT at a real
// message window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dialer/audio/tone_decoder.h"
#include "dialer/foundation/window_messages.h"
#include "platform/dialogs.h"
#include "audio_fixtures.h"

using namespace dialer::audio;

using namespace fixtures;

namespace {

// A key is the sum of two sine tones, whose frequencies are given in hertz.
struct KeyTone {
  char key;
  double low;
  double high;
};
// Laid out like the keypad: keys of one row share the low tone and keys of one column share the
// high tone.
constexpr KeyTone kKeys[16] = {
    {'1', 697, 1209}, {'2', 697, 1336}, {'3', 697, 1477}, {'A', 697, 1633},
    {'4', 770, 1209}, {'5', 770, 1336}, {'6', 770, 1477}, {'B', 770, 1633},
    {'7', 852, 1209}, {'8', 852, 1336}, {'9', 852, 1477}, {'C', 852, 1633},
    {'*', 941, 1209}, {'0', 941, 1336}, {'#', 941, 1477}, {'D', 941, 1633},
};

const KeyTone& ToneOf(char key) {
  for (const auto& k : kKeys) {
    if (k.key == key) return k;
  }
  // A character that is not on the keypad sounds as key 1 instead of failing.
  return kKeys[0];
}

// Key presses of `onMs` separated by `offMs` of silence, at -10 dBFS per tone.
Samples KeyPresses(const std::string& keys, int rate, int onMs = 100, int offMs = 100) {
  // Starts with 50 ms of silence, so the first key has an onset like the others.
  Samples out = Silence(rate / 20);
  for (char key : keys) {
    const KeyTone& k = ToneOf(key);
    Append(out, DualTone(k.low, k.high, 0.3, rate, static_cast<size_t>(rate) * onMs / 1000));
    Append(out, Silence(static_cast<size_t>(rate) * offMs / 1000));
  }
  return out;
}

// A message window on the test thread that keeps every (message, wParam, lParam).
class DigitWindow {
 public:
  DigitWindow() {
    // The handler captures this, so the window must be gone before the object is. The destructor
    // sees to that, because its body runs before the members are destroyed.
    m_window = platform::CreateMessageWindow([this](platform::HWND, platform::UINT message,
                                                    platform::WPARAM w,
                                                    platform::LPARAM l) -> platform::LRESULT {
      // Other messages are answered with 0 and not kept. The key's character travels in wParam and
      // the call's address in lParam.
      if (message == foundation::WM_DTMF_DIGIT) received.emplace_back(static_cast<char>(w), l);
      return 0;
    });
  }
  ~DigitWindow() { platform::DestroyMessageWindow(m_window); }
  platform::HWND Id() const { return m_window; }
  // Digits are posted, so they arrive only when this thread handles its messages; hence the pump
  // first. The result holds all keys since the window was created, not just new ones.
  std::string Keys() {
    platform::PumpPendingMessages();
    std::string keys;
    for (const auto& r : received) keys += r.first;
    return keys;
  }

  std::vector<std::pair<char, platform::LPARAM>> received;

 private:
  platform::HWND m_window = 0;
};

// The lookup refers to the window by reference, so the window has to outlive the decoder. The
// tests declare it first for that reason.
ToneDecoderServices ServicesFor(DigitWindow& window) {
  ToneDecoderServices services;
  services.findControllerWindow = [&window] { return window.Id(); };
  return services;
}

// The address of a test's integer serves as the identity of a call. There is no MyCall behind it,
// so the pointer may be compared but not used.
dialer::sip::MyCall* FakeCall(int& marker) {
  return reinterpret_cast<dialer::sip::MyCall*>(&marker);
}

// A frame has 800 bytes in any format, so it holds 400 mono samples or 200 stereo pairs.
void FeedFrames(CToneDecoder& decoder, const Samples& samples) {
  ForEachFrame(samples, [&](const uint8_t* frame) { decoder.Feed(frame, 800); });
}

}  // namespace

struct FormatCase {
  int code;
  int rate;
  int channels;
};

class ToneDecoderFormats : public ::testing::TestWithParam<FormatCase> {};

// Sends each key once, row by row, and expects the same string back. A missed key, a doubled one
// or a wrong order would all show.
TEST_P(ToneDecoderFormats, DecodesAllSixteenKeysOnce) {
  const FormatCase format = GetParam();
  DigitWindow window;
  platform::ScriptedMessageBoxes messages;
  int callMarker = 0;
  CToneDecoder decoder(ServicesFor(window));
  ASSERT_TRUE(decoder.Start(FakeCall(callMarker), format.code));

  const std::string keys = "123A456B789C*0#D";
  Samples audio = KeyPresses(keys, format.rate);
  // Both channels carry the same keys, so this does not depend on which of them the decoder
  // listens to.
  if (format.channels == 2) audio = Interleave(audio, audio);
  FeedFrames(decoder, audio);

  EXPECT_EQ(window.Keys(), keys);
  for (const auto& r : window.received)
    EXPECT_EQ(r.second, reinterpret_cast<platform::LPARAM>(&callMarker));
  EXPECT_TRUE(messages.Boxes().empty());
}

// The decoder is told only the code, while the audio is built from the rate and channels. Each row
// must therefore agree with ToneDecoderFormatCode.
INSTANTIATE_TEST_SUITE_P(Rates, ToneDecoderFormats,
                         ::testing::Values(FormatCase{6, 8000, 1}, FormatCase{18, 16000, 1},
                                           FormatCase{7, 8000, 2}, FormatCase{31, 32000, 2}),
                         [](const auto& info) { return "code" + std::to_string(info.param.code); });

// A held key must count once however many frames it spans, here 40 frames of 50 ms. The same key
// counts again after a gap, so 80 ms of silence is enough to separate two presses.
TEST(ToneDecoder, KeyHeldForTwoSecondsIsReportedOnceAndRepeatsAfterRelease) {
  DigitWindow window;
  platform::ScriptedMessageBoxes messages;
  int call = 0;
  CToneDecoder decoder(ServicesFor(window));
  ASSERT_TRUE(decoder.Start(FakeCall(call), 6));
  FeedFrames(decoder, KeyPresses("5", 8000, 2000, 200));
  EXPECT_EQ(window.Keys(), "5");
  FeedFrames(decoder, KeyPresses("55", 8000, 80, 80));
  // The first 5 is included, because Keys returns what has been collected since the start.
  EXPECT_EQ(window.Keys(), "555");
}

// Two decoders share one window and run at different rates. Each digit must carry the address of
// the call it was heard on, so neither decoder may take over the other's digits.
TEST(ToneDecoder, TwoCallsEachReportTheirOwnKeys) {
  DigitWindow window;
  platform::ScriptedMessageBoxes messages;
  int first = 0, second = 0;
  CToneDecoder firstDecoder(ServicesFor(window));
  CToneDecoder secondDecoder(ServicesFor(window));  // the call created last
  ASSERT_TRUE(firstDecoder.Start(FakeCall(first), 6));
  ASSERT_TRUE(secondDecoder.Start(FakeCall(second), 18));

  // Both calls' audio arrives frame by frame, interleaved as the media clock delivers it.
  const std::vector<uint8_t> a = Bytes(KeyPresses("147", 8000));
  const std::vector<uint8_t> b = Bytes(KeyPresses("9#", 16000));
  // The calls differ in length: 650 ms at 8 kHz is 13 frames and 450 ms at 16 kHz is 18. The loop
  // runs for the longer one and skips the call that has run out.
  for (size_t at = 0; at + 800 <= std::max(a.size(), b.size()); at += 800) {
    if (at + 800 <= a.size()) firstDecoder.Feed(a.data() + at, 800);
    if (at + 800 <= b.size()) secondDecoder.Feed(b.data() + at, 800);
  }
  platform::PumpPendingMessages();
  std::string firstKeys, secondKeys;
  for (const auto& [key, call] : window.received) {
    if (call == reinterpret_cast<platform::LPARAM>(&first))
      firstKeys += key;
    else if (call == reinterpret_cast<platform::LPARAM>(&second))
      secondKeys += key;
    else
      ADD_FAILURE() << "digit posted for an unknown call";
  }
  EXPECT_EQ(firstKeys, "147");
  EXPECT_EQ(secondKeys, "9#");
}

// Voice has energy at the key frequencies too, and noise has it everywhere, so the decoder must
// not take either for a key pair.
TEST(ToneDecoder, SpeechAndNoiseGiveNoKeys) {
  TempFolder folder;
  const Samples speech =
      Speak("Hello, this is Mary. Please press one to talk to an agent, or nine to opt out.", 8000,
            folder.Dir());
  ASSERT_FALSE(speech.empty()) << "espeak-ng or sox failed";
  DigitWindow window;
  platform::ScriptedMessageBoxes messages;
  int call = 0;
  CToneDecoder decoder(ServicesFor(window));
  ASSERT_TRUE(decoder.Start(FakeCall(call), 6));
  FeedFrames(decoder, speech);
  FeedFrames(decoder, WhiteNoise(0.3, 16000, 7));
  EXPECT_EQ(window.Keys(), "");
}

TEST(ToneDecoder, FailedStartShowsTheMessageAndFeedsNothing) {
  struct Case {
    const char* name;
    std::string library;
    int code;
  };
  // Covers two kinds of failure: a format the decoder does not take, and a library that cannot be
  // loaded or that loads but lacks the expected entry point.
  const std::vector<Case> cases = {
      {"48 kHz port", "", 42},
      {"8-bit samples", "", 5},
      {"library missing", "/nonexistent/libtonedecoder.so", 6},
      {"library without the factory", std::string(TARVIX_BIN_DIR) + "/libvad.so", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DigitWindow window;
    platform::ScriptedMessageBoxes messages;
    int call = 0;
    ToneDecoderServices services = ServicesFor(window);
    services.libraryPath = c.library;
    CToneDecoder decoder(std::move(services));
    EXPECT_FALSE(decoder.Start(FakeCall(call), c.code));
    const auto boxes = messages.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, "Interface initialize failed, please reinstall Tarvix!");
    EXPECT_EQ(boxes[0].request.caption, "Error");
    EXPECT_EQ(boxes[0].request.flags, platform::MB_OK);
    // Feeding after a failed start must be harmless, since audio may go on arriving for the call.
    FeedFrames(decoder, KeyPresses("1", 8000));
    EXPECT_EQ(window.Keys(), "");
  }
}

// The decoder starts on the SIP thread when a call is answered; the user-interface thread may be
// waiting for that thread right then (a synchronous call into it). The failure's box must not
// wait for the user-interface thread: the start returns, and the box shows when that thread next
// handles its messages. A deadlock ends the test program, failed, after ten seconds.
TEST(ToneDecoder, AFailedStartOnTheSipThreadDoesNotWaitForTheUserInterface) {
  // Shared with the detached thread, which may still be running when the test body gives up
  // waiting; the promise must live as long as either side needs it.
  auto finished = std::make_shared<std::promise<size_t>>();
  std::thread([finished] {  // plays the user-interface thread
    platform::ScriptedMessageBoxes messages(platform::PresenterThread::Installing);
    ToneDecoderServices services;
    services.libraryPath = "/nonexistent/libtonedecoder.so";
    CToneDecoder decoder(std::move(services));
    // Begins as true, so the check below proves that Start ran and returned false.
    bool started = true;
    std::thread sip([&] { started = decoder.Start(nullptr, 6); });
    sip.join();  // a wait that handles no messages
    EXPECT_FALSE(started);
    // The box may appear only now. The count is passed on afterwards, and the test thread expects
    // exactly one.
    platform::PumpPendingMessages();
    finished->set_value(messages.Boxes().size());
  })
      .detach();
  auto shown = finished->get_future();
  // The wait has a limit because joining a deadlocked thread would hang the whole test program.
  if (shown.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fprintf(stderr, "deadlock: the tone decoder's box waited for the user interface\n");
    // Leaves at once without running destructors, which could block on the stuck threads or pull
    // objects away from under them.
    std::_Exit(1);
  }
  EXPECT_EQ(shown.get(), 1u);
}

TEST(ToneDecoder, RestartAtAMediaChangeSwitchesFormatAndFramesOverTheLimitAreDropped) {
  DigitWindow window;
  platform::ScriptedMessageBoxes messages;
  int call = 0;
  CToneDecoder decoder(ServicesFor(window));
  ASSERT_TRUE(decoder.Start(FakeCall(call), 6));
  // A second Start without any stop in between must replace the first format. The key below is
  // sent at 16 kHz and would not be decoded as 8 kHz audio.
  ASSERT_TRUE(decoder.Start(FakeCall(call), 18));
  FeedFrames(decoder, KeyPresses("3", 16000));
  EXPECT_EQ(window.Keys(), "3");

  // 1600-byte frames exceed the 1500-byte limit and are not fed.
  const std::vector<uint8_t> big = Bytes(KeyPresses("8", 16000));
  // A frame over the limit is dropped whole, not cut to size, so the 8 leaves no trace.
  for (size_t at = 0; at + 1600 <= big.size(); at += 1600) decoder.Feed(big.data() + at, 1600);
  decoder.Feed(nullptr, 800);
  EXPECT_EQ(window.Keys(), "3");
}

// Calls the event sink directly, as the component would, to check which ids it answers and how it
// counts references.
TEST(ToneDecoderSink, DispatchIdsAndInterfaces) {
  CSink* sink = new CSink;
  // A new sink starts with no references, so this makes the count 1. The last Release deletes it,
  // which is why the test has no delete of its own.
  sink->AddRef();
  std::vector<int> digits;
  sink->SetDigitCallback([&](int d) { digits.push_back(d); });

  tonedec::VARIANT argument;
  argument.vt = tonedec::VT_I4;
  argument.lVal = '7';
  tonedec::DISPPARAMS params;
  params.rgvarg = &argument;
  params.cArgs = 1;
  const struct {
    tonedec::DISPID id;
    tonedec::HRESULT result;
  } cases[] = {{1, tonedec::S_OK},   {2, tonedec::S_OK},   {5, tonedec::S_OK},
               {13, tonedec::S_OK},  {0, tonedec::E_FAIL}, {14, tonedec::E_FAIL},
               {-1, tonedec::E_FAIL}};
  // Each id gets the same argument. Ids 1 to 13 are the accepted range, checked at both of its
  // ends, and ids just outside it fail.
  for (const auto& c : cases) {
    EXPECT_EQ(sink->Invoke(c.id, tonedec::IID_IUnknown, 0, tonedec::DISPATCH_METHOD, &params,
                           nullptr, nullptr, nullptr),
              c.result)
        << "id " << c.id;
  }
  // Several ids succeed but the digit arrives once, so just one of them passes it on and the
  // others are accepted without effect.
  EXPECT_EQ(digits, std::vector<int>{'7'});

  void* object = nullptr;
  EXPECT_EQ(sink->QueryInterface(tonedec::DIID__IPhoneToneDecoderEvents, &object), tonedec::S_OK);
  EXPECT_EQ(object, static_cast<void*>(sink));
  EXPECT_EQ(sink->QueryInterface(tonedec::IID_IDispatch, &object), tonedec::E_NOINTERFACE);
  // The pointer still held the sink from the query before, so this shows that a refused query
  // clears it.
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(sink->GetTypeInfoCount(nullptr), tonedec::E_NOTIMPL);
  EXPECT_EQ(sink->Release(), 1u);  // the reference QueryInterface added
  EXPECT_EQ(sink->Release(), 0u);  // deleted
}

TEST(ToneDecoder, KeysSurviveLineNoiseAndTwistButNotSingleTones) {
  const struct {
    const char* name;
    // Factors on the base level of 0.3: 0.5 is 6 dB less, 0.63 is 4 dB less and 0.25 is 12 dB
    // less. A factor of 0 leaves the tone out.
    double rowGain, columnGain, noise;
    bool decoded;
  } cases[] = {
      {"clean", 1.0, 1.0, 0.0, true},
      {"noise at -26 dBFS", 1.0, 1.0, 0.05, true},
      {"row tone 6 dB lower", 0.5, 1.0, 0.0, true},
      {"column tone 4 dB lower", 1.0, 0.63, 0.0, true},
      {"column tone 12 dB lower", 1.0, 0.25, 0.0, false},
      {"row tone alone", 1.0, 0.0, 0.0, false},
      {"column tone alone", 0.0, 1.0, 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Samples audio = Silence(800);
    for (char key : std::string("159#")) {
      const KeyTone& k = ToneOf(key);
      const Samples low = Tone(k.low, 0.3 * c.rowGain, 8000, 960);
      const Samples high = Tone(k.high, 0.3 * c.columnGain, 8000, 960);
      // The sum stays within 16 bits: two tones of 0.3 and the strongest noise of 0.05 reach at
      // most 0.65 of full scale.
      for (size_t i = 0; i < low.size(); ++i)
        audio.push_back(static_cast<int16_t>(low[i] + high[i]));
      Append(audio, Silence(800));
    }
    // The noise covers the pauses too, so the decoder must still notice where each key is
    // released.
    const Samples noise = WhiteNoise(c.noise, audio.size(), 11);
    for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<int16_t>(audio[i] + noise[i]);

    DigitWindow window;
    platform::ScriptedMessageBoxes messages;
    int call = 0;
    CToneDecoder decoder(ServicesFor(window));
    ASSERT_TRUE(decoder.Start(FakeCall(call), 6));
    FeedFrames(decoder, audio);
    EXPECT_EQ(window.Keys(), c.decoded ? "159#" : "");
  }
}

// A code of 0 means that the decoder has no format for the port: another rate, 8-bit samples or
// more than two channels. In the table a stereo code is the mono code of the same rate plus one.
TEST(ToneDecoder, FormatCodesOfCallPorts) {
  const struct {
    uint32_t rate, channels, bits;
    int code;
  } cases[] = {{8000, 1, 16, 6},   {8000, 2, 16, 7},   {16000, 1, 16, 18}, {16000, 2, 16, 19},
               {32000, 1, 16, 30}, {32000, 2, 16, 31}, {48000, 1, 16, 0},  {8000, 1, 8, 0},
               {8000, 3, 16, 0},   {44100, 2, 16, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ToneDecoderFormatCode(c.rate, c.channels, c.bits), c.code)
        << c.rate << "/" << c.channels << "/" << c.bits;
  }
}
