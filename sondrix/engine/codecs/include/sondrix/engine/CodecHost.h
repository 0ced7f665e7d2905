// What the codec paths need from the program around them beyond IEngineHost: the Vorbis quality
// option, the MP3 encoder settings (the user interface asks the user for them), the LAME library
// and the plug-in folder. The user interface's engine host implements ICodecHost as well;
// GetCodecHost finds it there, and answers the defaults below when the installed host does not
// implement it.
#pragma once

#include <string>

namespace sondrix::engine {

// The MP3 encoder settings, as the encoder dialog hands them over.
struct LAME_ENC_SETTINGS {
  int AlgorithmQuality = 2;  // LAME's quality: 0 best .. 9 fastest
  int BitRateMode = 2;       // 0 constant, 1 average, 2 variable
  int TargetBitRate = 320;   // kbit/s, modes 0 and 1
  int TargetQuality = 0;     // LAME's VBR quality: 0 best .. 9 smallest, mode 2
};

class ICodecHost {
 public:
  virtual ~ICodecHost() = default;
  // The VBREncodingQuality option in percent (default 40).
  virtual int GetVBREncodingQuality() = 0;
  // Lets the user choose the encoder settings (starting from `settings`); false when cancelled.
  virtual bool GetMP3EncoderSettings(LAME_ENC_SETTINGS& settings) = 0;
  // The "PluginFolder" setting, empty when it is not set (the LADSPA folders are searched).
  virtual std::string GetPluginFolder() = 0;
  // The LAME library MP3 export loads: a path, or the soname for the system's copy. Empty when
  // the user did not locate one; the export then ends without a message. Default: the program
  // folder's copy, else the soname.
  virtual std::string GetLameLibPath();
};

// The installed engine host's codec services, or a default one: quality 40, the default encoder
// settings accepted as they are, no plug-in folder of its own.
ICodecHost& GetCodecHost();

}  // namespace sondrix::engine
