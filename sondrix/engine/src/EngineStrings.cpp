/*
 * Looks up the engine's English texts by number and fills in their placeholders. A caller loads a
 * text with LoadEngineString and passes it to one of two formatters, depending on the placeholder
 * style the text uses. Texts with %1 to %3 belong to FormatEngineMessage, which takes strings;
 * texts with %d or %s belong to FormatEngineText, which follows printf. Mixing the two leaves
 * placeholders unfilled or makes printf read arguments that don't match. The table is constant
 * once built, so lookups share no changing state.
 */
#include "sondrix/engine/EngineStrings.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_map>

namespace sondrix::engine {

namespace {
// The map is a local static, built at the first call, so it can be used even while other globals
// are still being initialised, and C++ makes that first build happen once across threads. When a
// text is edited, its placeholders must keep the style, order and types its callers pass.
const std::unordered_map<unsigned, const char*>& Table() {
  static const std::unordered_map<unsigned, const char*> table = {
      {208, "Temporary folder '%1' not found."},
      {211, "Can't load library '%1'.\n%2"},
      {218, "Can't get function %d from '%s'.\n%s"},
      {219, "Encoding..."},
      {215, "%1 already exists.\nDo you want to replace it?"},
      {221, "Reading..."},
      {222, "Writing..."},
      {233, "Wave Files"},
      {243, "Can't encode."},
      {244, "Buffer too small."},
      {245, "Parameters uninitialized."},
      {246, "Can't allocate memory."},
      {247, "Psychoacoustic error."},
      {248, "Can't initialize LAME."},
      {249, "Can't initialize parameters."},
      {250, "Can't set average bit rate."},
      {251, "Can't set bit rate."},
      {252, "Can't set encoder quality."},
      {253, "Can't set channel count."},
      {254, "Can't set sample count."},
      {255, "Can't set sample rate."},
      {256, "Can't set VBR mode."},
      {257, "Can't set VBR quality."},
      {258, "FLAC holds at most 24-bit samples. Convert the sound to 24 or 16 bits first."},
      {280, "%d decoding error(s):"},
      {281, "First %d of %d decoding errors:"},
      {304, "Applying plugin..."},
      {305, "Plugin '%1' is broken."},
      {307, "Can't instantiate plugin '%1'."},
      {309, "Plugin '%s' requires %d selected channels."},
      {287, "Pulse"},
      {288, "Ramp Down"},
      {289, "Ramp Up"},
      {290, "Random"},
      {291, "Random Ramp"},
      {292, "Sine"},
      {293, "Square"},
      {294, "Triangle"},
      {332, "Audio has too many frames."},
      {334, "Back Center"},
      {335, "Back Left"},
      {336, "Back Right"},
      {338, "Front Center"},
      {339, "Front Left"},
      {340, "Front Left of Center"},
      {341, "Front Right"},
      {342, "Front Right of Center"},
      {343, "Left"},
      {344, "Low Frequency"},
      {345, "Mono"},
      {346, "Right"},
      {347, "Side Left"},
      {348, "Side Right"},
      {349, "Stereo"},
      {350, "Top Back Center"},
      {351, "Top Back Left"},
      {352, "Top Back Right"},
      {353, "Top Center"},
      {354, "Top Front Center"},
      {355, "Top Front Left"},
      {356, "Top Front Right"},
      {360, "Amplify"},
      {361, "Change Format"},
      {362, "Cut"},
      {363, "Delete"},
      {364, "Delete Channel"},
      {365, "Fade"},
      {366, "Insert"},
      {367, "Insert Channel"},
      {368, "Insert Silence"},
      {369, "Invert"},
      {370, "Metadata"},
      {371, "Normalize"},
      {372, "Paste"},
      {373, "Plugin"},
      {374, "Resample"},
      {375, "Reverse"},
      {376, "Speakers"},
      {377, "Swap Channels"},
      {385, "Unsupported bit count."},
      {386, "Invalid block align."},
      {387, "Invalid channel count."},
      {388, "Invalid format size."},
      {389, "Invalid sample rate."},
      {390, "Unexpected end of file."},
      {391, "Not a RIFF file."},
      {392, "Not a WAV file."},
      {393, "Missing data chunk."},
      {394, "Missing format chunk."},
      {395, "Unknown audio format."},
      {396, "%d ch"},
      {397, "%d-bit"},
      {398, "%d Hz"},
      {399, "Formats don't match.\n\nSource:\t%s %s\nTarget:\t%s %s"},
      {400, "Incompatible formats."},
      {401, "Invalid wave."},
      {402, "Wave not in memory."},
      {403, "Can't get temp file name."},
      {404, "Range error."},
      {405, "Sample rates don't match.\n\nSource:\t%s\nTarget:\t%s"},
      {406, "Sample sizes don't match.\n\nSource:\t%s\nTarget:\t%s"},
      {409, "Bartlett"},
      {410, "Blackman"},
      {411, "Blackman Harris"},
      {412, "Hamming"},
      {413, "Hann"},
      {414, "Rectangular"},
      {415, "Welch"},
      {416, "Amplifying..."},
      {417, "Channel out of range."},
      {418, "Changing format..."},
      {419, "Copying channel..."},
      {420, "Deleting channel..."},
      {421, "Extracting channels..."},
      {422, "Fading..."},
      {423, "Finding clipping..."},
      {424, "Finding..."},
      {425, "Computing spectrum..."},
      {426, "Inserting channel..."},
      {427, "Invalid wave."},
      {428, "Inverting..."},
      {429, "Normalizing..."},
      {430, "Computing peak statistics..."},
      {431, "Resampling..."},
      {432, "Reversing..."},
      {433, "Bad pane size."},
      {434, "Computing RMS statistics..."},
      {435, "Swapping channels..."},
      {436, "Not enough channels."},
      {437, "Not enough frames."},
      {438, "%1 is not a sound file this editor can read."},
      {439, "%1 is damaged: its header says %2 but it holds %3; the %3 were opened."},
      {440, "%1 could not be saved."},
      {441, "%1 could not be opened."},
      {442, "%1 is a folder, not a sound file."},
  };
  return table;
}
}  // namespace

// An unknown id gives an empty string instead of an error, so a caller can't tell a missing entry
// from an empty text.
std::string LoadEngineString(unsigned id) {
  auto it = Table().find(id);
  return it == Table().end() ? std::string() : std::string(it->second);
}

// Copies the format from left to right in one pass and replaces the markers as it meets them.
// Inserted arguments are not scanned again, so a file name that contains "%2" comes out unchanged.
// For example, "%1 could not be saved." with "a.wav" gives "a.wav could not be saved."
std::string FormatEngineMessage(const std::string& format, const std::string& arg1,
                                const std::string& arg2, const std::string& arg3) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // The length test keeps a percent sign at the very end from reading past the string. Only one
    // digit is taken, so "%12" becomes the first argument followed by "2", while "%4" or a lone
    // percent sign is copied as it stands.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '3') {
      out += format[i + 1] == '1' ? arg1 : format[i + 1] == '2' ? arg2 : arg3;
      // Skips the digit as well; the loop's own step skips the percent sign.
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// Runs vsnprintf twice: first with no buffer to learn the length, then into a string of exactly
// that size, so long arguments are not cut off. The arguments must match the format as for printf;
// a std::string has to be passed as c_str().
std::string FormatEngineText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call uses up the list it is given, so it works on a copy and leaves the original
  // for the writing call.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // vsnprintf answers a negative number on an encoding error; that case and an empty result both
  // yield an empty string.
  std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The length leaves out the closing zero, hence the size plus one: "%d Hz" with 44100 measures
  // 8, and 9 bytes are written, the last over the string's own terminator.
  if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

}  // namespace sondrix::engine
