/*
 * Offers the sound file formats, subtypes and byte orders that the sound library can write, and
 * builds the file dialog filter for them. Load must succeed first, since the other queries index
 * the lists it fills. The choice of a major format then drives FillSubtypes, GetDefaultExtension
 * and GetFilter, which share the same index into m_majors.
 */
#include "sondrix/ExportFormats.h"

namespace sondrix {

namespace {

struct Endian {
  const char* name;
  int code;
};
// The position in this table is the index that GetEndianName and GetEndianCode take, so reordering
// it changes what a stored or selected index means.
const Endian kEndians[CExportFormats::ENDIAN_CHOICES] = {
    {"Default", SF_ENDIAN_FILE},
    {"Force little", SF_ENDIAN_LITTLE},
    {"Force big", SF_ENDIAN_BIG},
    {"Force CPU", SF_ENDIAN_CPU},
};

}  // namespace

const char* CExportFormats::GetEndianName(int index) {
  return index >= 0 && index < ENDIAN_CHOICES ? kEndians[index].name : "";
}

int CExportFormats::GetEndianCode(int index) {
  return index >= 0 && index < ENDIAN_CHOICES ? kEndians[index].code : 0;
}

bool CExportFormats::Load() {
  if (!m_lib.Load()) return false;
  m_lib.GetMajorFormats(m_majors, 0);
  m_lib.GetSubtypes(m_subtypes);
  return true;
}

// Fills allowed with the subtypes the library can write for this major format, channel count and
// rate, and returns the index to select in that list. The current subtype wins, then the preferred
// one, then the first entry; -1 means a bad major index or nothing allowed.
int CExportFormats::FillSubtypes(int majorIndex, int channels, int sampleRate, int current,
                                 int preferred, std::vector<Subtype>& allowed) const {
  allowed.clear();
  if (majorIndex < 0 || majorIndex >= m_majors.GetSize()) return -1;
  const int major = m_majors[majorIndex].m_Code;
  int exact = -1;
  int fallback = -1;
  for (int i = 0; i < m_subtypes.GetSize(); ++i) {
    const engine::CSndFileFormat& subtype = m_subtypes[i];
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    // Major format and subtype occupy separate bits of the libsndfile format code, so OR joins
    // them.
    info.format = subtype.m_Code | major;
    if (!m_lib.FormatCheck(info) || !m_lib.CanWrite(info)) continue;
    // The index counts accepted entries, not positions in m_subtypes, because skipped subtypes
    // leave no gap in allowed.
    const int index = static_cast<int>(allowed.size());
    allowed.push_back({subtype.m_Name, subtype.m_Code});
    if (subtype.m_Code == current && exact < 0) exact = index;
    if (subtype.m_Code == preferred && fallback < 0) fallback = index;
  }
  if (allowed.empty()) return -1;
  if (exact >= 0) return exact;
  return fallback >= 0 ? fallback : 0;
}

// libsndfile numbers its signed PCM subtypes 1 to 4 for 8, 16, 24 and 32 bits, so the byte count
// is itself the code. Other sizes give 0, no preference.
int CExportFormats::GetPreferredSubtype(int sampleSizeBytes) {
  return sampleSizeBytes >= 1 && sampleSizeBytes <= 4 ? sampleSizeBytes : 0;
}

std::string CExportFormats::GetDefaultExtension(int majorIndex) const {
  if (majorIndex < 0 || majorIndex >= m_majors.GetSize()) return {};
  return "." + m_majors[majorIndex].m_Ext;
}

// Joins label and pattern pairs with bars and ends with a double bar. For a name "AIFF" and
// extension "aiff" the first pair is "AIFF (*.aiff; *.aifc; *.aif)|*.aiff;*.aifc;*.aif".
std::string CExportFormats::GetFilter(int majorIndex) const {
  if (majorIndex < 0 || majorIndex >= m_majors.GetSize()) return {};
  const engine::CSndFileFormat& major = m_majors[majorIndex];
  const std::string pattern = GetFormatPattern(major.m_Code, major.m_Ext);
  return major.m_Name + " (" + GetPatternDisplayForm(pattern) + ")|" + pattern +
         "|All Files (*.*)|*.*||";
}

std::string CExportFormats::GetFormatPattern(int majorFormat, const std::string& ext) {
  std::string pattern = "*." + ext;
  if (majorFormat == SF_FORMAT_AIFF) pattern += ";*.aifc;*.aif";
  if (majorFormat == SF_FORMAT_OGG) pattern += ";*.ogg";
  return pattern;
}

std::string CExportFormats::GetPatternDisplayForm(const std::string& patterns) {
  std::string out;
  for (const char c : patterns) {
    out += c;
    if (c == ';') out += ' ';
  }
  return out;
}

}  // namespace sondrix
