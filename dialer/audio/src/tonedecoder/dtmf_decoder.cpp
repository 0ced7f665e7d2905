/*
 * Turns 16-bit PCM bytes into DTMF digits. Configure sizes the block and computes one filter
 * coefficient per tone, and until it has succeeded Input ignores its data. Input collects bytes
 * into frames and frames into m_block, and each full block goes through EndBlock to AnalyseBlock,
 * which names a key or returns 0. EndBlock compares that with the previous block to decide whether
 * to call the handler.
 */
#include "dtmf_decoder.h"

#include <cmath>
#include <cstring>

namespace dialer::audio::tonedec {
namespace {

// Four row tones, then four column tones; AnalyseBlock splits them at index 4 and uses the
// positions as indexes into kKeys.
constexpr double kFrequencies[8] = {697, 770, 852, 941, 1209, 1336, 1477, 1633};
constexpr char kKeys[4][5] = {"123A", "456B", "789C", "*0#D"};
constexpr double kPi = 3.14159265358979323846;

constexpr double kMinAmplitude = 0.005;  // each tone above about -46 dBFS
constexpr double kMaxTwist = 6.31;       // 8 dB between the row and the column tone
constexpr double kPeakOverOthers = 4.0;  // 6 dB above the other tones of its group
constexpr double kMinToneShare = 0.5;    // the two tones carry half the block's energy

double Power(const float* x, size_t n, double coefficient) {
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double s0 = x[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Returns -1 when another tone of the group has more than a quarter of the strongest one's power,
// so two similar tones name no key.
int Strongest(const double* power, double& best) {
  int index = 0;
  for (int i = 1; i < 4; ++i) {
    if (power[i] > power[index]) index = i;
  }
  best = power[index];
  for (int i = 0; i < 4; ++i) {
    if (i != index && power[i] * kPeakOverOthers > best) return -1;
  }
  return index;
}

}  // namespace

bool DtmfDecoder::Configure(int sampleRate, int channels) {
  if (sampleRate < 8000 || sampleRate > 48000 || (channels != 1 && channels != 2)) return false;
  m_rate = sampleRate;
  m_channels = channels;
  // Keeps the block's duration the same at each rate: 205 samples at 8000 Hz, 410 at 16000 and 820
  // at 32000.
  m_blockSize = static_cast<size_t>(205.0 * sampleRate / 8000.0 + 0.5);
  for (int i = 0; i < 8; ++i)
    m_coefficients[i] = 2.0 * std::cos(2.0 * kPi * kFrequencies[i] / sampleRate);
  m_block.assign(m_blockSize, 0.0f);
  Reset();
  return true;
}

void DtmfDecoder::Reset() {
  m_filled = 0;
  m_partialCount = 0;
  m_previousHit = 0;
  m_reported = 0;
}

void DtmfDecoder::Input(const uint8_t* bytes, size_t length, const DigitHandler& onDigit) {
  if (m_blockSize == 0 || bytes == nullptr) return;
  const size_t frameBytes = 2 * static_cast<size_t>(m_channels);
  for (size_t i = 0; i < length; ++i) {
    m_partial[m_partialCount++] = bytes[i];
    if (m_partialCount < frameBytes) continue;
    m_partialCount = 0;
    double sum = 0;
    for (int c = 0; c < m_channels; ++c) {
      int16_t sample;
      std::memcpy(&sample, m_partial + 2 * c, 2);
      sum += sample;
    }
    m_block[m_filled++] = static_cast<float>(sum / m_channels / 32768.0);
    if (m_filled == m_blockSize) EndBlock(onDigit);
  }
}

void DtmfDecoder::EndBlock(const DigitHandler& onDigit) {
  m_filled = 0;
  const char hit = AnalyseBlock();
  // Blocks 5, 5, 0, 5, 5 report one 5: a single empty block leaves m_reported set. Blocks 5, 5, 6,
  // 6 report both digits, since a different key needs no gap.
  if (hit != 0 && hit == m_previousHit && hit != m_reported) {
    m_reported = hit;
    if (onDigit) onDigit(hit);
  } else if (hit == 0 && m_previousHit == 0) {
    m_reported = 0;  // two blocks without a digit end the one held
  }
  m_previousHit = hit;
}

char DtmfDecoder::AnalyseBlock() const {
  const float* x = m_block.data();
  const size_t n = m_blockSize;
  double energy = 0;
  for (size_t i = 0; i < n; ++i) energy += static_cast<double>(x[i]) * x[i];
  double power[8];
  for (int i = 0; i < 8; ++i) power[i] = Power(x, n, m_coefficients[i]);

  double rowPower = 0, columnPower = 0;
  const int row = Strongest(power, rowPower);
  const int column = Strongest(power + 4, columnPower);
  if (row < 0 || column < 0) return 0;
  // A tone of amplitude A gives a power of (A * n / 2)^2 and adds A^2 * n / 2 to the energy.
  const double half = n / 2.0;
  const double minPower = kMinAmplitude * half * kMinAmplitude * half;
  if (rowPower < minPower || columnPower < minPower) return 0;
  if (rowPower > columnPower * kMaxTwist || columnPower > rowPower * kMaxTwist) return 0;
  // Dividing a tone's power by half gives A^2 * n / 2, its share of the energy, so two pure tones
  // score about 1 and speech or noise spreads lower.
  if ((rowPower + columnPower) / half < kMinToneShare * energy) return 0;
  return kKeys[row][column];
}

}  // namespace dialer::audio::tonedec
