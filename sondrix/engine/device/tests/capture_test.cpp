// CDSCapture on a fake device whose periods the test runs: halves written to the file, the flush
// of the partial half, the final header (RIFF, and RF64 past 4 GiB), and the errors that end a
// recording.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "device_host.h"
#include "fake_device.h"
#include "sondrix/engine/Wave.h"
#include "sondrix/engine/device/CaptureHeader.h"
#include "sondrix/engine/device/DSCapture.h"
#include "test_support/temp_folder.h"

using namespace sondrix::engine;

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path, uint64_t offset, size_t count) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::vector<uint8_t> bytes(count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint64_t U64(const std::vector<uint8_t>& b, size_t at) {
  return U32(b, at) | (static_cast<uint64_t>(U32(b, at + 4)) << 32);
}

uint64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// A capture that can jump its file ahead, as if gigabytes had been recorded, without writing them.
class CSparseCapture : public CDSCapture {
 public:
  using CDSCapture::CDSCapture;
  void SkipAhead(uint64_t bytes) {
    m_file.Seek(static_cast<int64_t>(bytes), CFile::current);
    m_bytesWritten += bytes;
  }
  bool StopRequested() const { return m_consumer.GetStopRequest(); }
};

// A clock that, once armed, holds the first thread that reads it until it is opened.
class CClockGate {
 public:
  void Arm() {
    std::lock_guard lock(m_mutex);
    m_armed = true;
  }
  double Read() {
    std::unique_lock lock(m_mutex);
    if (m_armed) {
      m_armed = false;
      m_blocked = true;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_open; });
    }
    return 0;
  }
  void WaitBlocked() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_blocked; });
  }
  void Open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_armed = false;
  bool m_blocked = false;
  bool m_open = false;
};

class CaptureTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The owner takes each progress message, as the record dialog does.
    onPosted = [this](platform::UINT message) {
      if (message == UWM_CAPTURE_HALF_WRITTEN) capture.AcknowledgeHalfWritten();
    };
    ASSERT_TRUE(capture.Create(owner, ""));
    // 100 ms halves: 10 device periods of 10 ms each.
    ASSERT_TRUE(capture.SetBufferDuration(100));
  }

  // Runs device periods; after each one that completed a half, waits until the consumer wrote it.
  void CapturePeriods(int periods) {
    const uint32_t half = capture.GetHalfSize();
    for (int i = 0; i < periods; ++i) {
      ASSERT_TRUE(device.Tick());
      captured += device.PeriodBytes();
      const uint64_t halves = captured / half;
      ASSERT_TRUE(PumpUntil([&] {
        return writtenBase + halves * half <= capture.GetBytesWritten() &&
               CountPosted(UWM_CAPTURE_HALF_WRITTEN) >= static_cast<int>(halves);
      }));
    }
  }

  CFakeDevice device;
  CSparseCapture capture{device.Hooks()};
  uint64_t captured = 0;
  uint64_t writtenBase = 0;
};

TEST_F(CaptureTest, HalvesAndThePartialHalfEndUpInTheFileWithTheirFrameCount) {
  struct Case {
    uint32_t channels, rate, bits;
    int periods;
  };
  // 8100 Hz 8-bit mono has periods of 81 bytes, so 23 of them leave an odd byte count.
  for (const Case& c : {Case{1, 8100, 8, 23}, Case{2, 8000, 16, 25}, Case{1, 8000, 24, 7}}) {
    SCOPED_TRACE(testing::Message()
                 << c.channels << " ch " << c.rate << " Hz " << c.bits << "-bit");
    const std::string path = Path("take.wav");
    ASSERT_TRUE(capture.Record(path, c.channels, c.rate, c.bits));
    ASSERT_TRUE(capture.Start());
    EXPECT_TRUE(capture.IsCapturing());
    posted.clear();
    captured = 0;
    CapturePeriods(c.periods);
    const uint32_t blockAlign = c.channels * c.bits / 8;
    const uint64_t bytes = static_cast<uint64_t>(c.periods) * device.PeriodBytes();
    EXPECT_EQ(CountPosted(UWM_CAPTURE_HALF_WRITTEN),
              static_cast<int>(bytes / capture.GetHalfSize()));
    ASSERT_TRUE(capture.Close());
    EXPECT_FALSE(capture.IsCapturing());
    EXPECT_EQ(capture.GetBytesWritten(), bytes) << "the partial half was flushed";

    // Header, every audio byte in capture order, and the pad byte of odd data.
    EXPECT_EQ(FileSize(path), kCaptureHeaderSize + bytes + (bytes & 1));
    const std::vector<uint8_t> file = ReadBytes(path, 0, static_cast<size_t>(FileSize(path)));
    EXPECT_EQ(U32(file, 4), bytes + (bytes & 1) + kCaptureHeaderSize - 8);  // counts the pad
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "JUNK");
    EXPECT_EQ(U32(file, 100), bytes);
    const uint8_t first = file[kCaptureHeaderSize];
    for (uint64_t i = 0; i < bytes; ++i)
      ASSERT_EQ(file[kCaptureHeaderSize + i], static_cast<uint8_t>(first + i)) << "byte " << i;
    if (bytes & 1) {
      EXPECT_EQ(file.back(), 0);
    }

    CWave wave;
    wave.Read(path);
    EXPECT_EQ(wave.GetChannels(), c.channels);
    EXPECT_EQ(wave.GetSampleRate(), c.rate);
    EXPECT_EQ(wave.GetSampleBits(), c.bits);
    EXPECT_EQ(wave.GetFrameCount(), static_cast<int32_t>(bytes / blockAlign));
  }
}

// However fast halves are written, at most one progress message waits in the owner's queue: an
// owner busy for a while finds one message, not thousands that keep it from its other input.
TEST_F(CaptureTest, AtMostOneProgressMessageWaitsForTheOwner) {
  ASSERT_TRUE(capture.Record(Path("busy.wav"), 1, 8000, 16));
  ASSERT_TRUE(capture.Start());
  const uint32_t half = capture.GetHalfSize();
  // Six halves while the owner handles nothing.
  for (uint64_t n = 1; n <= 6; ++n) {
    ASSERT_TRUE(device.Tick(static_cast<int>(half / device.PeriodBytes())));
    const uint64_t written = n * half;
    for (int wait = 0; wait < 10000 && capture.GetBytesWritten() < written; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(capture.GetBytesWritten(), written);
  }
  platform::PumpPendingMessages();
  EXPECT_EQ(CountPosted(UWM_CAPTURE_HALF_WRITTEN), 1);
  // Taken by the owner: the next half tells again.
  ASSERT_TRUE(device.Tick(static_cast<int>(half / device.PeriodBytes())));
  EXPECT_TRUE(PumpUntil([&] { return CountPosted(UWM_CAPTURE_HALF_WRITTEN) == 2; }));
  ASSERT_TRUE(capture.Close());
  EXPECT_EQ(capture.GetBytesWritten(), 7u * half);
}

TEST_F(CaptureTest, StopRightAfterStartKeepsWhatWasCaptured) {
  const std::string path = Path("short.wav");
  ASSERT_TRUE(capture.Record(path, 1, 8000, 16));
  ASSERT_TRUE(capture.Start());
  CapturePeriods(3);
  ASSERT_TRUE(capture.Close());
  EXPECT_EQ(capture.GetBytesWritten(), 3u * device.PeriodBytes());
  CWave wave;
  wave.Read(path);
  EXPECT_EQ(wave.GetFrameCount(), 3 * 80);

  // Closing again, or with nothing recorded, is harmless.
  EXPECT_TRUE(capture.Close());
  ASSERT_TRUE(capture.Record(Path("empty.wav"), 1, 8000, 16));
  ASSERT_TRUE(capture.Close());
  wave.Read(Path("empty.wav"));
  EXPECT_EQ(wave.GetFrameCount(), 0);
}

TEST_F(CaptureTest, AHalfCompletedJustBeforeTheStopIsNotLost) {
  // The consumer is held inside its write of half 0 while half 1 completes; the recording is
  // then stopped, so the consumer never handles half 1's notification and the flush must
  // write that whole half.
  CFakeDevice gated;
  CClockGate gate;
  CDSDeviceHooks hooks = gated.Hooks();
  hooks.clockMs = [&] { return gate.Read(); };
  CSparseCapture held(hooks);
  ASSERT_TRUE(held.Create(owner, ""));
  ASSERT_TRUE(held.SetBufferDuration(100));
  const std::string path = Path("race.wav");
  ASSERT_TRUE(held.Record(path, 1, 8000, 16));
  ASSERT_TRUE(held.Start());
  gate.Arm();
  ASSERT_TRUE(gated.Tick(10));
  gate.WaitBlocked();
  ASSERT_TRUE(gated.Tick(10));
  std::thread opener([&] {
    while (!held.StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gate.Open();
  });
  ASSERT_TRUE(held.Close());
  opener.join();
  const uint32_t half = held.GetHalfSize();
  EXPECT_EQ(held.GetBytesWritten(), 2u * half);
  const std::vector<uint8_t> audio = ReadBytes(path, kCaptureHeaderSize, 2 * half);
  ASSERT_EQ(audio.size(), 2u * half);
  for (size_t i = 0; i < audio.size(); ++i)
    ASSERT_EQ(audio[i], static_cast<uint8_t>(audio[0] + i)) << "byte " << i;
}

TEST_F(CaptureTest, ABufferOverrunMeasuredByTheClockEndsTheRecording) {
  const std::string path = Path("overrun.wav");
  ASSERT_TRUE(capture.Record(path, 1, 8000, 16));
  ASSERT_TRUE(capture.Start());
  CapturePeriods(10);
  // From now on every clock reading is 1001 ms after the one before: the next half is written,
  // but more slowly than its own duration.
  device.clockStepMs = 1001;
  ASSERT_TRUE(device.Tick(10));
  ASSERT_TRUE(PumpUntil([&] { return CountPosted(UWM_CAPTURE_ERROR) == 1; }));
  EXPECT_EQ(posted.back().second, DeviceString::CaptureOverrun);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Capture buffer overrun."});
  ASSERT_TRUE(capture.Close());
  CWave wave;
  wave.Read(path);
  EXPECT_EQ(wave.GetFrameCount(), 2 * 800) << "the audio written so far stays in the file";
}

TEST_F(CaptureTest, MissingNotificationsWhileCapturingEndTheRecording) {
  ASSERT_TRUE(capture.SetBufferDuration(20));
  ASSERT_TRUE(capture.Record(Path("stalled.wav"), 1, 8000, 16));
  ASSERT_TRUE(capture.Start());
  // No device periods: one time-out after the start is allowed, the second one is an error.
  ASSERT_TRUE(PumpUntil([&] { return CountPosted(UWM_CAPTURE_ERROR) == 1; }));
  EXPECT_EQ(posted.back().second, DeviceString::RecordWriteTooLong);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Record write took too long."});
  ASSERT_TRUE(capture.Close());
}

TEST_F(CaptureTest, APauseLongerThanTheTimeOutIsNoError) {
  ASSERT_TRUE(capture.SetBufferDuration(50));  // the consumer times out after 100 ms
  ASSERT_TRUE(capture.Record(Path("paused.wav"), 1, 8000, 16));
  ASSERT_TRUE(capture.Start());
  captured = 0;
  CapturePeriods(10);
  ASSERT_TRUE(capture.StopBuffer());
  EXPECT_FALSE(capture.IsCapturing());
  std::this_thread::sleep_for(std::chrono::milliseconds(450));  // several consumer time-outs
  ASSERT_TRUE(capture.Start());
  CapturePeriods(10);
  platform::PumpPendingMessages();
  EXPECT_EQ(CountPosted(UWM_CAPTURE_ERROR), 0);
  EXPECT_TRUE(host.Messages().empty());
  ASSERT_TRUE(capture.Close());
  EXPECT_EQ(capture.GetBytesWritten(), captured);
}

TEST_F(CaptureTest, DeviceAndFileErrorsAreShownAndReportedToTheOwner) {
  ASSERT_TRUE(capture.Record(Path("lost.wav"), 1, 8000, 16));
  ASSERT_TRUE(capture.Start());
  CapturePeriods(12);
  device.Current()->Fail("device disconnected");
  ASSERT_TRUE(PumpUntil([&] { return CountPosted(UWM_CAPTURE_ERROR) == 1; }));
  EXPECT_EQ(posted.back().second, 0u);
  ASSERT_TRUE(capture.Close());
  CWave wave;
  wave.Read(Path("lost.wav"));
  EXPECT_EQ(wave.GetFrameCount(), 960) << "the captured audio is kept, the partial half too";

  EXPECT_FALSE(capture.Record(folder + "/missing/take.wav", 1, 8000, 16));
  EXPECT_FALSE(capture.Start()) << "nothing armed";

  CFakeDevice other;
  CDSCapture missing(other.Hooks());
  EXPECT_FALSE(missing.Create(owner, "hw:CARD=Gone,DEV=0"));
  EXPECT_FALSE(missing.Record(Path("never.wav"), 1, 8000, 16));

  const std::vector<std::string> messages = host.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(
      messages[0],
      "DirectSound error DSERR_BUFFERLOST: The buffer memory has been lost and must be restored.");
  EXPECT_NE(messages[1].find("missing/take.wav"), std::string::npos) << messages[1];
  EXPECT_EQ(messages[2].rfind("DirectSound error DSERR_NODRIVER:", 0), 0u);
}

// The system's default device is taken only when it opens: on a machine without a capture
// device it leads nowhere, and there is nothing to record from.
TEST_F(CaptureTest, TheDefaultDeviceIsTakenOnlyWhenItOpens) {
  CFakeDevice absent;
  absent.openError = "cannot open sound device \"default\": No such file or directory";
  CDSCapture nowhere(absent.Hooks());
  EXPECT_FALSE(nowhere.Create(owner, ""));
  EXPECT_FALSE(nowhere.IsCreated());
  const std::vector<std::string> messages = host.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("DirectSound error DSERR_NODRIVER:", 0), 0u) << messages[0];
  // The fixture's device opened: its capture was made, and the trial left no stream open.
  EXPECT_TRUE(capture.IsCreated());
  EXPECT_EQ(device.Current(), nullptr);
}

TEST_F(CaptureTest, ARecordingPastFourGigabytesBecomesRf64WithEveryByteInPlace) {
  const std::string path = Path("long.wav");
  ASSERT_TRUE(capture.Record(path, 1, 8000, 16));
  ASSERT_TRUE(capture.Start());
  CapturePeriods(10);
  const uint32_t half = capture.GetHalfSize();
  const std::vector<uint8_t> firstHalf = ReadBytes(path, kCaptureHeaderSize, half);
  ASSERT_EQ(firstHalf.size(), half);
  // Four gigabytes go by without being written (a hole in a sparse file).
  const uint64_t skipped = 0x100000000ull;
  capture.SkipAhead(skipped);
  writtenBase = skipped;
  CapturePeriods(13);
  ASSERT_TRUE(capture.Close());

  const uint64_t bytes = 2ull * half + 3 * device.PeriodBytes() + skipped;
  ASSERT_EQ(capture.GetBytesWritten(), bytes);
  ASSERT_EQ(FileSize(path), kCaptureHeaderSize + bytes);
  const std::vector<uint8_t> header = ReadBytes(path, 0, kCaptureHeaderSize);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "RF64");
  EXPECT_EQ(U32(header, 4), 0xFFFFFFFFu);
  EXPECT_EQ(std::string(header.begin() + 12, header.begin() + 16), "ds64");
  EXPECT_EQ(U64(header, 20), bytes + 96);
  EXPECT_EQ(U64(header, 28), bytes);
  EXPECT_EQ(U64(header, 36), bytes / 2);
  EXPECT_EQ(std::string(header.begin() + 96, header.begin() + 100), "data");
  EXPECT_EQ(U32(header, 100), 0xFFFFFFFFu);
  // The first audio bytes were not overwritten by the larger header, and the last ones follow on.
  EXPECT_EQ(ReadBytes(path, kCaptureHeaderSize, half), firstHalf);
  const std::vector<uint8_t> tail =
      ReadBytes(path, kCaptureHeaderSize + skipped + half, bytes - skipped - half);
  ASSERT_EQ(tail.size(), bytes - skipped - half);
  for (size_t i = 0; i < tail.size(); ++i)
    ASSERT_EQ(tail[i], static_cast<uint8_t>(firstHalf.back() + 1 + i)) << "byte " << i;
}

TEST(CaptureHeaderTest, TheRiffFormKeepsRoomForTheRf64Header) {
  const test_support::TempFolder folder("sondrix-capture-header");
  const std::string path = folder.File("capture.wav");
  const CWave format(2, 44100, 16);
  // The last size that still fits the RIFF form, and the first that does not.
  const int64_t lastRiffFrames = (0xFFFFFFFEll - kCaptureHeaderSize) / 4;
  for (int64_t frames : {int64_t{0}, lastRiffFrames, lastRiffFrames + 1}) {
    CFile file;
    file.Open(path, CFile::modeCreate | CFile::modeWrite);
    WriteCaptureFileHeader(file, format, frames);
    EXPECT_EQ(file.GetPosition(), kCaptureHeaderSize) << frames;
    file.Close();
    const std::vector<uint8_t> header = ReadBytes(path, 0, kCaptureHeaderSize);
    const bool rf64 = frames > lastRiffFrames;
    EXPECT_EQ(std::string(header.begin(), header.begin() + 4), rf64 ? "RF64" : "RIFF") << frames;
  }

  CDSPlayer::CDSDeviceInfoArray devices;
  ASSERT_TRUE(CDSCapture::EnumDevices(devices));
  EXPECT_EQ(devices[devices.GetSize() - 1].deviceId, "none");
}

}  // namespace
