// DTMF decoding by the Goertzel algorithm: blocks of 25.6 ms are tested for one row and one column
// tone that stand clearly above the other tones and carry most of the block's energy; a digit is
// reported when two blocks in a row hold it, and reported once however long it is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace dialer::audio::tonedec {

class DtmfDecoder {
 public:
  using DigitHandler = std::function<void(char digit)>;

  // Sample rate in Hz (8000 to 48000) and channels (1 or 2; stereo is mixed down).
  bool Configure(int sampleRate, int channels);
  void Reset();
  // Interleaved 16-bit little-endian samples; a partial sample frame waits for the next call.
  void Input(const uint8_t* bytes, size_t length, const DigitHandler& onDigit);

 private:
  char AnalyseBlock() const;
  void EndBlock(const DigitHandler& onDigit);

  int m_rate = 0;
  int m_channels = 0;
  size_t m_blockSize = 0;
  double m_coefficients[8] = {};
  std::vector<float> m_block;
  size_t m_filled = 0;
  uint8_t m_partial[4] = {};
  size_t m_partialCount = 0;
  char m_previousHit = 0;  // the digit of the block before, 0 for none
  char m_reported = 0;     // the digit reported last, until it has ended
};

}  // namespace dialer::audio::tonedec
