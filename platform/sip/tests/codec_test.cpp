// Each codec carries a tone through its own encoder and decoder, with the resampler between the
// bridge's rate and the codec's.
#include <gtest/gtest.h>

#include <cmath>

#include "codecs.h"
#include "siptest/peers.h"

using namespace pj::detail;

namespace {

// A sine with a peak of 8000 that starts at phase 0. The length is given in samples, so callers
// work out the duration from the rate.
std::vector<std::int16_t> Tone(unsigned rate, double hz, size_t n) {
  std::vector<std::int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate));
  return s;
}

// The id must match an entry of AllCodecs exactly; the test fails at the lookup otherwise.
struct CodecCase {
  const char* id;
  unsigned bridgeRate;
};

class CodecRoundTrip : public ::testing::TestWithParam<CodecCase> {};

}  // namespace

TEST_P(CodecRoundTrip, ToneSurvivesEncodeAndDecode) {
  const auto& param = GetParam();
  const CodecSpec* spec = nullptr;
  for (const auto& c : AllCodecs())
    if (c.id == param.id) spec = &c;
  ASSERT_NE(spec, nullptr);
  auto codec = CreateCodec(*spec, param.bridgeRate);
  // One resampler for each direction, both kept for the whole run, so that the stream is converted
  // as one and not frame by frame.
  Resampler toCodec(param.bridgeRate, codec->PcmRate()),
      fromCodec(codec->PcmRate(), param.bridgeRate);
  // A fiftieth of a second, 20 ms: 160 samples at 8000 Hz and 320 at 16000 Hz.
  const unsigned bridgeFrame = param.bridgeRate / 50;
  auto in = Tone(param.bridgeRate, 1000, bridgeFrame * 50);  // 1 s
  std::vector<std::int16_t> pending, out;
  std::vector<std::int16_t> decoded(5760);
  std::uint8_t payload[1500];
  for (size_t off = 0; off < in.size(); off += bridgeFrame) {
    toCodec.Process(in.data() + off, bridgeFrame, pending);
    // The codec's frame may be larger or smaller than the bridge's, so samples gather in pending
    // until at least one codec frame is full. A rest too short for a frame at the end is not
    // encoded.
    while (pending.size() >= codec->SamplesPerFrame()) {
      int len = codec->Encode(pending.data(), payload, sizeof payload);
      ASSERT_GT(len, 0);
      // Raw samples take two bytes each, so a frame of 160 samples must encode to fewer than 320
      // bytes.
      EXPECT_LT(static_cast<size_t>(len), codec->SamplesPerFrame() * 2) << "no compression at all";
      int n = codec->Decode(payload, static_cast<size_t>(len), decoded.data(), decoded.size());
      ASSERT_EQ(n, static_cast<int>(codec->SamplesPerFrame()));
      fromCodec.Process(decoded.data(), static_cast<size_t>(n), out);
      pending.erase(pending.begin(), pending.begin() + codec->SamplesPerFrame());
    }
  }
  // Allows a tenth to be missing for the unencoded rest and for delay in the resamplers: 8000
  // samples in need at least 7200 out.
  ASSERT_GE(out.size(), in.size() * 9 / 10);
  // Skip the codecs' start-up, then the tone must dominate and keep its level.
  std::vector<std::int16_t> steady(out.begin() + static_cast<long>(out.size() / 4), out.end());
  EXPECT_GT(siptest::ToneShare(steady, param.bridgeRate, 1000), 0.8);
  // The RMS of the input is about 5657, so results from about 3657 to 7657 pass; lossy codecs do
  // not keep the level exactly.
  EXPECT_NEAR(siptest::Rms(steady), 8000 / std::sqrt(2.0), 8000 * 0.25);
}

INSTANTIATE_TEST_SUITE_P(
    AllCodecs, CodecRoundTrip,
    ::testing::Values(CodecCase{"PCMU/8000/1", 8000}, CodecCase{"PCMA/8000/1", 16000},
                      CodecCase{"G722/16000/1", 16000}, CodecCase{"G722/16000/1", 8000},
                      CodecCase{"GSM/8000/1", 16000}, CodecCase{"speex/8000/1", 8000},
                      CodecCase{"speex/16000/1", 16000}, CodecCase{"opus/48000/2", 16000},
                      CodecCase{"opus/48000/2", 8000}),
    [](const auto& info) {
      // GoogleTest wants unique names made of letters, digits and underscores. The rate tells
      // apart cases with the same codec, and \"PCMU/8000/1\" at 8000 becomes PCMU_8000_1_at_8000.
      std::string name =
          std::string(info.param.id) + "_at_" + std::to_string(info.param.bridgeRate);
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(Resampler, NonIntegerRatiosKeepTheLengthAndTheTone) {
  Resampler rs(44100, 16000);
  auto in = Tone(44100, 440, 44100);
  std::vector<std::int16_t> out;
  // Fed in 100 pieces of 441 samples, each worth 160 samples of output. Any rounding error per
  // piece would add up and break the limit of 2 samples, so the position must carry over between
  // calls.
  for (size_t off = 0; off < in.size(); off += 441) rs.Process(in.data() + off, 441, out);
  EXPECT_NEAR(static_cast<double>(out.size()), 16000.0, 2.0);
  EXPECT_GT(siptest::ToneShare(out, 16000, 440), 0.9);
}
