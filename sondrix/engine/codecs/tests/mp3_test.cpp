// MP3 import with libmad and libid3tag, and MP3 export with LAME, on files made by Debian's
// `lame` command and on our own exports.
#include <gtest/gtest.h>

#include <cmath>

#include "codec_test_host.h"
#include "riff_builder.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/LameLib.h"
#include "sondrix/engine/MadLib.h"
#include "sondrix/engine/WaveEdit.h"

using namespace sondrix::engine;

namespace {

// Runs MP3 files through import and export and compares the length, format, tags and signal with
// what went in. Tone makes the source signal, LameCommand encodes it with the external `lame`
// tool, and CWaveEdit's Read and Write exercise the code under test; ffmpeg serves as an
// independent decoder for frame counts. Settings travel through the shared codecHost: encoder
// mode, import quality, dialog answers and cancelling are set there before the call they should
// affect. Two tests leave files aside and call ParseMpegInfoFrame and ThrowLameError directly.
class Mp3Test : public CodecTest {
 protected:
  // Channel ch carries a sine of 0.05 * (ch + 1) radians per frame, so the channels differ in
  // pitch; at 44100 Hz channel 0 is about 351 Hz. The amplitude is half of the largest sample for
  // the given bit depth, which leaves headroom for the overshoot of lossy coding and gives the
  // peak check a known level.
  static CWaveEdit Tone(uint32_t channels, uint32_t rate, uint32_t bits, int32_t frames) {
    CWaveEdit wave(channels, rate, bits);
    wave.SetFrameCount(frames);
    int32_t lo = 0, hi = 0;
    wave.GetSampleRange(lo, hi);
    for (int32_t f = 0; f < frames; ++f) {
      for (uint32_t ch = 0; ch < channels; ++ch)
        wave.SetSample(ch, f,
                       static_cast<int32_t>(std::lround(0.5 * hi * std::sin(0.05 * f * (ch + 1)))));
    }
    return wave;
  }

  // An MP3 made by the `lame` command from a WAVE file of `wave`.
  std::string LameCommand(const CWaveEdit& wave, const std::string& name,
                          const std::vector<std::string>& options) {
    CWaveEdit copy = wave;
    const std::string wav = Path(name + ".wav");
    EXPECT_TRUE(copy.Write(wav, 0, nullptr));
    std::vector<std::string> args = {"lame", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(wav);
    args.push_back(Path(name));
    EXPECT_EQ(RunTool(args), 0);
    return Path(name);
  }

  // The lag (within +-4 frames) at which `decoded` matches `source` best on channel 0.
  static int BestLag(const CWave& source, const CWave& decoded) {
    // Tries nine lags and keeps the one with the smallest sum of squared differences. The negative
    // bestError means that no lag has been measured yet, so the first is taken unconditionally; on
    // a tie the earlier lag stays.
    int best = 0;
    double bestError = -1;
    for (int lag = -4; lag <= 4; ++lag) {
      double error = 0;
      // Leaving out 2000 frames at both ends avoids the codec's edges and keeps f + lag inside the
      // wave. The source must be longer than 4000 frames: with 1000 the loop body never runs,
      // every error is 0 and the answer is a meaningless -4.
      for (int32_t f = 2000; f < source.GetFrameCount() - 2000; ++f) {
        const double d = decoded.GetSample(0, f + lag) - source.GetSample(0, f);
        error += d * d;
      }
      if (bestError < 0 || error < bestError) {
        bestError = error;
        best = lag;
      }
    }
    return best;
  }

  // The frames ffmpeg (a gapless decoder) gets from `mp3`.
  int64_t FfmpegFrames(const std::string& mp3, int channels) {
    EXPECT_EQ(RunTool({"ffmpeg", "-nostdin", "-y", "-i", mp3, "-f", "s16le", Path("gapless.raw")}),
              0);
    CFile raw;
    raw.Open(Path("gapless.raw"), CFile::modeRead);
    // A 16-bit sample takes two bytes, so 176400 bytes of stereo are 176400 / 4 = 44100 frames.
    // The command sets no channel count, so `channels` must be that of the MP3.
    return static_cast<int64_t>(raw.GetLength()) / (2 * channels);
  }
};

TEST_F(Mp3Test, FileMadeByLameDecodesWithItsFormatAndTags) {
  struct Case {
    uint32_t channels;
    uint32_t rate;
    const char* name;
    bool infoFrame;  // LAME writes none at its default bit rate for 22.05 kHz mono
  } cases[] = {{2, 44100, "stereo.mp3", true}, {1, 22050, "mono.mp3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mp3 =
        LameCommand(Tone(c.channels, c.rate, 16, c.rate), c.name,
                    {"--id3v2-only", "--tt", "Greeting", "--tc", "A longer comment text", "--ta",
                     "Agent", "--tg", "Speech"});
    CWaveEdit wave;
    int code = 0;
    CStringArray metadata;
    ASSERT_TRUE(wave.Read(mp3, code, &metadata));
    EXPECT_EQ(code, CWaveEdit::MP3_FORMAT_CODE);
    EXPECT_EQ(wave.GetChannels(), c.channels);
    EXPECT_EQ(wave.GetSampleRate(), c.rate);
    EXPECT_EQ(wave.GetSampleBits(), 16u);
    // With an Info frame, it and the encoder's delay and padding are gone: one second, as
    // encoded. Without one, nothing says how much of the first and last frames is padding.
    if (c.infoFrame) {
      EXPECT_EQ(wave.GetFrameCount(), static_cast<int32_t>(c.rate));
    } else {
      EXPECT_GE(wave.GetFrameCount(), static_cast<int32_t>(c.rate));
      // The allowance is 4608 frames, which at 22050 Hz, where an MPEG-2 frame holds 576 samples,
      // is eight frames of delay and padding.
      EXPECT_LT(wave.GetFrameCount(), static_cast<int32_t>(c.rate) + 4 * 1152);
    }
    // The import gives ten strings even though only four tags were written; a field without a tag,
    // such as the album below, is an empty string.
    ASSERT_EQ(metadata.size(), 10u);
    EXPECT_EQ(metadata[METADATA_TITLE], "Greeting");
    EXPECT_EQ(metadata[METADATA_COMMENT], "A longer comment text");
    EXPECT_EQ(metadata[METADATA_ARTIST], "Agent");
    EXPECT_EQ(metadata[METADATA_GENRE], "Speech");
    EXPECT_EQ(metadata[METADATA_ALBUM], "");
  }
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(Mp3Test, FileMadeByLameImportsWithItsSourcesLengthAndAlignment) {
  struct Case {
    uint32_t channels;
    uint32_t rate;
    // The exact source length is expected back. 30001, for example, is 26 frames of 1152 samples
    // and 49 samples more, so the count matches only if the encoder's delay and the unfilled rest
    // of the last frame are trimmed.
    int32_t frames;
    std::vector<std::string> options;
  } cases[] = {
      {2, 44100, 88200, {"-b", "128"}},    // 2.000 s CBR
      {1, 44100, 30001, {"-V", "2"}},      // VBR, a length that fills no frame
      {1, 22050, 22050, {"--abr", "48"}},  // MPEG-2: 576 samples per frame
      {2, 48000, 1000, {"-b", "192"}},     // shorter than the delay and padding together
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.frames << " frames");
    const CWaveEdit source = Tone(c.channels, c.rate, 16, c.frames);
    const std::string mp3 = LameCommand(source, "gapless.mp3", c.options);
    CWaveEdit wave;
    int code = 0;
    ASSERT_TRUE(wave.Read(mp3, code, nullptr));
    EXPECT_EQ(wave.GetFrameCount(), c.frames);
    // Shorter sources are left out because BestLag skips 2000 frames at either end and would have
    // nothing to compare in the 1000-frame case.
    if (c.frames > 8000) {
      EXPECT_LE(std::abs(BestLag(source, wave)), 1);
    }
    // A round trip through the editor's own export keeps the length as well.
    ASSERT_TRUE(wave.Write(Path("again.mp3"), CWaveEdit::MP3_FORMAT_CODE, nullptr));
    CWaveEdit again;
    ASSERT_TRUE(again.Read(Path("again.mp3"), code, nullptr));
    EXPECT_EQ(again.GetFrameCount(), c.frames);
  }
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(Mp3Test, ExportWritesTheInfoFrameAndDecodesGaplessToItsLength) {
  struct Case {
    int mode;
    bool tags;
    // LAME marks a constant bit rate file with "Info" and variable or average bit rate files with
    // "Xing", so the expected tag depends on the mode.
    const char* tag;
  } cases[] = {{0, false, "Info"},
               {0, true, "Info"},
               {2, false, "Xing"},
               {2, true, "Xing"},
               {1, true, "Xing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.tags ? " with tags" : ""));
    codecHost.encoder.BitRateMode = c.mode;
    codecHost.encoder.TargetBitRate = 128;
    CWaveEdit source = Tone(2, 44100, 16, 44100);
    CStringArray metadata(METADATA_STRINGS);
    // Longer than ID3v1 holds, so LAME writes an ID3v2 tag before the audio as well.
    metadata[METADATA_TITLE] = "Queue announcement for the evening shift";
    metadata[METADATA_GENRE] = "12";
    const std::string path = Path("gapless.mp3");
    ASSERT_TRUE(source.Write(path, CWaveEdit::MP3_FORMAT_CODE, c.tags ? &metadata : nullptr));
    // The first frame after the ID3v2 tag holds the Info frame with LAME's extension.
    const std::string bytes = riff::Load(path);
    size_t audio = 0;
    if (bytes.compare(0, 3, "ID3") == 0) {
      // The ID3v2 size is stored in four bytes of seven bits each, highest first, and leaves out
      // the 10-byte tag header. Bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the audio would start
      // at 267. The masks also keep a signed char from becoming negative.
      audio = 10 + (static_cast<size_t>(bytes[6] & 0x7F) << 21 | (bytes[7] & 0x7F) << 14 |
                    (bytes[8] & 0x7F) << 7 | (bytes[9] & 0x7F));
    }
    EXPECT_EQ(audio > 0, c.tags);
    // The next lines read 200 bytes from the audio's start. That covers the whole search: in an
    // MPEG-1 stereo frame the tag begins at offset 36 and the encoder's name at 156.
    ASSERT_LT(audio + 200, bytes.size());
    EXPECT_EQ(static_cast<uint8_t>(bytes[audio]), 0xFF);
    const std::string head = bytes.substr(audio, 200);
    EXPECT_NE(head.find(c.tag), std::string::npos);
    EXPECT_NE(head.find("LAME"), std::string::npos);
    EXPECT_EQ(FfmpegFrames(path, 2), 44100);
    if (c.tags) {
      EXPECT_EQ(bytes.compare(bytes.size() - 128, 3, "TAG"), 0);  // ID3v1 at the end
      CWaveEdit back;
      int code = 0;
      CStringArray readMetadata;
      ASSERT_TRUE(back.Read(path, code, &readMetadata));
      ASSERT_EQ(readMetadata.size(), 10u);
      // The title has 40 characters and an ID3v1 title field holds 30, so getting it back whole
      // shows that it was read from the ID3v2 tag.
      EXPECT_EQ(readMetadata[METADATA_TITLE], "Queue announcement for the evening shift");
    }
  }
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(Mp3Test, ImportQualityOutOfRangeIsTakenAsTheNearerOne) {
  const std::string mp3 = LameCommand(Tone(1, 22050, 16, 5000), "quality.mp3", {"-b", "64"});
  // Pairs of import quality and expected sample bits. -3 gives the same 16 bits as 0, and 99 the
  // same 24 bits as 2; the length stays 5000 frames whatever the quality.
  const std::pair<int, uint32_t> cases[] = {{-3, 16}, {0, 16}, {1, 24}, {2, 24}, {99, 24}};
  for (const auto& [quality, bits] : cases) {
    codecHost.options.MP3ImportQuality = quality;
    CWaveEdit wave;
    int code = 0;
    ASSERT_TRUE(wave.Read(mp3, code, nullptr)) << quality;
    EXPECT_EQ(wave.GetSampleBits(), bits) << quality;
    EXPECT_EQ(wave.GetFrameCount(), 5000) << quality;
  }
}

TEST_F(Mp3Test, InfoFrameIsRecognisedOnlyWhereItBelongs) {
  // An MPEG-1 stereo frame: header, 32 bytes of side information, then the tag.
  std::string frame(400, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB';
  frame.replace(36, 4, "Info");
  // The flags and the frame count are 32-bit big-endian fields at 40 and 44, so their small values
  // go into the last byte of each, at 43 and 47.
  frame[43] = 0x0F;  // frames, bytes, seek table and quality follow
  frame[47] = 100;   // 100 frames
  // The encoder's extension follows the tag and flags (8 bytes), frame count (4), byte count (4),
  // seek table (100) and quality (4), which puts it at offset 156.
  const size_t ext = 36 + 8 + 4 + 4 + 100 + 4;
  frame.replace(ext, 9, "LAME3.100");
  // Three bytes pack two 12-bit numbers: 0x24 with the high half of 0x04 makes 0x240, and the low
  // half of 0x04 with 0x38 makes 0x438.
  frame[ext + 21] = 0x24;  // delay 0x240 = 576, padding 0x438 = 1080
  frame[ext + 22] = 0x04;
  frame[ext + 23] = 0x38;
  // This points into `frame`, which must stay unchanged from here on; the variant without the
  // extension is therefore built in a copy.
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
  CMpegInfoFrame info;
  ASSERT_TRUE(ParseMpegInfoFrame(bytes, frame.size(), false, false, false, info));
  EXPECT_EQ(info.frames, 100);
  EXPECT_EQ(info.delay, 576);
  EXPECT_EQ(info.padding, 1080);
  // Read as a mono or MPEG-2 frame, the tag is not where the side information ends.
  EXPECT_FALSE(ParseMpegInfoFrame(bytes, frame.size(), false, true, false, info));
  EXPECT_FALSE(ParseMpegInfoFrame(bytes, frame.size(), true, false, false, info));
  // Without the encoder's extension the frame is still skipped, with nothing to trim.
  std::string plain = frame;
  // The 24 zeros reach from the encoder's name to offset 23 of the extension, the last byte of the
  // delay and padding. A delay of -1 then stands for "not known", as distinct from a real delay of
  // 0.
  plain.replace(ext, 24, std::string(24, '\0'));
  ASSERT_TRUE(ParseMpegInfoFrame(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
                                 false, false, false, info));
  EXPECT_EQ(info.delay, -1);
  // A frame cut short before the tag ends is not read beyond its bytes.
  EXPECT_FALSE(ParseMpegInfoFrame(bytes, 40, false, false, false, info));
  // 40 bytes end right after the tag's name, before the flags, and are refused. 60 bytes hold the
  // flags and both counts but stop inside the seek table, so the frame is recognised while the
  // extension at 156 is out of reach.
  EXPECT_TRUE(ParseMpegInfoFrame(bytes, 60, false, false, false, info));
  EXPECT_EQ(info.delay, -1);
}

TEST_F(Mp3Test, ImportQualityOneGivesPacked24BitSamplesOfTheSameSignal) {
  const std::string mp3 = LameCommand(Tone(1, 44100, 16, 44100), "deep.mp3", {"-b", "128"});
  CWaveEdit sixteen;
  int code = 0;
  ASSERT_TRUE(sixteen.Read(mp3, code, nullptr));
  codecHost.options.MP3ImportQuality = 1;
  CWaveEdit deep;
  ASSERT_TRUE(deep.Read(mp3, code, nullptr));
  EXPECT_EQ(deep.GetSampleBits(), 24u);
  // Three bytes per sample means that the 24 bits are stored packed, not widened to four bytes.
  EXPECT_EQ(deep.GetSampleSize(), 3u);
  ASSERT_EQ(deep.GetFrameCount(), sixteen.GetFrameCount());
  // A 24-bit sample is 256 times its 16-bit counterpart: 256000 stands for 1000. Dividing by 256
  // allows a tolerance of one 16-bit step, which covers the rounding of the shorter samples.
  for (int32_t f = 1000; f < 2000; f += 37)
    EXPECT_NEAR(deep.GetSample(0, f) / 256.0, sixteen.GetSample(0, f), 1.0) << f;
}

TEST_F(Mp3Test, EveryFrameUpToTheLastIsDecoded) {
  // Without an info frame (-t) every frame of the file is audio; ffmpeg's count is the reference.
  const std::string mp3 =
      LameCommand(Tone(1, 44100, 16, 1152 * 20 + 100), "exact.mp3", {"-t", "-b", "64"});
  ASSERT_EQ(RunTool({"ffmpeg", "-nostdin", "-y", "-i", mp3, "-f", "s16le", "-ac", "1",
                     Path("reference.raw")}),
            0);
  CFile reference;
  reference.Open(Path("reference.raw"), CFile::modeRead);
  CWaveEdit wave;
  int code = 0;
  ASSERT_TRUE(wave.Read(mp3, code, nullptr));
  // The reference is mono with two bytes per sample, so the frame count is doubled to compare it
  // with the file's length in bytes.
  EXPECT_EQ(static_cast<uint64_t>(wave.GetFrameCount()) * 2, reference.GetLength());
}

TEST_F(Mp3Test, ExportedWavesReimportWithTheirRateAndTitle) {
  struct Case {
    uint32_t channels;
    uint32_t bits;
    int mode;
  } cases[] = {{2, 16, 2}, {1, 16, 0}, {2, 24, 1}, {1, 24, 2}, {1, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bits mode " << c.mode);
    codecHost.encoder.BitRateMode = c.mode;
    codecHost.encoder.TargetBitRate = 128;
    CWaveEdit source = Tone(c.channels, 32000, c.bits, 32000);
    // The array gets its full number of strings first, because the fields are then assigned by
    // index.
    CStringArray metadata(METADATA_STRINGS);
    metadata[METADATA_TITLE] = "Hold music";
    metadata[METADATA_ARTIST] = "Tarvix";
    metadata[METADATA_COMMENT] = "exported";
    const std::string path = Path("export.mp3");
    ASSERT_TRUE(source.Write(path, CWaveEdit::MP3_FORMAT_CODE, &metadata));
    CWaveEdit back;
    int code = 0;
    CStringArray readMetadata;
    ASSERT_TRUE(back.Read(path, code, &readMetadata));
    EXPECT_EQ(back.GetSampleRate(), 32000u);
    EXPECT_EQ(back.GetChannels(), c.channels);
    EXPECT_EQ(back.GetFrameCount(), 32000);
    ASSERT_EQ(readMetadata.size(), 10u);
    EXPECT_EQ(readMetadata[METADATA_TITLE], "Hold music");
    EXPECT_EQ(readMetadata[METADATA_ARTIST], "Tarvix");
    EXPECT_EQ(readMetadata[METADATA_COMMENT], "exported");
    // The signal survives: the strongest sample of the decoded tone is near half scale.
    int32_t peak = 0;
    for (int32_t f = 2000; f < 30000; ++f) peak = std::max(peak, std::abs(back.GetSample(0, f)));
    // The divisor is the 16-bit maximum even for 8-bit and 24-bit sources, because import at the
    // default quality gives 16-bit samples. The tolerance accepts peaks from about 13107 to 19660.
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.1);
  }
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(Mp3Test, EncoderDialogCancelWritesNothingAndKeepsTheOldFile) {
  const std::string path = Path("keep.mp3");
  CWaveEdit first = Tone(1, 16000, 16, 1600);
  ASSERT_TRUE(first.Write(path, CWaveEdit::MP3_FORMAT_CODE, nullptr));
  CFile before;
  before.Open(path, CFile::modeRead);
  const uint64_t size = before.GetLength();

  // Only the second export is refused. Its wave is ten times as long as the first, so an
  // overwritten file would show in its length.
  codecHost.acceptEncoder = false;
  CWaveEdit second = Tone(1, 16000, 16, 16000);
  EXPECT_FALSE(second.Write(path, CWaveEdit::MP3_FORMAT_CODE, nullptr));
  // Both exports asked for the encoder settings: the accepted one and the cancelled one.
  EXPECT_EQ(codecHost.encoderDialogs, 2);
  CFile after;
  after.Open(path, CFile::modeRead);
  EXPECT_EQ(after.GetLength(), size);
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(Mp3Test, CancelDuringEncodingKeepsTheOldFile) {
  const std::string path = Path("cancel.mp3");
  CWaveEdit first = Tone(1, 16000, 16, 1600);
  ASSERT_TRUE(first.Write(path, CWaveEdit::MP3_FORMAT_CODE, nullptr));
  CFile before;
  before.Open(path, CFile::modeRead);
  const uint64_t size = before.GetLength();

  codecHost.dialogs.cancelAfter = 1;
  // The cancel arrives through the progress dialog, so the wave has to be long enough for encoding
  // to be still under way; this one lasts about 20 seconds against a tenth of a second for the
  // first.
  CWaveEdit longer = Tone(1, 16000, 16, 5 * 65536);
  EXPECT_FALSE(longer.Write(path, CWaveEdit::MP3_FORMAT_CODE, nullptr));
  CFile after;
  after.Open(path, CFile::modeRead);
  EXPECT_EQ(after.GetLength(), size);
  // Cancelling makes Write answer false but is not an error, so no message may appear.
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(Mp3Test, EmptyWaveExportsWhatTheEncoderFlushes) {
  CWaveEdit empty(1, 44100, 16);
  const std::string path = Path("empty.mp3");
  // Zero frames are a valid export: Write succeeds, and the file still has content.
  ASSERT_TRUE(empty.Write(path, CWaveEdit::MP3_FORMAT_CODE, nullptr));
  CFile file;
  file.Open(path, CFile::modeRead);
  EXPECT_GT(file.GetLength(), 0u);
}

TEST_F(Mp3Test, LameErrorsCarryTheirTexts) {
  // The codes -1 to -4 have texts of their own; -9 stands for a code without one and gets the
  // general text.
  const std::pair<int, const char*> cases[] = {{-1, "Buffer too small."},
                                               {-2, "Can't allocate memory."},
                                               {-3, "Parameters uninitialized."},
                                               {-4, "Psychoacoustic error."},
                                               {-9, "Can't encode."}};
  for (const auto& [code, text] : cases) {
    try {
      ThrowLameError(code);
      // Reached only if ThrowLameError returns normally, which it must not do for these codes.
      FAIL() << code;
    } catch (const CWaveFileException& e) {
      EXPECT_EQ(e.GetErrorMessage(), text);
    }
  }
}

TEST_F(Mp3Test, UnreadableFileIsReportedAndAnswersFalse) {
  CMadLib mad;
  // The library has to be loaded before Decode is called, so a failure here ends the test.
  ASSERT_TRUE(mad.Load(0));
  CWave wave;
  // Decode reports the failure itself and answers false instead of letting an exception out, so a
  // caller needs to check only the result; the single message names the file.
  EXPECT_FALSE(mad.Decode(Path("absent.mp3"), wave));
  const auto messages = codecHost.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("absent.mp3"), std::string::npos) << messages[0];
}

}  // namespace
