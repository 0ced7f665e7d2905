// The choices of the export format dialog, without a display: libsndfile's major formats and
// subtypes, the subtypes the library writes for a wave's channel count and sample rate, and the
// combined format code with its file-dialog filter.
#pragma once

#include "sondrix/engine/SndFileLib.h"

#include <string>
#include <vector>

namespace sondrix {

class CExportFormats {
 public:
  // The endianness choices, in list order, with the codes or-ed into the format.
  static constexpr int ENDIAN_CHOICES = 4;
  static const char* GetEndianName(int index);
  static int GetEndianCode(int index);

  struct Subtype {
    std::string Name;
    int Code;
  };

  // Loads the library (its loader reports a failure) and lists its formats and subtypes.
  bool Load();
  const engine::CSndFileFormatArray& GetMajors() const { return m_majors; }
  const engine::CSndFileFormatArray& GetSubtypes() const { return m_subtypes; }

  // The subtypes the library writes with the major format for `channels` and `sampleRate`, in
  // the library's order, and the one to select: `current` when allowed, else `preferred`, else
  // the first; -1 when none is allowed.
  int FillSubtypes(int majorIndex, int channels, int sampleRate, int current, int preferred,
                   std::vector<Subtype>& allowed) const;
  // The subtype a wave is offered first: its own integer width (1 to 4 bytes), else none.
  static int GetPreferredSubtype(int sampleSizeBytes);
  // The default extension (".flac") and the file-dialog filter of a major format, which names
  // every extension of the format as the Save As types do.
  std::string GetDefaultExtension(int majorIndex) const;
  std::string GetFilter(int majorIndex) const;

  // "*.ext" followed by the format's other extensions: "*.aiff;*.aifc;*.aif".
  static std::string GetFormatPattern(int majorFormat, const std::string& ext);
  // A pattern list as a file dialog's type names it: "*.aiff; *.aifc; *.aif".
  static std::string GetPatternDisplayForm(const std::string& patterns);

 private:
  engine::CSndFileLib m_lib;
  engine::CSndFileFormatArray m_majors;
  engine::CSndFileFormatArray m_subtypes;
};

}  // namespace sondrix
