/*
 * Holds the MP3 encoder settings, converts them between stored values and dialog positions, and
 * finds the encoder library on disk. Load and Save move four integers through one profile section,
 * while the index getters and Apply translate in opposite directions through the same tables.
 * FindLameLibrary reads the path that RememberLamePath stores in that section.
 */
#include "sondrix/MP3EncoderSettings.h"

#include "sondrix/LibraryCheck.h"

#include "sondrix/engine/LameLib.h"
#include "ui/profile.h"

#include <sys/stat.h>

#include <algorithm>

namespace sondrix {

namespace {

const char kSection[] = "Settings\\MP3Encoder";
const char* const kAlgorithmNames[CMP3EncoderSettings::ALGORITHMS] = {"Fast", "Standard",
                                                                      "High Quality"};
// Runs parallel to kAlgorithmNames: index 0, "Fast", stands for quality 7 and index 2, "High
// Quality", for quality 2.
const int kAlgorithmQualities[CMP3EncoderSettings::ALGORITHMS] = {7, 5, 2};
const int kBitRates[CMP3EncoderSettings::BIT_RATES] = {16};

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

const char* CMP3EncoderSettings::GetAlgorithmName(int index) {
  return index >= 0 && index < ALGORITHMS ? kAlgorithmNames[index] : "";
}

int CMP3EncoderSettings::GetAlgorithmQuality(int index) {
  return index >= 0 && index < ALGORITHMS ? kAlgorithmQualities[index] : -1;
}

int CMP3EncoderSettings::GetBitRate(int index) {
  return index >= 0 && index < BIT_RATES ? kBitRates[index] : 0;
}

void CMP3EncoderSettings::Load(const ui::ProfileStore& store) {
  m_settings = engine::LAME_ENC_SETTINGS{};
  // An entry absent from the store leaves the value that the fresh settings struct already has.
  auto read = [&store](const char* entry, int& value) {
    if (auto stored = store.ReadInt(kSection, entry)) value = static_cast<int>(*stored);
  };
  read("BitRateMode", m_settings.BitRateMode);
  read("AlgorithmQuality", m_settings.AlgorithmQuality);
  read("TargetBitRate", m_settings.TargetBitRate);
  read("TargetQuality", m_settings.TargetQuality);
}

void CMP3EncoderSettings::Save(ui::ProfileStore& store) const {
  store.WriteInt(kSection, "BitRateMode", m_settings.BitRateMode);
  store.WriteInt(kSection, "AlgorithmQuality", m_settings.AlgorithmQuality);
  store.WriteInt(kSection, "TargetBitRate", m_settings.TargetBitRate);
  store.WriteInt(kSection, "TargetQuality", m_settings.TargetQuality);
}

// A stored quality of 5 gives index 1. A value that matches no preset, such as 4, gives -1, and
// Apply then keeps that value if the index comes back unchanged.
int CMP3EncoderSettings::GetAlgorithmIndex() const {
  for (int i = 0; i < ALGORITHMS; ++i)
    if (kAlgorithmQualities[i] == m_settings.AlgorithmQuality) return i;
  return -1;
}

int CMP3EncoderSettings::GetBitRateIndex() const {
  for (int i = 0; i < BIT_RATES; ++i)
    if (kBitRates[i] == m_settings.TargetBitRate) return i;
  return 0;
}

// An index out of range, such as -1 for no selection, leaves the earlier setting alone. The slider
// runs opposite to the quality number: position 7 is stored as 2, and position 9 as 0.
void CMP3EncoderSettings::Apply(int mode, int algorithmIndex, int bitRateIndex, int sliderPos) {
  m_settings.BitRateMode = mode;
  if (algorithmIndex >= 0 && algorithmIndex < ALGORITHMS)
    m_settings.AlgorithmQuality = kAlgorithmQualities[algorithmIndex];
  if (bitRateIndex >= 0 && bitRateIndex < BIT_RATES)
    m_settings.TargetBitRate = kBitRates[bitRateIndex];
  m_settings.TargetQuality = 9 - std::clamp(sliderPos, 0, 9);
}

std::string FindLameLibrary(const std::string& programFolder, const ui::ProfileStore& store,
                            std::string& message) {
  message.clear();
  // The name is appended directly, so programFolder must already end in a path separator.
  const std::string local = programFolder + engine::CLameLib::GetLibName();
  if (!programFolder.empty() && FileExists(local)) return local;
  const std::string remembered = store.ReadString(kSection, "LamePath").value_or("");
  // An empty result with an empty message means that no file was found.
  if (!FileExists(remembered)) return {};
  if (!IsTrustedLibraryFile(remembered, message)) return {};
  return remembered;
}

void RememberLamePath(ui::ProfileStore& store, const std::string& path) {
  store.WriteString(kSection, "LamePath", path);
}

}  // namespace sondrix
