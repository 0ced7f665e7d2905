// The Do-Not-Call numbers, normalised, against which the dialer tests every number before it
// dials it. Numbers are kept in the order they were added; an index over them answers a test
// without walking the list.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class DncNumberList {
 public:
  DncNumberList();
  ~DncNumberList();

  // An entry is at most this many UTF-16 units long once normalised; a longer text is no phone
  // number (a list run together on one line, a note) and is not added.
  static constexpr size_t kLongestEntry = 32;

  // Normalises a copy of `text` and appends it, unless `text` is empty or longer than
  // kLongestEntry once normalised; false when nothing was added. A text made only of separators
  // adds an empty entry.
  bool AddNumber(const std::string& text);
  void Clear();
  int GetCount() const;
  // The normalised number at `index`; false (and an empty text) outside the list.
  bool GetAt(int index, std::string& number) const;
  bool RemoveAt(int index);

  // True when the number to dial, exactly as the contact holds it, matches an entry. With
  // d = (length of the number as written) - (length of the entry), in UTF-16 units:
  //  d >= 5: the normalised number starts the entry at its first or second character;
  //  d == 4: no match;  d <= 3: one of the two contains the other.
  // The same rule is applied to the normalised number as written bare, and either match counts,
  // so separators never hide a listed number.
  bool Matches(const std::string& number);

  // Deletes these separators in place: space, full stop, comma, hyphen-minus, low line,
  // parentheses, curly and square brackets (ASCII); the ideographic space; the fullwidth full
  // stop, comma, hyphen-minus, parentheses and curly brackets; the em dash and the black
  // lenticular brackets. Every other character stays (the fullwidth low line and square brackets
  // among them); fullwidth digits and the fullwidth plus sign are turned into ASCII.
  static void Normalize(std::string& text);
  static void Normalize(std::u16string& text);

  // Replaces the list by every line of the Do-Not-Call file (any encoding the dialer's text file
  // reads; a bare CR ends a line too), read and indexed before it takes the old list's place.
  // False, leaving the list empty, when `path` is empty or cannot be read.
  bool LoadFile(const std::string& path);

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint32_t length;
  };
  struct TextSet;
  struct Key;
  struct CodedText;
  struct Question;

  void AddLine(std::string_view line);
  std::u16string_view View(std::uint32_t id) const;
  bool IndexMatches(const Question& question);
  bool RuleMatchesPending(size_t written, std::u16string_view n) const;
  static bool RuleMatches(size_t written, std::u16string_view n, std::u16string_view e);
  void IndexPending();
  void IndexInside(size_t length);
  void IndexForTests();
  void ResetIndex();

  mutable std::mutex mutex_;
  std::u16string pool_;         // every entry's units, back to back
  std::vector<Entry> entries_;  // in the order added
  // By text length: the indexed entries of that length and, once a test has asked, every text of
  // that length inside a longer indexed entry. Covers entries_[0, indexed_).
  std::vector<TextSet> texts_;
  size_t longest_ = 0;  // the longest indexed entry
  size_t indexed_ = 0;
};

DncNumberList* GetDncNumberList();
void DestroyDncNumberList();

// Appends `number` and "\r\n" to the Do-Not-Call file in the file's own encoding (a new file is
// UTF-16 little-endian with FF FE); with `startAnew` the file holds only that line afterwards.
// The file is replaced whole: the new contents are written beside it and renamed over it, so a
// reader (the list's load thread, another program) sees the old file or the new one, never half
// of one, and a crash leaves the old one. A link is followed: the file it names is replaced.
// Throws CFileException when the file cannot be read or written; it is then left as it was.
void AppendNumberToDncFile(const std::string& path, const std::string& number,
                           bool startAnew = false);

}  // namespace foundation
