/*
 * Converts between RTF source and a list of paragraphs made of styled UTF-8 runs. ParseRtf hands
 * text that begins with an RTF header to RtfReader and other text to PlainTextDocument; WriteRtf
 * goes the other way. RtfReader makes one pass over the source with a stack of group states for
 * character style and destination, while paragraph properties and the font and colour tables live
 * outside the stack and outlast a group. Decoded text meets in AppendPiece, and FinishParagraph
 * moves the collected runs into the document.
 */
#include "dialer/controls/rtf_document.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace dialer::controls {

std::string RtfParagraph::Text() const {
  std::string text;
  for (const RtfRun& run : runs) text += run.text;
  return text;
}

std::string RtfDocument::PlainText() const {
  std::string text;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    // The break goes between paragraphs, not after the last, so a document with one empty
    // paragraph gives the same empty string as one with none.
    if (i > 0) text += '\n';
    text += paragraphs[i].Text();
  }
  return text;
}

namespace {

// Picks the length by the size of the code, then cuts it into six-bit groups from the top. U+20AC
// takes three bytes: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Windows-1252 bytes 0x80..0x9F; the rest of the upper half is Latin-1.
std::uint32_t FromWindows1252(unsigned char byte) {
  static constexpr std::uint16_t kHigh[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

// Destinations whose text the editor does not show.
const std::set<std::string>& SkippedDestinations() {
  static const std::set<std::string> names{"stylesheet",
                                           "info",
                                           "pict",
                                           "header",
                                           "footer",
                                           "headerl",
                                           "headerr",
                                           "headerf",
                                           "footerl",
                                           "footerr",
                                           "footerf",
                                           "object",
                                           "listtable",
                                           "revtbl",
                                           "rsidtbl",
                                           "generator",
                                           "listoverridetable",
                                           "xmlnstbl",
                                           "themedata",
                                           "colorschememapping",
                                           "latentstyles",
                                           "datastore",
                                           "filetbl",
                                           "pntxtb",
                                           "pntxta",
                                           "fldinst",
                                           "footnote",
                                           "annotation"};
  return names;
}

// Decides what Text does with characters: add them to the paragraph, drop them, build a font name,
// or close a colour entry at a semicolon.
enum class Destination { kText, kSkip, kFontTable, kColourTable };

// The part of the reader's state that a group owns. It is copied at '{' and dropped at '}', so a
// style or destination set inside a group ends with it.
struct GroupState {
  RtfRunStyle style;
  Destination destination = Destination::kText;
  int ucSkip = 1;
};

// The length of the UTF-8 character at `at` of the text, 0 when the bytes there do not form one.
size_t Utf8Length(const std::string& text, size_t at) {
  // Reading past the end gives 0, which is outside the range of a continuation byte, so a
  // character cut off by the end of the text fails the checks below.
  const auto byte = [&](size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
  };
  const unsigned char lead = byte(0);
  size_t length = 0;
  // The narrowed limits refuse overlong forms (after E0 and F0) and codes above U+10FFFF (after
  // F4). Leads C0 and C1 are left out for the first reason too.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// The text with every byte above 0x7F that is not part of a UTF-8 character read as Windows-1252.
std::string AsUtf8(const std::string& text) {
  // A lone byte E9 before a space forms no UTF-8 character, so it is read as U+00E9 and written as
  // C3 A9, while a valid C3 A9 is copied untouched.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : Utf8Length(text, i);
    if (length == 0) {
      AppendUtf8(out, FromWindows1252(c));
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

class RtfReader {
 public:
  // Just a reference is kept, so the source string must outlive the reader.
  explicit RtfReader(const std::string& text) : m_text(text) {}

  RtfDocument Read() {
    // The bottom state keeps State() valid for text outside a group. The size check at '}'
    // protects it from surplus closing braces.
    m_stack.push_back(GroupState{});
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos++];
      if (c == '{') {
        m_stack.push_back(m_stack.back());
        // Stays set until a control word or text follows, which lets ControlWord tell a
        // destination name at the start of a group from the same word further in. Line ends do not
        // clear it.
        m_groupStart = true;
      } else if (c == '}') {
        if (m_stack.size() > 1) m_stack.pop_back();
        m_groupStart = false;
      } else if (c == '\\') {
        ReadControl();
      } else if (c == '\r' || c == '\n') {
        // Line ends in the source are not text.
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        m_groupStart = false;
        // m_pos has already moved past the byte, so its own position is one less.
        HighByte(m_pos - 1);
      } else {
        m_groupStart = false;
        Text(static_cast<unsigned char>(c), false);
      }
    }
    // Keeps a last paragraph that has no closing "\par". After a final "\par" there are no runs,
    // so no empty paragraph is added.
    if (!m_paragraph.runs.empty()) FinishParagraph();
    // Moves the result out, so a reader serves for a single Read.
    return std::move(m_document);
  }

 private:
  GroupState& State() { return m_stack.back(); }

  void ReadControl() {
    if (m_pos >= m_text.size()) return;
    const char c = m_text[m_pos];
    // A backslash before a non-letter is a symbol of exactly one character, with no number and no
    // delimiting space.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++m_pos;
      ControlSymbol(c);
      return;
    }
    std::string word;
    while (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos])))
      word += m_text[m_pos++];
    bool hasParam = false;
    long param = 0;
    size_t digitsStart = m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '-') ++m_pos;
    while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
      ++m_pos;
    if (m_pos > digitsStart && std::isdigit(static_cast<unsigned char>(m_text[m_pos - 1]))) {
      hasParam = true;
      param = std::strtol(m_text.substr(digitsStart, m_pos - digitsStart).c_str(), nullptr, 10);
    } else {
      // A minus sign without digits is not a number, so it is given back and read as text.
      m_pos = digitsStart;
    }
    // One space ends the control word and belongs to it; a second space is text. "\b  x" therefore
    // yields " x".
    if (m_pos < m_text.size() && m_text[m_pos] == ' ') ++m_pos;
    const bool first = m_groupStart;
    m_groupStart = false;
    ControlWord(word, hasParam, param, first);
  }

  // The control word that follows at the read position, without reading it.
  std::string NextWord() const {
    // Letters alone are collected, so "\pn1" matches "pn" but "\pnlvlblt" does not.
    size_t i = m_pos;
    while (i < m_text.size() && (m_text[i] == '\r' || m_text[i] == '\n' || m_text[i] == ' ')) ++i;
    if (i >= m_text.size() || m_text[i] != '\\') return {};
    std::string word;
    for (++i; i < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[i])); ++i)
      word += m_text[i];
    return word;
  }

  void ControlSymbol(char c) {
    const bool ignorable = c == '*';
    if (ignorable) {
      // "\*": a destination this reader may skip. The only one it reads is "\pn", which marks
      // a bulleted paragraph.
      if (NextWord() == "pn") m_paragraphBullet = true;
      // Applies to the current group's state, so the skipping ends at its closing brace.
      State().destination = Destination::kSkip;
      return;
    }
    m_groupStart = false;
    switch (c) {
      case '\\':
      case '{':
      case '}': Text(static_cast<unsigned char>(c), false); break;
      case '~': Code(0xA0); break;
      case '_': Code(0x2011); break;
      case '\'': {
        if (m_pos + 2 > m_text.size()) {
          m_pos = m_text.size();  // a cut escape ends the text
          return;
        }
        const std::string hex = m_text.substr(m_pos, 2);
        m_pos += 2;
        char* end = nullptr;
        const long byte = std::strtol(hex.c_str(), &end, 16);
        // Accepts the escape if strtol used up both characters: "\'B7" gives byte 183, and "\'zz"
        // is dropped.
        if (end && *end == '\0') Text(static_cast<unsigned char>(byte), true);
        break;
      }
      case '\r':
      case '\n': ParagraphBreak(); break;
      default: break;  // "\-" (optional hyphen) and other symbols show nothing
    }
  }

  // RTF numbers are 16-bit: an indent or size beyond that is damage, pulled into the range so
  // that the sums the editor makes of them stay whole.
  static constexpr long kLargestIndent = 32767;
  static constexpr long kLargestHalfPoints = 32767;
  static int Indent(long twips) {
    return static_cast<int>(std::clamp(twips, -kLargestIndent, kLargestIndent));
  }

  // The order of the tests matters. Words that open a destination come first, then the current
  // destination claims the word, and formatting is reached in ordinary text alone. Words that
  // match nothing are ignored.
  void ControlWord(const std::string& word, bool hasParam, long param, bool groupStart) {
    GroupState& state = State();
    // A switch without a number turns the style on, as does a non-zero one: "\b" and "\b1" set
    // bold, "\b0" clears it.
    const bool on = !hasParam || param != 0;
    if (word == "fonttbl") {
      state.destination = Destination::kFontTable;
    } else if (word == "colortbl") {
      state.destination = Destination::kColourTable;
      // -1 marks a component not given yet, which sets an empty entry apart from black.
      m_red = m_green = m_blue = -1;
    } else if (word == "pntext" || word == "listtext") {
      // The group holds the bullet's own text, which would otherwise show twice. The flag is
      // reader state and so survives the end of the group.
      m_paragraphBullet = true;
      state.destination = Destination::kSkip;
    } else if (groupStart && SkippedDestinations().count(word)) {
      // Accepted just as the first word of a group, since a skip started later would swallow the
      // rest of the enclosing text.
      state.destination = Destination::kSkip;
    } else if (state.destination == Destination::kFontTable) {
      // The number waits here until the semicolon after the name stores both in m_fonts.
      if (word == "f") m_fontNumber = static_cast<int>(param);
    } else if (state.destination == Destination::kColourTable) {
      if (word == "red") m_red = static_cast<int>(param);
      if (word == "green") m_green = static_cast<int>(param);
      if (word == "blue") m_blue = static_cast<int>(param);
    } else if (state.destination == Destination::kSkip) {
      // Inside a skipped group: nothing.
    } else if (word == "par" || word == "line") {
      // "\line" ends the paragraph as "\par" does, so a line break inside a written run comes back
      // as two paragraphs.
      ParagraphBreak();
    } else if (word == "pard") {
      m_alignment = RtfAlignment::kLeft;
      m_paragraphBullet = false;
      m_left = m_firstLine = 0;
    } else if (word == "ql") {
      m_alignment = RtfAlignment::kLeft;
    } else if (word == "qr") {
      m_alignment = RtfAlignment::kRight;
    } else if (word == "qc") {
      m_alignment = RtfAlignment::kCenter;
    } else if (word == "qj") {
      m_alignment = RtfAlignment::kJustify;
    } else if (word == "li") {
      m_left = Indent(param);
    } else if (word == "fi") {
      m_firstLine = Indent(param);
    } else if (word == "ls") {
      m_paragraphBullet = param > 0;
    } else if (word == "plain") {
      state.style = RtfRunStyle{};
    } else if (word == "b") {
      state.style.bold = on;
    } else if (word == "i") {
      state.style.italic = on;
    } else if (word == "ul") {
      state.style.underline = on;
    } else if (word == "ulnone") {
      state.style.underline = false;
    } else if (word == "strike") {
      state.style.strikeout = on;
    } else if (word == "fs") {
      state.style.halfPoints = static_cast<int>(std::clamp(param, 0L, kLargestHalfPoints));
    } else if (word == "f") {
      const auto font = m_fonts.find(static_cast<int>(param));
      // An empty face stands for the document's default font and is used for unknown numbers too.
      // The lookup happens now, so the font table has to come before the text that uses it.
      state.style.face = font == m_fonts.end() || param == m_defaultFont ? "" : font->second;
    } else if (word == "deff") {
      m_defaultFont = param;
    } else if (word == "cf") {
      // A negative number becomes a huge index and fails the size check. Index 0 means the
      // automatic colour, returned as no colour.
      const size_t index = static_cast<size_t>(param);
      state.style.colour = index > 0 && index < m_colours.size() ? m_colours[index] : std::nullopt;
    } else if (word == "uc") {
      state.ucSkip = static_cast<int>(param);
    } else if (word == "u") {
      // A signed 16-bit number; anything outside that range is damage and shows as U+FFFD.
      long code = param < 0 ? param + 65536 : param;
      // Negative numbers stand for the upper half: -10179 + 65536 = 55357, which is 0xD83D.
      if (code < 0 || code > 0xFFFF) code = 0xFFFD;
      Code(static_cast<std::uint32_t>(code));
      m_skipFallback = state.ucSkip;
    } else if (word == "tab") {
      Code('\t');
    } else if (word == "emdash") {
      Code(0x2014);
    } else if (word == "endash") {
      Code(0x2013);
    } else if (word == "bullet") {
      Code(0x2022);
    } else if (word == "lquote") {
      Code(0x2018);
    } else if (word == "rquote") {
      Code(0x2019);
    } else if (word == "ldblquote") {
      Code(0x201C);
    } else if (word == "rdblquote") {
      Code(0x201D);
    }
  }

  // A source byte above 0x7F: a whole UTF-8 character when the bytes form one, otherwise a
  // character of the Windows code page such files declare ("\ansicpg1252").
  void HighByte(size_t at) {
    const size_t length = Utf8Length(m_text, at);
    if (length == 0) {
      Text(static_cast<unsigned char>(m_text[at]), true);
      return;
    }
    // Moves the read position past the whole character, so its remaining bytes are not read again
    // as separate text.
    m_pos = at + length;
    if (m_skipFallback > 0) {
      // A whole UTF-8 character counts as one fallback character, whatever its length in bytes.
      --m_skipFallback;
      return;
    }
    if (State().destination == Destination::kFontTable) {
      m_fontName += m_text.substr(at, length);
      return;
    }
    if (State().destination != Destination::kText) return;
    AppendPiece(m_text.substr(at, length));
  }

  // A character of the source or an 8-bit escape.
  void Text(unsigned char c, bool escaped) {
    GroupState& state = State();
    // Checked before the destination, so that a fallback character is not taken for part of a font
    // name or a colour separator.
    if (m_skipFallback > 0) {
      --m_skipFallback;
      return;
    }
    if (state.destination == Destination::kFontTable) {
      // The semicolon closes the entry, and clearing the name readies the buffer for the next one.
      // A repeated number replaces the earlier name.
      if (c == ';') {
        m_fonts[m_fontNumber] = Trim(m_fontName);
        m_fontName.clear();
      } else if (c != '{' || escaped) {
        m_fontName += static_cast<char>(c);
      }
      return;
    }
    if (state.destination == Destination::kColourTable) {
      if (c == ';') {
        // An entry with no component at all is the automatic colour, usually the first in the
        // table. Otherwise a missing component counts as 0, and red goes into the lowest byte:
        // 255, 0, 0 is stored as 0x0000FF.
        if (m_red < 0 && m_green < 0 && m_blue < 0)
          m_colours.push_back(std::nullopt);
        else
          m_colours.push_back(static_cast<std::uint32_t>(std::max(m_red, 0)) |
                              static_cast<std::uint32_t>(std::max(m_green, 0)) << 8 |
                              static_cast<std::uint32_t>(std::max(m_blue, 0)) << 16);
        m_red = m_green = m_blue = -1;
      }
      return;
    }
    if (state.destination != Destination::kText) return;
    // Raw source bytes here are 7-bit (HighByte takes the others).
    Append(FromWindows1252(c), true);
  }

  // A character given by its code (control words and "\u").
  void Code(std::uint32_t code) {
    if (State().destination != Destination::kText) return;
    // A high surrogate is half a character and is held until its low half arrives; a low half with
    // nothing pending is dropped.
    if (code >= 0xD800 && code < 0xDC00) {
      m_highSurrogate = code;
      return;
    }
    if (code >= 0xDC00 && code < 0xE000) {
      if (m_highSurrogate == 0) return;
      // For 0xD83D and 0xDE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (code - 0xDC00);
      m_highSurrogate = 0;
    }
    Append(code, true);
  }

  void Append(std::uint32_t code, bool decoded) {
    std::string piece;
    if (decoded)
      AppendUtf8(piece, code);
    else
      piece += static_cast<char>(code);
    AppendPiece(piece);
  }

  void AppendPiece(const std::string& piece) {
    const RtfRunStyle& style = State().style;
    // Compares the style when text arrives, not when a control word changes it. Switching bold on
    // and off with no text between leaves one run, and neighbouring runs differ in style.
    if (m_paragraph.runs.empty() || !(m_paragraph.runs.back().style == style))
      m_paragraph.runs.push_back(RtfRun{"", style});
    m_paragraph.runs.back().text += piece;
  }

  void ParagraphBreak() {
    // A break inside a table or a skipped group must not split the paragraph being collected.
    if (State().destination != Destination::kText) return;
    FinishParagraph();
  }

  void FinishParagraph() {
    // Properties are read at the end of the paragraph, so an alignment set halfway through applies
    // to the whole of it.
    m_paragraph.alignment = m_alignment;
    m_paragraph.bullet = m_paragraphBullet;
    m_paragraph.leftTwips = m_left;
    m_paragraph.firstLineTwips = m_firstLine;
    m_document.paragraphs.push_back(std::move(m_paragraph));
    // The old value was moved from; a fresh one starts the next paragraph, while the m_ properties
    // carry over to it.
    m_paragraph = RtfParagraph{};
  }

  static std::string Trim(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
  }

  const std::string& m_text;
  size_t m_pos = 0;
  std::vector<GroupState> m_stack;
  bool m_groupStart = false;
  int m_skipFallback = 0;
  // Zero when no high surrogate is waiting.
  std::uint32_t m_highSurrogate = 0;
  // Keyed by the number after "\f", not by position, as font numbers may have gaps.
  std::map<int, std::string> m_fonts;
  int m_fontNumber = 0;
  long m_defaultFont = 0;
  std::string m_fontName;
  // The position is the number "\cf" refers to, so automatic entries are stored as well to keep
  // later ones in place.
  std::vector<std::optional<std::uint32_t>> m_colours;
  int m_red = -1, m_green = -1, m_blue = -1;
  // Paragraph properties last until "\pard" (writers put it at every paragraph).
  RtfAlignment m_alignment = RtfAlignment::kLeft;
  bool m_paragraphBullet = false;
  int m_left = 0;
  int m_firstLine = 0;
  RtfParagraph m_paragraph;
  RtfDocument m_document;
};

RtfDocument PlainTextDocument(const std::string& source) {
  // Line ends of every kind: "\r\n", "\n" and a lone "\r".
  std::string text;
  text.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r') {
      text += '\n';
      if (i + 1 < source.size() && source[i + 1] == '\n') ++i;
    } else {
      text += source[i];
    }
  }
  RtfDocument document;
  size_t start = 0;
  // Equality lets the loop see the empty piece after a last line end. The check below then drops
  // it, so "a\n" gives one paragraph and "a\n\n" gives two.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end == text.size() && line.empty() && start > 0) break;
    RtfParagraph paragraph;
    if (!line.empty()) paragraph.runs.push_back(RtfRun{AsUtf8(line), {}});
    document.paragraphs.push_back(std::move(paragraph));
    // On the last line `end` is the text's size, so this passes it and ends the loop.
    start = end + 1;
  }
  // Empty text still goes through the loop once and leaves a blank paragraph, which is removed
  // here.
  if (text.empty()) document.paragraphs.clear();
  return document;
}

// The next code point of UTF-8 text; a byte that does not start a valid sequence stands alone.
std::uint32_t NextCodePoint(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  // The lead's top bits give the length: 110 for two bytes, 1110 for three, 11110 for four.
  // Anything else counts as one, so the position moves on by at least one byte.
  int length = first < 0x80         ? 1
               : (first >> 5) == 6  ? 2
               : (first >> 4) == 14 ? 3
               : (first >> 3) == 30 ? 4
                                    : 1;
  if (i + length > text.size()) length = 1;
  // The mask keeps the lead's payload bits; for three bytes 0x3F >> 2 = 0x0F.
  std::uint32_t code = length == 1 ? first : first & (0x3F >> (length - 1));
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      length = 1;
      code = first;
      break;
    }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  i += static_cast<size_t>(length);
  return code;
}

// Produces 7-bit output. A control word is followed by a space because the reader consumes one,
// which keeps the word from joining the next letters.
void WriteEscaped(std::string& out, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const std::uint32_t code = NextCodePoint(text, i);
    if (code == '\\' || code == '{' || code == '}') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code == '\t') {
      out += "\\tab ";
    } else if (code == '\n' || code == '\r') {
      out += "\\line ";
    } else if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x10000) {
      out += "\\u" + std::to_string(static_cast<std::int16_t>(code)) + "?";
    } else {
      // Splits the code into a surrogate pair: U+1F600 leaves v = 0xF600, giving 0xD83D and
      // 0xDE00, written as -10179 and -8704.
      const std::uint32_t v = code - 0x10000;
      out += "\\u" + std::to_string(static_cast<std::int16_t>(0xD800 + (v >> 10))) + "?";
      out += "\\u" + std::to_string(static_cast<std::int16_t>(0xDC00 + (v & 0x3FF))) + "?";
    }
  }
}

const char* AlignmentWord(RtfAlignment alignment) {
  switch (alignment) {
    case RtfAlignment::kRight: return "\\qr";
    case RtfAlignment::kCenter: return "\\qc";
    case RtfAlignment::kJustify: return "\\qj";
    default: return "\\ql";
  }
}

}  // namespace

RtfDocument ParseRtf(const std::string& text) {
  // Leading blanks do not hide the header. Text that is blank or too short to hold it is treated
  // as plain.
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || text.compare(start, 5, "{\\rtf") != 0)
    return PlainTextDocument(text);
  return RtfReader(text).Read();
}

std::string WriteRtf(const RtfDocument& document, const std::string& defaultFace) {
  // Index 0 is the default face, matching "\deff0" below. A run without a face gets 0 and reads
  // back without one.
  std::vector<std::string> faces{defaultFace};
  std::vector<std::uint32_t> colours;
  const auto faceIndex = [&](const std::string& face) {
    if (face.empty()) return 0;
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i] == face) return static_cast<int>(i);
    faces.push_back(face);
    return static_cast<int>(faces.size()) - 1;
  };
  // Numbers start at 1 because entry 0 of the table is the automatic colour, written as the lone
  // semicolon after "\colortbl".
  const auto colourIndex = [&](std::uint32_t colour) {
    for (size_t i = 0; i < colours.size(); ++i)
      if (colours[i] == colour) return static_cast<int>(i) + 1;
    colours.push_back(colour);
    return static_cast<int>(colours.size());
  };

  // The body is built before the header, since faces and colours get their numbers as runs use
  // them and the tables must list them all.
  std::string body;
  for (const RtfParagraph& paragraph : document.paragraphs) {
    // Paragraph properties persist in RTF, so each paragraph resets them before setting its own.
    body += "\\pard";
    body += AlignmentWord(paragraph.alignment);
    if (paragraph.firstLineTwips != 0) body += "\\fi" + std::to_string(paragraph.firstLineTwips);
    if (paragraph.leftTwips != 0) body += "\\li" + std::to_string(paragraph.leftTwips);
    if (paragraph.bullet)
      body += "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}";
    for (const RtfRun& run : paragraph.runs) {
      const RtfRunStyle& s = run.style;
      // A group per run means its styles end at the brace and need no words to switch them off.
      body += "{\\f" + std::to_string(faceIndex(s.face));
      if (s.halfPoints > 0) body += "\\fs" + std::to_string(s.halfPoints);
      if (s.colour) body += "\\cf" + std::to_string(colourIndex(*s.colour));
      if (s.bold) body += "\\b";
      if (s.italic) body += "\\i";
      if (s.underline) body += "\\ul";
      if (s.strikeout) body += "\\strike";
      // Ends the last control word; without it a run starting with "5" would change "\f0" into
      // "\f05".
      body += ' ';
      WriteEscaped(body, run.text);
      body += '}';
    }
    body += "\\par\n";
  }

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
  for (size_t i = 0; i < faces.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil ";
    WriteEscaped(out, faces[i]);
    out += ";}";
  }
  out += "}\n{\\colortbl ;";
  // Unpacks with red in the lowest byte, the order the reader packs them in.
  for (std::uint32_t colour : colours)
    out += "\\red" + std::to_string(colour & 0xFF) + "\\green" +
           std::to_string((colour >> 8) & 0xFF) + "\\blue" + std::to_string((colour >> 16) & 0xFF) +
           ";";
  out += "}\n\\viewkind4\n" + body + "}\n";
  return out;
}

}  // namespace dialer::controls
