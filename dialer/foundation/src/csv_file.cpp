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

// A carriage return is quoted so that it stays in its field (exported notes keep theirs); a line
// feed is not, since it ends the row for every reader.
bool NeedsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r") != std::string_view::npos;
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

bool CCSVFile::ReadRow(std::vector<std::string>& fields) {
  std::string& line = line_;
  if (hasRest_) {
    line.swap(rest_);
    rest_.clear();
    hasRest_ = false;
  } else if (!ReadString(line)) {
    return false;
  }
  fields.clear();
  size_t pos = 0;
  // A carriage return outside quotes ends the row like any line break (files written with bare
  // CR breaks read as one line otherwise); what follows it is the next row.
  auto endRowAt = [&](size_t cr) {
    rest_.assign(line, cr + 1);
    hasRest_ = !rest_.empty();
    line.resize(cr);
  };
  while (pos < line.size()) {
    if (line[pos] == '\r') {
      endRowAt(pos);
      break;
    }
    std::string field;
    if (line[pos] == '"') {
      ++pos;
      bool closed = false;
      while (!closed) {
        if (pos >= line.size()) {
          // Files with a byte-order mark break lines at a carriage return too: one alone is part
          // of the field, and the field goes on in the next line. A line feed ends the row, so a
          // quote that is never closed takes the rest of its own line and no more.
          std::string next;
          std::string lineBreak = LastLineBreak();
          if (lineBreak.empty() || lineBreak.find('\n') != std::string::npos || !ReadString(next))
            break;
          field += lineBreak;
          line = std::move(next);
          pos = 0;
          continue;
        }
        char c = line[pos++];
        if (c != '"') {
          field += c;
        } else if (pos < line.size() && line[pos] == '"') {
          field += '"';
          ++pos;
        } else {
          closed = true;
        }
      }
      // Skip the character after the closing quote, normally the comma.
      if (closed && pos < line.size()) {
        if (line[pos] == '\r') {
          endRowAt(pos);
        } else {
          pos += Utf8CharLength(static_cast<unsigned char>(line[pos]));
        }
      }
    } else {
      size_t end = line.find_first_of(",\r", pos);
      if (end == std::string::npos) end = line.size();
      field.assign(line, pos, end - pos);
      if (end < line.size() && line[end] == '\r') {
        endRowAt(end);
        pos = line.size();
      } else {
        pos = end + 1;
      }
    }
    fields.push_back(std::move(field));
  }
  return true;
}

}  // namespace foundation
