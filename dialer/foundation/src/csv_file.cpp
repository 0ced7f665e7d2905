#include "dialer/foundation/csv_file.h"

#include <string_view>

namespace foundation {

namespace {

size_t Utf8CharLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Line breaks are quoted like commas, so that a field keeps them when it is read back (an
// exported note keeps its carriage returns; its line feeds became spaces).
bool NeedsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Appends `text` with each "" taken as one double quote.
void AppendUndoubled(std::string& field, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t quote = text.find('"', i);
    if (quote == std::string_view::npos) {
      field.append(text.substr(i));
      return;
    }
    field.append(text.substr(i, quote + 1 - i));
    i = quote + (quote + 1 < text.size() && text[quote + 1] == '"' ? 2 : 1);
  }
}

// Where the first lone double quote of `text` from `from` on is ("" is none); npos when none.
size_t FindLoneQuote(std::string_view text, size_t from) {
  for (size_t quote = text.find('"', from); quote != std::string_view::npos;
       quote = text.find('"', quote + 2)) {
    if (quote + 1 == text.size() || text[quote + 1] != '"') return quote;
  }
  return std::string_view::npos;
}

}  // namespace

CCSVFile::CCSVFile(const std::string& path, bool forWriting)
    : CUTF16File(path, forWriting ? (modeCreate | modeWrite | typeText | shareDenyWrite)
                                  : (modeRead | typeText | shareDenyWrite)) {}

void CCSVFile::WriteRow(const std::vector<std::string>& fields) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    const std::string& field = fields[i];
    if (!NeedsQuotes(field)) {
      row += field;
      continue;
    }
    row += '"';
    for (char c : field) {
      row += c;
      if (c == '"') row += '"';
    }
    row += '"';
  }
  row += "\r\n";
  WriteUnicodeText(row);
}

bool CCSVFile::TakeLine(Line& line) {
  if (ahead_.empty()) {
    if (!ReadLineToAnyBreak(line.text)) return false;
    line.lineBreak = LastLineBreak();
    return true;
  }
  line = std::move(ahead_.front());
  ahead_.pop_front();
  return true;
}

const CCSVFile::Line* CCSVFile::LineAhead(size_t index) {
  while (ahead_.size() <= index) {
    // Past the end of the file when the last line read has no break.
    const Line& last = ahead_.empty() ? line_ : ahead_.back();
    if (last.lineBreak.empty()) return nullptr;
    Line next;
    if (!ReadLineToAnyBreak(next.text)) return nullptr;
    next.lineBreak = LastLineBreak();
    ahead_.push_back(std::move(next));
  }
  return &ahead_[index];
}

size_t CCSVFile::ReadQuotedField(size_t start, std::string& field) {
  const std::string_view text = line_.text;
  const size_t closing = FindLoneQuote(text, start);
  if (closing != std::string_view::npos) {
    AppendUndoubled(field, text.substr(start, closing - start));
    const size_t after = closing + 1;
    return after < text.size() ? after + Utf8CharLength(static_cast<unsigned char>(text[after]))
                               : after;
  }
  // The line ends inside the quotes. Look on for the first lone quote after the break: only a
  // quote followed by a comma or the end of its line closes the field there. Any other (the
  // opening quote of a later quoted field, say) shows that this one was never closed. The lines
  // looked at stay ahead, so a quote never closed costs at most one more pass over them.
  size_t closingLine = 0, closingAt = std::string_view::npos;
  for (size_t i = 0;; ++i) {
    const Line* next = LineAhead(i);
    if (!next) break;
    const size_t quote = FindLoneQuote(next->text, 0);
    if (quote == std::string_view::npos) continue;
    if (quote + 1 == next->text.size() || next->text[quote + 1] == ',') {
      closingLine = i;
      closingAt = quote;
    }
    break;
  }
  AppendUndoubled(field, text.substr(start));
  if (closingAt == std::string_view::npos) return text.size();
  field += line_.lineBreak;
  for (size_t i = 0; i < closingLine; ++i) {
    AppendUndoubled(field, ahead_[i].text);
    field += ahead_[i].lineBreak;
  }
  AppendUndoubled(field, std::string_view(ahead_[closingLine].text).substr(0, closingAt));
  // The row goes on in the line of the closing quote, after the quote and its comma.
  line_ = std::move(ahead_[closingLine]);
  ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(closingLine) + 1);
  return closingAt + 2;
}

bool CCSVFile::ReadRow(std::vector<std::string>& fields) {
  if (!TakeLine(line_)) return false;
  fields.clear();
  size_t pos = 0;
  // line_ may become a later line inside the loop (a quoted field across line breaks).
  while (pos < line_.text.size()) {
    std::string field;
    if (line_.text[pos] == '"') {
      pos = ReadQuotedField(pos + 1, field);
    } else {
      size_t end = line_.text.find(',', pos);
      if (end == std::string::npos) end = line_.text.size();
      field.assign(line_.text, pos, end - pos);
      pos = end + 1;
    }
    fields.push_back(std::move(field));
  }
  return true;
}

}  // namespace foundation
