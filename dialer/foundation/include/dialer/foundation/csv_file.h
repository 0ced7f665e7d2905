// CSV rows on top of the dialer's text file: one row of texts written with quoting, or read back
// into an array of texts, as spreadsheets write and read them.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "dialer/foundation/utf16_file.h"

namespace foundation {

class CCSVFile : public CUTF16File {
 public:
  // forWriting: create (emptied), write-only; otherwise read-only, classified by byte-order mark.
  CCSVFile(const std::string& path, bool forWriting);

  // Writes the fields separated by "," and ends the row with "\r\n". A field holding a comma, a
  // double quote, a carriage return or a line feed goes between double quotes with its double
  // quotes doubled, so that it reads back as it was written.
  void WriteRow(const std::vector<std::string>& fields);

  // Reads the next row into `fields` (replacing what it held); false at the end of the file.
  // A row ends at a line feed, a carriage return and line feed, or a carriage return alone, in
  // every encoding. A field that begins with a double quote is quoted ("" inside stands for one):
  // - its first lone double quote on the same line closes it, and the character after that quote,
  //   normally the comma, is skipped;
  // - when its line ends first, it goes on across line breaks, kept as they are in the file, to
  //   the next lone double quote, provided that quote is followed by a comma, a line break or the
  //   end of the file; otherwise it was never properly closed and takes only the rest of its own
  //   line ("" still one quote), and the next row starts on the line after.
  // Any other field runs to the next comma, double quotes included. A comma at the end of a row
  // adds no empty field, and an empty line gives no fields.
  bool ReadRow(std::vector<std::string>& fields);

 private:
  struct Line {
    std::string text;
    std::string lineBreak;  // empty at the end of the file
  };

  // The next line into `line`, from those read ahead first; false at the end of the file.
  bool TakeLine(Line& line);
  // The `index`-th line after the current one, read ahead; null past the end of the file.
  const Line* LineAhead(size_t index);
  // Reads the quoted field whose text starts at `start` of the current line into `field`; the
  // position after it (past a skipped comma) in the current line, which is a later line when the
  // field went on across line breaks.
  size_t ReadQuotedField(size_t start, std::string& field);

  Line line_;  // the line being split, kept so each row reuses its memory
  // Lines read while looking for where a quoted field ends, not yet split into rows.
  std::deque<Line> ahead_;
};

}  // namespace foundation
