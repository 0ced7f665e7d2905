// CSV rows on top of the dialer's text file: one row of texts written with quoting, or read back
// into an array of texts.
#pragma once

#include <string>
#include <vector>

#include "dialer/foundation/utf16_file.h"

namespace foundation {

class CCSVFile : public CUTF16File {
 public:
  // forWriting: create (emptied), write-only; otherwise read-only, classified by byte-order mark.
  CCSVFile(const std::string& path, bool forWriting);

  // Writes the fields separated by "," and ends the row with "\r\n". A field holding a comma, a
  // double quote or a carriage return goes between double quotes with its double quotes doubled;
  // a line feed is written as it is and ends the row when read back.
  void WriteRow(const std::vector<std::string>& fields);

  // Reads the next row into `fields` (replacing what it held); false at the end of the file.
  // A quoted field runs to the next lone double quote ("" stands for one), carriage returns
  // included, or else to the end of its line (a line feed); the character after its closing quote
  // is skipped. A comma at the end of the line adds no empty field, and an empty line gives no
  // fields. A carriage return outside quotes ends the row.
  bool ReadRow(std::vector<std::string>& fields);

 private:
  std::string rest_;  // what followed a carriage return that ended the last row
  bool hasRest_ = false;
  std::string line_;  // the line being split, kept so each row reuses its memory
};

}  // namespace foundation
