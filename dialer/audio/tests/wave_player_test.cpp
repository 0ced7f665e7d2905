// CWave: the RIFF reader on the chunk layouts real files have, and playback through a stream
// driven by hand (what reaches the device) and through the clocked null device and ALSA's null
// PCM.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "audio_fixtures.h"
#include "dialer/audio/wave_player.h"

using namespace dialer::audio;

namespace pa = platform::audio;

namespace {

// Writes the low byte first, as RIFF numbers are stored: 8000 is 0x1F40 and becomes 40 1F 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// A chunk with its id, declared size (by default the body's) and body; odd bodies get a pad byte.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body,
                           int64_t declared = -1) {
  // Takes exactly four characters and no terminator, so short ids need their blank, as in "fmt ".
  std::vector<uint8_t> out(id, id + 4);
  // -1 means "use the real size". The parameter is 64 bits wide so that 0xFFFFFFFF can be declared
  // as a size and still differ from -1.
  Put32(out, declared < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declared));
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte is not counted in the declared size. A chunk with a made-up size gets none, so
  // its body ends exactly where the given bytes end.
  if (declared < 0 && body.size() % 2 == 1) out.push_back(0);
  return out;
}

// The fields add up to 16 bytes, the plain PCM format chunk; `extra` appends zeros, so 2 gives the
// 18-byte form and 24 the 40-byte form.
std::vector<uint8_t> FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                size_t extra = 0) {
  std::vector<uint8_t> out;
  Put16(out, tag);
  Put16(out, channels);
  Put32(out, rate);
  // Bytes per second, then bytes per sample frame: 8000 Hz, one channel and 16 bits give 16000 and
  // 2.
  Put32(out, rate * channels * bits / 8);
  Put16(out, static_cast<uint16_t>(channels * bits / 8));
  Put16(out, bits);
  out.resize(out.size() + extra, 0);
  return out;
}

// The RIFF size counts "WAVE" and the chunks but not the eight bytes of "RIFF" and the size
// itself.
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks, int64_t declared = -1) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, declared < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declared));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::string WriteFile(const fixtures::TempFolder& folder, const std::string& name,
                      const std::vector<uint8_t>& bytes) {
  const std::string path = folder.Dir() + name;
  // The stream is a temporary, so the file is flushed and closed before the path is returned and
  // can be read at once.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A rising ramp that wraps at 256, so a skipped, repeated or shifted block shows up in a
// comparison. With start 1, byte 255 is 0.
std::vector<uint8_t> Pcm(size_t bytes, uint8_t start) {
  std::vector<uint8_t> v(bytes);
  for (size_t i = 0; i < bytes; ++i) v[i] = static_cast<uint8_t>(start + i);
  return v;
}

// A stream run by hand that keeps every byte handed to the device.
struct ManualDevice {
  // The lambda keeps `this`, so the device must outlive the CWave that uses the opener; the tests
  // declare the device first for that reason.
  CWave::StreamOpener Opener() {
    return [this](const pa::StreamConfig& config, std::string*) -> std::unique_ptr<pa::Stream> {
      pa::StreamConfig wrapped = config;
      wrapped.deviceId = pa::kNullDeviceId;
      // The player's own callback fills the buffer first; copying before it would record what was
      // there before the player wrote.
      wrapped.onPeriod = [this, inner = config.onPeriod](uint8_t* data, size_t bytes) {
        inner(data, bytes);
        played.insert(played.end(), data, data + bytes);
      };
      format = config.format;
      auto stream = std::make_unique<pa::ManualNullStream>(wrapped);
      // A borrowed pointer: the caller of the opener owns the stream. Run may be called only after
      // a successful Load and while that stream still exists.
      stream_ = stream.get();
      return stream;
    };
  }
  void Run(int periods) { stream_->RunPeriods(periods); }
  pa::ManualNullStream* stream_ = nullptr;
  pa::Format format;
  std::vector<uint8_t> played;
};

}  // namespace

TEST(WaveReader, ChunkLayoutsOfRealFiles) {
  fixtures::TempFolder folder;
  const auto a = Pcm(640, 1), b = Pcm(320, 100);
  auto joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  // 17 bytes, an odd length, so Chunk adds a pad byte here too and the reader must step over it to
  // find the data.
  const std::vector<uint8_t> list = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 5,
                                     0,   0,   0,   's', 'o', 'x', '!', 0};
  // Wrong sizes must not cost samples that are in the file: 640 bytes declared as 64000 still load
  // as 640. A RIFF size that ends early does clip: 4 for "WAVE", 24 for the format chunk, 8 for
  // the data header and 100 leave just 100 bytes of data.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<uint8_t> data;
  } cases[] = {
      {"canonical", Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("data", a)}), a},
      {"LIST chunk before data",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("LIST", list), Chunk("data", a)}), a},
      {"odd-sized chunk with its pad byte",
       Riff(
           {Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("note", {1, 2, 3}), Chunk("data", a)}),
       a},
      {"18-byte format chunk",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16, 2)), Chunk("data", a)}), a},
      {"40-byte format chunk",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16, 24)), Chunk("data", a)}), a},
      {"two data chunks",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("data", a), Chunk("data", b)}),
       joined},
      {"format after data", Riff({Chunk("data", a), Chunk("fmt ", FormatBody(1, 1, 8000, 16))}), a},
      {"truncated data chunk",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("data", a, 64000)}), a},
      {"data size 0xFFFFFFFF",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("data", a, 0xFFFFFFFFll)}), a},
      {"RIFF size beyond the file",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("data", a)}, 1000000), a},
      {"RIFF size 0 from a cut recording",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("data", a)}, 0), a},
      {"RIFF size ends inside the data",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("data", a)}, 4 + 24 + 8 + 100),
       Pcm(100, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualDevice device;
    CWave wave("none", device.Opener());
    ASSERT_TRUE(wave.Load(WriteFile(folder, "case.wav", c.file)));
    EXPECT_EQ(wave.Data(), c.data);
    EXPECT_EQ(wave.DataLength(), c.data.size());
    EXPECT_EQ(wave.Channels(), 1);
    EXPECT_EQ(wave.SampleRate(), 8000u);
    // Load opens the device but starts nothing; playing waits for Play.
    EXPECT_TRUE(wave.IsDeviceOpen());
    EXPECT_TRUE(wave.IsStopped());
  }
}

TEST(WaveReader, RefusesWhatIsNotAPcmWaveFile) {
  fixtures::TempFolder folder;
  const auto a = Pcm(64, 1);
  auto notWave = Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)), Chunk("data", a)});
  // Offset 8 is the form type, after "RIFF" and the size.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  // The huge size probes for overflow: the format body starts at offset 20, and 20 + 0xFFFFFFF0
  // wraps to 4 in 32 bits. The cut-off chunk declares 40 bytes but holds only 16.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"form type not WAVE", notWave},
      {"float samples", Riff({Chunk("fmt ", FormatBody(3, 1, 8000, 32)), Chunk("data", a)})},
      {"format chunk of 12 bytes",
       Riff({Chunk("fmt ", std::vector<uint8_t>(12, 1)), Chunk("data", a)})},
      {"format chunk cut off", Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16), 40)})},
      {"absurd format chunk size",
       Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16), 0xFFFFFFF0ll), Chunk("data", a)})},
      {"no format chunk", Riff({Chunk("data", a)})},
      {"shorter than a header", {'R', 'I', 'F', 'F', 4, 0}},
      {"no channels", Riff({Chunk("fmt ", FormatBody(1, 0, 8000, 16)), Chunk("data", a)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualDevice device;
    CWave wave("none", device.Opener());
    EXPECT_FALSE(wave.Load(WriteFile(folder, "bad.wav", c.file)));
    EXPECT_FALSE(wave.IsDeviceOpen());
    EXPECT_EQ(wave.DataLength(), 0u);
    EXPECT_TRUE(wave.Play()) << "nothing to play is no failure";
  }
  CWave wave("none");
  EXPECT_FALSE(wave.Load(folder.Dir() + "missing.wav"));
}

TEST(WavePlayer, PlaysTheDataOnceAndRestartsOnlyAfterStop) {
  fixtures::TempFolder folder;
  const auto samples = Pcm(800, 1);  // 400 samples: 50 ms at 8 kHz, 2.5 periods of 20 ms
  const std::string path = WriteFile(folder, "prompt.wav",
                                     Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16)),
                                           Chunk("LIST", {1, 2}), Chunk("data", samples)}));
  ManualDevice device;
  CWave wave("none", device.Opener());
  ASSERT_TRUE(wave.Load(path));
  EXPECT_EQ(device.format.sampleRate, 8000u);
  EXPECT_EQ(device.format.channels, 1);
  EXPECT_EQ(device.format.bitsPerSample, 16);

  ASSERT_TRUE(wave.Play());
  EXPECT_FALSE(wave.IsStopped());
  // Two periods take 640 of the 800 bytes, so the second Play comes in the middle of the data.
  device.Run(2);
  EXPECT_TRUE(wave.Play()) << "a second Play while playing";
  device.Run(2);  // a Play while playing did not rewind
  // A period is 20 ms of 160 two-byte samples, 320 bytes. Four make 1280: the 800 of the file,
  // then 480 of silence.
  ASSERT_EQ(device.played.size(), 4u * 320);
  EXPECT_EQ(std::vector<uint8_t>(device.played.begin(), device.played.begin() + 800), samples);
  EXPECT_EQ(std::vector<uint8_t>(device.played.begin() + 800, device.played.end()),
            std::vector<uint8_t>(480, 0));
  EXPECT_TRUE(wave.HasFinished());
  EXPECT_TRUE(wave.IsStopped()) << "the end of the data stops the player";

  // Stop, then Play: from the beginning.
  device.played.clear();
  // No Stop is needed here, because reaching the end has already stopped the player.
  ASSERT_TRUE(wave.Play());
  device.Run(1);
  EXPECT_TRUE(wave.Stop());
  EXPECT_TRUE(wave.IsStopped());
  ASSERT_TRUE(wave.Play());
  device.Run(1);
  EXPECT_EQ(std::vector<uint8_t>(device.played.begin(), device.played.begin() + 320),
            std::vector<uint8_t>(samples.begin(), samples.begin() + 320));
  // Resuming instead of rewinding would give 65 as the first byte here, not 1.
  EXPECT_EQ(std::vector<uint8_t>(device.played.begin() + 320, device.played.end()),
            std::vector<uint8_t>(samples.begin(), samples.begin() + 320));

  EXPECT_TRUE(wave.Close());
  EXPECT_FALSE(wave.IsDeviceOpen());
  EXPECT_EQ(wave.DataLength(), 0u);
  // Stop without an open device still succeeds.
  EXPECT_TRUE(wave.Stop());
}

TEST(WavePlayer, EightBitFilesPadWithTheirOwnSilence) {
  fixtures::TempFolder folder;
  const auto samples = Pcm(100, 1);
  ManualDevice device;
  CWave wave("none", device.Opener());
  ASSERT_TRUE(wave.Load(WriteFile(
      folder, "u8.wav", Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 8)), Chunk("data", samples)}))));
  EXPECT_EQ(device.format.bitsPerSample, 8);
  ASSERT_TRUE(wave.Play());
  device.Run(1);
  // One byte per sample makes the 20 ms period 160 bytes: 100 from the file and 60 of padding.
  ASSERT_EQ(device.played.size(), 160u);
  EXPECT_EQ(device.played[99], samples[99]);
  // Eight-bit PCM is unsigned with its middle at 0x80; zero bytes would be the lowest level, not
  // silence.
  EXPECT_EQ(device.played[100], 0x80);
}

TEST(WavePlayer, PlaysToTheEndOnRealDevices) {
  fixtures::TempFolder folder;
  const auto tone = fixtures::Bytes(fixtures::Tone(440, 0.3, 16000, 1600));  // 100 ms
  const std::string path = WriteFile(
      folder, "tone.wav", Riff({Chunk("fmt ", FormatBody(1, 1, 16000, 16)), Chunk("data", tone)}));
  for (const char* device : {"none", "null"}) {
    SCOPED_TRACE(device);
    CWave wave(device);
    ASSERT_TRUE(wave.Load(path));
    ASSERT_TRUE(wave.Play());
    // These devices run on their own clock, so the test polls. The limit of 1000 waits of 5 ms, at
    // least five seconds for 100 ms of sound, keeps a stalled device from hanging the test.
    for (int i = 0; i < 1000 && !wave.HasFinished(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(wave.HasFinished());
    EXPECT_TRUE(wave.Close());
  }
  CWave wave("no-such-device-xyz");
  // The file is valid, so only the device can fail here; Load then reports failure and keeps no
  // data.
  EXPECT_FALSE(wave.Load(path));
  EXPECT_FALSE(wave.IsDeviceOpen());
  EXPECT_EQ(wave.DataLength(), 0u);
}
