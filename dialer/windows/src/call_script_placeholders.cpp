/*
 * Fills a call script with a contact's data by replacing placeholders in the paragraphs of an RTF
 * document. FillPlaceholders takes each placeholder in table order, searches the joined text of a
 * paragraph, and cuts the match out of the runs, since one placeholder may be spread over several
 * runs. The joined text and the runs are changed together, so that an offset found in one fits the
 * other.
 */
#include "dialer/windows/call_script_placeholders.h"

#include <algorithm>
#include <cctype>

namespace dialer {

using foundation::ContactRecord;

namespace {

// Bytes from 0x80 up belong to UTF-8 letters and other multi-byte characters, so they count as
// part of a word.
bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesAt(const std::string& text, const std::string& word, std::size_t at) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (LowerAscii(text[at + i]) != LowerAscii(word[i])) return false;
  }
  // Whole word: where the word starts or ends with a word character, its neighbour must not be
  // one (a placeholder's braces delimit it by themselves).
  if (IsWordChar(word.front()) && at > 0 && IsWordChar(text[at - 1])) return false;
  const std::size_t end = at + word.size();
  if (IsWordChar(word.back()) && end < text.size() && IsWordChar(text[end])) return false;
  return true;
}

// Replaces the bytes [at, at + length) of the paragraph's text with value; the value goes into the
// run holding the first replaced byte, runs emptied by the cut are dropped.
void ReplaceInParagraph(controls::RtfParagraph& paragraph, std::size_t at, std::size_t length,
                        const std::string& value) {
  // Offsets refer to the text before the change, so runEnd is taken before a run is edited. With
  // runs "Hi {$fi" and "rst_name}!", at 3, length 13 and value "Ann", the first run loses bytes 3
  // to 6 and becomes "Hi Ann"; the second loses its first 9 bytes and becomes "!".
  std::size_t runStart = 0;
  bool inserted = false;
  for (controls::RtfRun& run : paragraph.runs) {
    const std::size_t runEnd = runStart + run.text.size();
    const std::size_t cutFrom = std::max(at, runStart);
    const std::size_t cutTo = std::min(at + length, runEnd);
    if (cutFrom < cutTo || (!inserted && at >= runStart && at < runEnd)) {
      const std::size_t local = cutFrom - runStart;
      run.text.erase(local, cutTo > cutFrom ? cutTo - cutFrom : 0);
      if (!inserted) {
        run.text.insert(local, value);
        inserted = true;
      }
    }
    runStart = runEnd;
  }
  std::erase_if(paragraph.runs, [](const controls::RtfRun& run) { return run.text.empty(); });
}

}  // namespace

const std::array<ScriptPlaceholder, 14>& CallScriptPlaceholders() {
  static const std::array<ScriptPlaceholder, 14> placeholders{{
      {"{$first_name}", &ContactRecord::fname},
      {"{$last_name}", &ContactRecord::lname},
      {"{$phone}", &ContactRecord::phone},
      {"{$email}", &ContactRecord::email},
      {"{$company}", &ContactRecord::company},
      {"{$job}", &ContactRecord::jobtitle},
      {"{$address}", &ContactRecord::street},
      {"{$city}", &ContactRecord::city},
      {"{$state}", &ContactRecord::state},
      {"{$country}", &ContactRecord::country},
      {"{$zip}", &ContactRecord::zip},
      {"{$website}", &ContactRecord::website},
      {"{$fax}", &ContactRecord::fax},
      {"{$other}", &ContactRecord::others},
  }};
  return placeholders;
}

std::size_t FindWholeWordNoCase(const std::string& text, const std::string& word,
                                std::size_t from) {
  // MatchesAt reads the word's first and last characters, so an empty word must not reach it.
  if (word.empty()) return std::string::npos;
  // For "cat" in "concat cat", the match at 3 is refused because "n" stands before it, and the
  // answer is 7. A start beyond the end of the text finds nothing.
  for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
    if (MatchesAt(text, word, at)) return at;
  }
  return std::string::npos;
}

int FillPlaceholders(controls::RtfDocument& document, const ContactRecord& contact) {
  int replaced = 0;
  for (const ScriptPlaceholder& placeholder : CallScriptPlaceholders()) {
    const std::string word = placeholder.text;
    const std::string& value = contact.*placeholder.field;
    for (controls::RtfParagraph& paragraph : document.paragraphs) {
      std::string text = paragraph.Text();
      std::size_t at = FindWholeWordNoCase(text, word, 0);
      while (at != std::string::npos) {
        ReplaceInParagraph(paragraph, at, word.size(), value);
        text.replace(at, word.size(), value);
        ++replaced;
        // The search goes on behind the inserted value, so a value that contains its own
        // placeholder cannot keep the loop running.
        at = FindWholeWordNoCase(text, word, at + value.size());
      }
    }
  }
  return replaced;
}

}  // namespace dialer
