// Files whose headers declare far more audio than they hold: the editor's reader opens what the
// file holds and costs memory for that much, not for what the header claims, and says that the
// file is damaged by its name. A file damaged where its audio begins is refused by its name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "StatedLength.h"
#include "codec_test_host.h"
#include "sondrix/engine/SndFileLib.h"
#include "sondrix/engine/WaveEdit.h"

using namespace sondrix::engine;

namespace {

constexpr int kRate = 8000;
// What every file holds: five seconds of mono audio (an Ogg stream of several pages, whose
// length the last one's position declares).
constexpr int32_t kFrames = 5 * kRate;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
void PutLe(std::string& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}
size_t Find(const std::string& bytes, const char* code) {
  const size_t at = bytes.find(code);
  EXPECT_NE(at, std::string::npos) << code;
  return at;
}

// FLAC: the total sample count of STREAMINFO (36 bits, big-endian, after rate, channels, bits).
void DeclareFlacFrames(std::string& bytes, uint64_t frames) {
  const size_t info = Find(bytes, "fLaC") + 8;
  bytes[info + 13] = static_cast<char>((bytes[info + 13] & 0xF0) | ((frames >> 32) & 0x0F));
  for (int i = 0; i < 4; ++i) bytes[info + 14 + i] = static_cast<char>(frames >> (8 * (3 - i)));
}
// RIFF WAVE: the size of the data chunk.
void DeclareWaveDataBytes(std::string& bytes, uint32_t size) {
  PutLe(bytes, Find(bytes, "data") + 4, size, 4);
}
// RF64: the data size and sample count of the ds64 chunk.
void DeclareRf64Frames(std::string& bytes, uint64_t frames, int frameSize) {
  const size_t ds64 = Find(bytes, "ds64");
  PutLe(bytes, ds64 + 16, frames * frameSize, 8);
  PutLe(bytes, ds64 + 24, frames, 8);
}
// Ogg: the granule position (the stream's length in frames) of the last page, whose checksum
// then has to be made again.
uint32_t OggCrc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}
void DeclareOggFrames(std::string& bytes, uint64_t frames) {
  const size_t page = bytes.rfind("OggS");
  ASSERT_NE(page, std::string::npos);
  PutLe(bytes, page + 6, frames, 8);
  PutLe(bytes, page + 22, 0, 4);
  PutLe(bytes, page + 22, OggCrc(bytes.substr(page)), 4);
}

// The largest resident size the process reached while `run` ran, above the size before, in
// bytes; -1 where the system does not let the peak be reset.
int64_t PeakGrowth(const std::function<void()>& run) {
  const auto peak = []() -> int64_t {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
  };
  {
    std::ofstream reset("/proc/self/clear_refs");
    if (!(reset << "5" << std::flush)) return -1;
  }
  const int64_t before = peak();
  run();
  return before < 0 ? -1 : peak() - before;
}

class DeclaredLengthTest : public CodecTest {};

TEST_F(DeclaredLengthTest, HeadersClaimingMoreThanTheFileHoldsOpenWhatItHolds) {
  const struct Case {
    const char* name;
    int formatCode;  // 0: the editor's own RIFF writer and reader
    std::function<void(std::string&)> declare;
    bool damagedMessage;  // false where the library itself reads only what the file holds
    int32_t slack;        // frames a lossy decoder may give beyond what was written
  } cases[] = {
      {"huge.flac", SF_FORMAT_FLAC, [](std::string& b) { DeclareFlacFrames(b, 0x3FFFFFF8); }, true,
       0},
      {"huge.ogg", SF_FORMAT_OGG, [](std::string& b) { DeclareOggFrames(b, 1ull << 28); }, true,
       4096},
      {"huge pcm.wav", 0, [](std::string& b) { DeclareWaveDataBytes(b, 0x7FFFFFF0); }, true, 0},
      {"huge float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT,
       [](std::string& b) { DeclareWaveDataBytes(b, 0x7FFFFFF0); }, false, 0},
      {"huge.rf64", SF_FORMAT_RF64, [](std::string& b) { DeclareRf64Frames(b, 1ull << 29, 2); },
       false, 0},
  };
  CWaveEdit source(1, kRate, 16);
  source.SetFrameCount(kFrames);
  for (int32_t f = 0; f < kFrames; ++f) source.SetSample(0, f, (f * 7) % 20000 - 10000);
  {
    // The library is loaded once before anything is measured.
    CSndFileLib lib;
    ASSERT_TRUE(lib.Load());
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    ASSERT_TRUE(source.Write(path, c.formatCode, nullptr));
    std::string bytes = ReadBytes(path);
    c.declare(bytes);
    WriteBytes(path, bytes);
    codecHost.messages.clear();

    CWaveEdit wave;
    int code = 0;
    bool read = false;
    const int64_t growth = PeakGrowth([&] { read = wave.Read(path, code, nullptr); });
    // What the file holds is a few kilobytes: a megabyte or two is room enough, and anything
    // sized by the header would take hundreds.
    if (growth >= 0) {
      EXPECT_LT(growth, 32 << 20);
    }
    const int64_t heldBytes = int64_t{kFrames + c.slack} * wave.GetFrameSize();
    EXPECT_LE(wave.GetData().GetCapacity(), 4 * heldBytes + (1 << 20));
    EXPECT_TRUE(read);
    if (!read) continue;
    EXPECT_GE(wave.GetFrameCount(), kFrames);
    EXPECT_LE(wave.GetFrameCount(), kFrames + c.slack);
    if (c.slack == 0 && wave.GetSampleBits() == 16) {
      for (int32_t f = 0; f < kFrames; f += 97)
        ASSERT_EQ(wave.GetSample(0, f), source.GetSample(0, f)) << f;
    }

    const auto messages = codecHost.Messages();
    if (c.damagedMessage) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].rfind(std::string(c.name) + " is damaged: its header says ", 0), 0u)
          << messages[0];
    } else {
      EXPECT_TRUE(messages.empty()) << messages[0];
    }
  }
}

// Where the audio frames of a FLAC file begin: after "fLaC" and its metadata blocks.
size_t FlacAudioStart(const std::string& bytes) {
  size_t at = Find(bytes, "fLaC") + 4;
  for (bool last = false; !last && at + 4 <= bytes.size();) {
    last = (static_cast<unsigned char>(bytes[at]) & 0x80) != 0;
    const size_t length = (static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
                          (static_cast<size_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
                          static_cast<unsigned char>(bytes[at + 3]);
    at += 4 + length;
  }
  return at;
}

// A FLAC file whose bytes were overwritten somewhere in its audio opens with the audio before the
// damage and says it is damaged, or is refused by name when nothing before the damage decodes; it
// never opens as an empty document.
TEST_F(DeclaredLengthTest, DamagedFlacOpensThePartBeforeTheDamageOrIsRefused) {
  constexpr int kRate44 = 44100;
  constexpr int32_t kFrames44 = 4 * kRate44;
  CWaveEdit source(2, kRate44, 16);
  source.SetFrameCount(kFrames44);
  // Not a pattern the encoder packs into nothing: every block holds real data.
  for (int32_t f = 0; f < kFrames44; ++f) {
    source.SetSample(0, f, static_cast<int>(9000 * std::sin(f * 0.031)) + f * 7919 % 301);
    source.SetSample(1, f, static_cast<int>(7000 * std::sin(f * 0.017)) - f * 7907 % 257);
  }
  const std::string original = Path("original.flac");
  ASSERT_TRUE(source.Write(original, SF_FORMAT_FLAC, nullptr));
  const std::string clean = ReadBytes(original);
  const size_t audio = FlacAudioStart(clean);
  ASSERT_LT(audio + 1000, clean.size());

  const struct Case {
    const char* name;
    size_t at;  // where the damage starts
    size_t length;
    char fill;
    bool somethingDecodes;
  } cases[] = {
      {"third.flac", audio + (clean.size() - audio) / 3, 64, '\0', true},
      {"half.flac", audio + (clean.size() - audio) / 2, 400, 'Z', true},
      {"one byte.flac", audio + (clean.size() - audio) * 2 / 3, 1, '\x55', true},
      {"first frame.flac", audio, 48, '\0', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = clean;
    for (size_t i = 0; i < c.length; ++i) bytes[c.at + i] = c.fill;
    const std::string path = Path(c.name);
    WriteBytes(path, bytes);
    codecHost.messages.clear();

    CWaveEdit wave;
    int code = 0;
    const bool read = wave.Read(path, code, nullptr);
    const auto messages = codecHost.Messages();
    ASSERT_EQ(messages.size(), 1u) << "read: " << read << ", frames " << wave.GetFrameCount();
    EXPECT_NE(messages[0].find(c.name), std::string::npos) << messages[0];
    if (!c.somethingDecodes) {
      EXPECT_FALSE(read) << "opened " << wave.GetFrameCount() << " frames";
      continue;
    }
    ASSERT_TRUE(read) << messages[0];
    EXPECT_EQ(messages[0].rfind(std::string(c.name) + " is damaged: its header says 4 s", 0), 0u)
        << messages[0];
    EXPECT_GT(wave.GetFrameCount(), 0);
    EXPECT_LT(wave.GetFrameCount(), kFrames44);
    ASSERT_EQ(wave.GetChannels(), 2u);
    for (int32_t f = 0; f < wave.GetFrameCount(); f += 89) {
      ASSERT_EQ(wave.GetSample(0, f), source.GetSample(0, f)) << f;
      ASSERT_EQ(wave.GetSample(1, f), source.GetSample(1, f)) << f;
    }
  }
}

}  // namespace

// MPEG audio states no length: without a Xing header the library estimates one from the bit
// rate, a little above what decodes. A file whose name does not say MPEG reaches the library
// and opens without being called damaged.
TEST_F(DeclaredLengthTest, AnEstimatedLengthIsNoHeadersClaim) {
  for (const char* name : {"tone.audio", "tone"}) {
    SCOPED_TRACE(name);
    const std::string path =
        MakeWithFfmpeg(name, 44100, 1, 0.1,
                       {"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0", "-f", "mp3"});
    SF_INFO info{};
    {
      CSndFileLib lib;
      ASSERT_TRUE(lib.Load());
      ASSERT_TRUE(lib.Open(path, SFM_READ, info));
    }
    ASSERT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    codecHost.messages.clear();
    CWaveEdit wave;
    int code = 0;
    ASSERT_TRUE(wave.Read(path, code, nullptr));
    EXPECT_EQ(code, SF_FORMAT_MPEG);
    EXPECT_TRUE(codecHost.Messages().empty()) << codecHost.Messages()[0];
    // The estimate is above what decodes, by less than one block of the decoder.
    EXPECT_GT(info.frames, wave.GetFrameCount());
    EXPECT_LT(info.frames - wave.GetFrameCount(), 1152);
    EXPECT_GE(wave.GetFrameCount(), 4410);
  }
}

// Which shortfalls count: only for formats that state their length, and only a whole decoder
// block or more.
TEST(DeclaredLength, AShortfallCountsFromOneDecoderBlockWhereTheFormatStatesItsLength) {
  const struct {
    int format;
    int64_t frames, decoded;
    bool damaged;
  } cases[] = {
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 40000, 39999, true},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 40000, 40000, false},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 1, true},
      {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2309, 2304, false},
      {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 200000, 2304, false},  // an estimate, no claim
      {SF_FORMAT_WAV | SF_FORMAT_MPEG_LAYER_III, 2309, 2304, false},
      {SF_FORMAT_WAV | SF_FORMAT_MPEG_LAYER_III, 2304 + 1152, 2304, true},
      {SF_FORMAT_WAV | SF_FORMAT_MPEG_LAYER_I, 2304 + 384, 2304, true},
      {SF_FORMAT_WAV | SF_FORMAT_GSM610, 640 + 319, 640, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << c.format << std::dec << " " << c.frames << " " << c.decoded);
    EXPECT_EQ(FallsShortOfItsLength(c.format, c.frames, c.decoded), c.damaged);
  }
}
