/*
 * Holds uncompressed PCM audio as one interleaved byte buffer plus a format, and converts single
 * samples between packed bytes and signed integers. SetFormat derives the bytes per sample and per
 * frame, and the sizing, sample access and header methods rely on those derived values, so a
 * format must be set before frames are added. The buffer length is meant to follow frame count
 * times frame size, which is why both setters resize it. The remaining functions describe the
 * format to others: Windows-style header structures, value ranges and channel names taken from a
 * speaker mask.
 */
#include "sondrix/engine/Wave.h"

#include <cctype>
#include <cstring>

#include "sondrix/engine/EngineStrings.h"

namespace sondrix::engine {

CWave::CWave(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits, uint32_t channelMask) {
  SetFormat(channels, sampleRate, sampleBits, channelMask);
}

// Copies the derived sizes as they stand instead of calling SetFormat, which would also resize the
// buffer.
CWave& CWave::operator=(const CWave& other) {
  if (this != &other) {
    m_channels = other.m_channels;
    m_sampleRate = other.m_sampleRate;
    m_sampleBits = other.m_sampleBits;
    m_channelMask = other.m_channelMask;
    m_sampleSize = other.m_sampleSize;
    m_frameSize = other.m_frameSize;
    m_frameCount = other.m_frameCount;
    m_data = other.m_data;
  }
  return *this;
}

// Takes the samples by swapping buffers, so nothing is copied. The old samples of this wave end up
// in the other one, whose Empty call then drops them along with its format.
void CWave::MoveFrom(CWave& other) {
  if (this == &other) return;
  m_channels = other.m_channels;
  m_sampleRate = other.m_sampleRate;
  m_sampleBits = other.m_sampleBits;
  m_channelMask = other.m_channelMask;
  m_sampleSize = other.m_sampleSize;
  m_frameSize = other.m_frameSize;
  m_frameCount = other.m_frameCount;
  m_data.Swap(other.m_data);
  other.Empty();
}

void CWave::SetFormat(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits,
                      uint32_t channelMask) {
  m_channels = channels;
  m_sampleRate = sampleRate;
  m_sampleBits = sampleBits;
  m_channelMask = channelMask;
  // Rounds up to whole bytes: 12 bits give (12 - 1) / 8 + 1 = 2, 24 bits give 3. Zero bits are
  // handled apart because the unsigned subtraction would wrap.
  m_sampleSize = sampleBits ? (sampleBits - 1) / 8 + 1 : 0;
  m_frameSize = channels * m_sampleSize;
  // Keeps the frame count and resizes for the new frame size without converting samples. Code that
  // is about to load new audio sets m_frameCount to 0 first, so that this leaves an empty buffer.
  m_data.SetSize(static_cast<int64_t>(m_frameCount) * m_frameSize);
}

// Needs the format first, since a frame size of 0 gives an empty buffer for every count. The count
// changes only after the resize has succeeded.
void CWave::SetFrameCount(int32_t frames) {
  m_data.SetSize(static_cast<int64_t>(frames) * m_frameSize);
  m_frameCount = frames;
}

void CWave::Empty() {
  m_channels = m_sampleRate = m_sampleBits = m_channelMask = m_sampleSize = m_frameSize = 0;
  m_frameCount = 0;
  m_data.RemoveAll();
}

// Drops the samples but keeps the format, unlike Empty.
void CWave::FreeData() {
  m_data.RemoveAll();
  m_frameCount = 0;
}

// The offset is in bytes and is not checked here, so the caller must keep the whole sample inside
// the buffer.
int32_t CWave::GetSampleAt(int64_t offset) const {
  const uint8_t* p = m_data.GetData() + offset;
  switch (m_sampleSize) {
    // One-byte samples are stored unsigned with 128 as silence: 0 becomes -128 and 255 becomes
    // 127.
    case 1: return static_cast<int32_t>(p[0]) - 128;
    case 2: return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    case 3:
      // The three bytes go to the top of a 32-bit word, and the signed shift back by 8 extends the
      // sign: FF FF FF becomes FFFFFF00 and then -1.
      return static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
    case 4: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: return 0;
  }
}

// Mirrors GetSampleAt and does not clamp: excess high bits are lost. Writing 200 to a one-byte
// sample stores 328 modulo 256 = 72, which reads back as -56, so callers must stay within
// GetSampleRange.
void CWave::SetSampleAt(int64_t offset, int32_t value) {
  uint8_t* p = m_data.GetData() + offset;
  const auto v = static_cast<uint32_t>(value);
  switch (m_sampleSize) {
    case 1: p[0] = static_cast<uint8_t>(v + 128); break;
    case 2:
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      break;
    case 3:
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      break;
    case 4: std::memcpy(p, &v, 4); break;
    default: break;
  }
}

void CWave::GetSampleRange(uint32_t sampleSize, int32_t& minValue, int32_t& maxValue) {
  if (sampleSize == 0 || sampleSize >= 4) {
    maxValue = INT32_MAX;
  } else {
    // For 2 bytes this is (1 << 15) - 1 = 32767, and the minimum below becomes -32768. The range
    // follows the stored bytes, so 12-bit audio in 2 bytes gets the 16-bit range.
    maxValue = static_cast<int32_t>((1u << (8 * sampleSize - 1)) - 1);
  }
  minValue = -maxValue - 1;
}

void CWave::GetSampleRange(int32_t& minValue, int32_t& maxValue) const {
  GetSampleRange(m_sampleSize, minValue, maxValue);
}

void CWave::GetWaveFormatEx(WAVEFORMATEX& format) const {
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<uint16_t>(m_channels);
  format.nSamplesPerSec = m_sampleRate;
  format.nAvgBytesPerSec = m_frameSize * m_sampleRate;
  format.nBlockAlign = static_cast<uint16_t>(m_frameSize);
  format.wBitsPerSample = static_cast<uint16_t>(m_sampleBits);
  format.cbSize = 0;
}

void CWave::GetWaveFormatExtensible(WAVEFORMATEXTENSIBLE& format) const {
  format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  format.Format.nChannels = static_cast<uint16_t>(m_channels);
  format.Format.nSamplesPerSec = m_sampleRate;
  format.Format.nAvgBytesPerSec = m_frameSize * m_sampleRate;
  format.Format.nBlockAlign = static_cast<uint16_t>(m_frameSize);
  // The container size goes here and the real bit depth into wValidBitsPerSample: 20-bit samples
  // stored in 3 bytes give 24 and 20.
  format.Format.wBitsPerSample = static_cast<uint16_t>(8 * m_sampleSize);
  // The number of bytes that follow the basic structure: 2 for the valid bits, 4 for the mask and
  // 16 for the subformat.
  format.Format.cbSize = 22;
  format.wValidBitsPerSample = static_cast<uint16_t>(m_sampleBits);
  format.dwChannelMask = m_channelMask;
  format.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
}

void CWave::GetChannelNames(CStringArray& names) const {
  names.assign(m_channels, std::string());
  if (m_channelMask) {
    // Channels take the set mask bits from the lowest up. With mask 5 and three channels, the
    // first two are named after bits 0 and 2, and the third falls back to its index, "2".
    int bit = 0;
    for (uint32_t ch = 0; ch < m_channels; ++ch) {
      while (bit < 18 && !(m_channelMask & (1u << bit))) ++bit;
      if (bit < 18)
        names[ch] = GetSpeakerName(bit++);
      else
        names[ch] = std::to_string(ch);
    }
    return;
  }
  if (m_channels == 1) {
    names[0] = LoadEngineString(EngineString::Mono);
  } else if (m_channels == 2) {
    names[0] = LoadEngineString(EngineString::Left);
    names[1] = LoadEngineString(EngineString::Right);
  } else {
    for (uint32_t ch = 0; ch < m_channels; ++ch) names[ch] = std::to_string(ch);
  }
}

std::string GetSpeakerName(int bit) {
  static const unsigned ids[18] = {339, 341, 338, 344, 335, 336, 340, 342, 334,
                                   347, 348, 353, 355, 354, 356, 351, 350, 352};
  if (bit < 0 || bit >= 18) return {};
  return LoadEngineString(ids[bit]);
}

// Text that starts with a digit, such as a channel index, is returned whole. Otherwise only
// capitals at the start of a space-separated word count: "Front Left" gives "FL", while a word in
// lower case adds nothing.
std::string GetInitials(const std::string& text) {
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) return text;
  std::string initials;
  bool wordStart = true;
  for (char c : text) {
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    if (wordStart && std::isupper(static_cast<unsigned char>(c))) initials += c;
    wordStart = false;
  }
  return initials;
}

}  // namespace sondrix::engine
