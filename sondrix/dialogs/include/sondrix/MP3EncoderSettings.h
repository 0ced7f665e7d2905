// The MP3 encoder settings as the encoder dialog edits and remembers them, and where the LAME
// library is found: the program folder first, then a path the user chose once ("LamePath"),
// which is loaded again only while nobody else can have replaced it.
#pragma once

#include "sondrix/engine/CodecHost.h"

#include <string>

namespace ui {
class ProfileStore;
}

namespace sondrix {

class CMP3EncoderSettings {
 public:
  // Bit rate modes (radio order).
  enum { MODE_CONSTANT, MODE_AVERAGE, MODE_VARIABLE };
  // The algorithm choices and the LAME quality each stands for.
  static constexpr int ALGORITHMS = 3;
  static const char* GetAlgorithmName(int index);
  static int GetAlgorithmQuality(int index);
  // The bit rates offered, in kbit/s.
  static constexpr int BIT_RATES = 1;
  static int GetBitRate(int index);

  // Defaults, then the remembered values of the store.
  void Load(const ui::ProfileStore& store);
  void Save(ui::ProfileStore& store) const;

  // The list entry of the algorithm quality, -1 when it is not one of the table's.
  int GetAlgorithmIndex() const;
  // The bit-rate entry to select: the one equal to the target, else the first.
  int GetBitRateIndex() const;
  // The slider runs from "Fastest" (0) to "Best" (9): the inverse of LAME's VBR quality.
  int GetSliderPos() const { return 9 - m_settings.TargetQuality; }
  // Takes the dialog's choices; -1 leaves the algorithm or bit rate as it was.
  void Apply(int mode, int algorithmIndex, int bitRateIndex, int sliderPos);

  engine::LAME_ENC_SETTINGS m_settings;
};

// The LAME library to load: the program folder's copy, else the remembered "LamePath" when the
// file still exists and is trusted (LibraryCheck.h); empty when the user has to locate it.
// `message` explains a remembered path that was refused.
std::string FindLameLibrary(const std::string& programFolder, const ui::ProfileStore& store,
                            std::string& message);
// Remembers a library the user located outside the program folder.
void RememberLamePath(ui::ProfileStore& store, const std::string& path);

}  // namespace sondrix
