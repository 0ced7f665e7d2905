/*
 * Checks how the Do-Not-Call list reduces written numbers to a bare form, compares a number with
 * its entries and fills itself from a file. Entries come in through AddNumber or LoadFile, while
 * Matches is given the number as written, because its length with separators counts in the rule
 * too. A table of cases and a random comparison with a plain entry-by-entry rule cover the lookup.
 * The later tests cover encodings, line ends, the length limit and lookups while another thread
 * adds or reloads. The tests use lists of their own, except the last, which creates and destroys
 * the shared one.
 */
#include "dialer/foundation/dnc_number_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "dialer/foundation/utf16_file.h"
#include "file_test_support.h"
#include "platform/text.h"

using namespace foundation;

namespace {

using file_test::ReadBytes;
using file_test::ScratchFolder;
using file_test::Utf16Bytes;
using file_test::WriteBytes;

TEST(DncNumberListTest, NormalizeDropsSeparatorsInEveryForm) {
  // Some literals are split because a hex escape takes in all the hex digits after it: a "555"
  // directly behind \x88 would be read as part of that one character.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"(555) 123-4567", "5551234567"},
      {"555.123.4567", "5551234567"},
      {"+1 [555] {123}_45,67", "+15551234567"},
      // Fullwidth brackets, ideographic space, fullwidth hyphen, em dash, fullwidth full stop and
      // comma, fullwidth curly and black lenticular brackets.
      {"\xEF\xBC\x88"
       "555\xEF\xBC\x89\xE3\x80\x80"
       "123\xEF\xBC\x8D"
       "45\xE2\x80\x94"
       "6\xEF\xBC\x8E"
       "7"
       "\xEF\xBC\x8C\xEF\xBD\x9B\xEF\xBD\x9D\xE3\x80\x90\xE3\x80\x91",
       "5551234567"},
      // Fullwidth digits and plus sign compare as ASCII.
      {"\xEF\xBC\x8B\xEF\xBC\x91\xEF\xBC\x95", "+15"},
      {"ext 12a", "ext12a"},
      {"----", ""},
  };
  for (const auto& [in, out] : cases) {
    // Normalize changes the text in place, so it works on a copy and the failure message can still
    // show the input.
    std::string text = in;
    DncNumberList::Normalize(text);
    EXPECT_EQ(text, out) << in;
  }
}

// The entries go through AddNumber, so they are compared in bare form; the number is handed to
// Matches as written.
struct MatchCase {
  const char* why;
  std::vector<std::string> entries;
  std::string number;
  bool matches;
};

// In the case names d is the length of the written number minus that of the bare entry. "(555)
// 123-4567" has 14 units against the 10 of "5551234567": d=4 is no match as written, but the bare
// form has d=0 and matches. Against "15551234567" the same text has d=3 and matches at once, as
// the bare number lies inside the entry. "12" against "123456" has d=4 in both forms and so never
// matches.
TEST(DncNumberListTest, MatchTable) {
  const std::string e = "5551234567";
  const std::vector<MatchCase> cases = {
      {"bare number (d=0)", {e}, e, true},
      {"two dashes (d=2)", {e}, "555-123-4567", true},
      {"plus and country digit (d=2)", {e}, "+15551234567", true},
      {"four separators (d=4) match through the bare form", {e}, "(555) 123-4567", true},
      {"six separators (d=6), number at the start of the entry", {e}, "(555) 123 - 4567", true},
      {"entry with country digit, six separators", {"1" + e}, "(555) 123 - 4567", true},
      {"entry with country digit, four separators", {"1" + e}, "(555) 123-4567", true},
      {"fullwidth digits",
       {e},
       "\xEF\xBC\x95\xEF\xBC\x95\xEF\xBC\x95\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93"
       "\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x97",
       true},
      {"fullwidth separators",
       {e},
       "\xEF\xBC\x88"
       "555\xEF\xBC\x89\xE3\x80\x80"
       "123\xEF\xBC\x8D"
       "4567",
       true},
      {"entry written in fullwidth", {"\xEF\xBC\x95\xEF\xBC\x95\xEF\xBC\x95-1234567"}, e, true},
      {"other number", {e}, "5551234568", false},
      {"other number with separators", {e}, "(555) 123-4568", false},
      {"short entry inside a short number (d<=3)", {"12"}, "9123", true},
      {"short entry with brackets", {"12"}, "(12)", true},
      {"short entry, number without it", {"12"}, "9999", false},
      {"short entry, bare number four longer", {"12"}, "123456", false},
      {"short entry, long number", {"12"}, "5551234567", false},
      {"empty number matches any entry", {e}, "", true},
      {"short number matches an empty entry", {"---"}, "123", true},
      {"long number does not match an empty entry", {"---"}, e, false},
      {"empty list", {}, e, false},
      {"one of many", {"111", "2222222222", e, "3333333333"}, "555 123 4567", true},
      {"letters compare exactly", {"ABC1234567"}, "abc1234567", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A new list for each case, so that entries of an earlier case cannot cause a match.
    DncNumberList list;
    for (const auto& entry : c.entries) list.AddNumber(entry);
    EXPECT_EQ(list.Matches(c.number), c.matches);
  }
}

TEST(DncNumberListTest, AddNumberSkipsEmptyTextButKeepsSeparatorOnlyText) {
  DncNumberList list;
  list.AddNumber("");
  EXPECT_EQ(list.GetCount(), 0);
  // Only text that is empty as given is refused. "--" becomes an entry with no characters, which
  // still takes up an index and can match short numbers.
  list.AddNumber("--");
  list.AddNumber("(555) 1");
  ASSERT_EQ(list.GetCount(), 2);
  // Filled beforehand, so that the empty result below shows that GetAt wrote it.
  std::string number = "x";
  EXPECT_TRUE(list.GetAt(0, number));
  EXPECT_EQ(number, "");
  EXPECT_TRUE(list.GetAt(1, number));
  EXPECT_EQ(number, "5551");
  EXPECT_FALSE(list.GetAt(2, number));
  EXPECT_FALSE(list.RemoveAt(2));
  EXPECT_FALSE(list.RemoveAt(-1));
  EXPECT_EQ(list.GetCount(), 2);
  // Removing an entry moves the later ones down: "5551" goes from index 1 to index 0.
  EXPECT_TRUE(list.RemoveAt(0));
  EXPECT_TRUE(list.GetAt(0, number));
  EXPECT_EQ(number, "5551");
}

// The plain rule, entry by entry, as the reference for the index.
bool ReferenceMatches(const std::vector<std::u16string>& entries, const std::string& raw) {
  // Lengths are counted in UTF-16 units: a fullwidth digit is one unit here but three bytes in
  // UTF-8, which would change d.
  std::u16string n = platform::Utf8ToUtf16(raw);
  // Taken before Normalize shortens the text, since the rule needs the length with separators.
  size_t written = n.size();
  DncNumberList::Normalize(n);
  auto rule = [&](size_t w, const std::u16string& e) {
    // Signed, because an entry may be longer than the number; an unsigned difference would wrap to
    // a huge value and take the d >= 5 branch.
    long d = static_cast<long>(w) - static_cast<long>(e.size());
    // Much longer than the entry: the bare number must start at the entry's first or second unit.
    // "(555) 123 - 4567" has 16 units, so against "15551234567" d is 5 and the number is found at
    // 1, behind the country digit.
    if (d >= 5) {
      size_t at = e.find(n);
      return at == 0 || at == 1;
    }
    if (d == 4) return false;
    // Up to three units longer, or shorter by any amount: either text may lie anywhere in the
    // other. An empty text lies in every text, so an empty number matches any entry.
    return n.find(e) != std::u16string::npos || e.find(n) != std::u16string::npos;
  };
  // Each entry is tried with the written length and then with the bare one; one hit is enough.
  for (const auto& e : entries)
    if (rule(written, e) || rule(n.size(), e)) return true;
  return false;
}

// Texts of few units, so that many numbers match. The index keeps a text of digits and "+" of up
// to 15 units in its slot and any other (a letter in it, or longer) as a place in the list's
// text: the second kind of list has both, and texts of one kind inside the other.
TEST(DncNumberListTest, IndexedLookupAgreesWithThePlainRule) {
  struct Kind {
    const char* units;
    int entryUnits;   // at most
    int numberUnits;  // at most
  };
  const Kind kinds[] = {{"012", 8, 11}, {"01+a", 21, 24}};
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const char* separators[] = {"", "-", " ", "(", ")", "."};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.units);
    const size_t unitCount = std::char_traits<char>::length(kind.units);
    auto text = [&](int most) {
      std::string s;
      // The length runs from 0 to `most` inclusive, so empty texts come up too.
      for (int i = static_cast<int>(random() % (most + 1)); i > 0; --i)
        s += kind.units[random() % unitCount];
      return s;
    };
    // Puts a separator, or nothing, before each character. An empty text stays empty, so no entry
    // here consists of separators alone.
    auto written = [&](const std::string& bare) {
      std::string s;
      for (char c : bare) {
        s += separators[random() % 6];
        s += c;
      }
      return s;
    };
    DncNumberList list;
    std::vector<std::u16string> entries;
    for (int round = 0; round < 6; ++round) {
      // Grow the list between rounds, so lookups see both indexed and newly added numbers.
      int add = round == 0 ? 3 : 40 * round;
      for (int i = 0; i < add; ++i) {
        std::string entry = written(text(kind.entryUnits));
        list.AddNumber(entry);
        // Mirrors AddNumber, which does not store empty text; otherwise the reference would hold
        // an empty entry that the list lacks.
        if (!entry.empty()) {
          std::u16string e = platform::Utf8ToUtf16(entry);
          DncNumberList::Normalize(e);
          entries.push_back(e);
        }
      }
      for (int i = 0; i < 400; ++i) {
        // Every other number is made from a listed entry, so that long numbers match too.
        std::string bare = text(kind.numberUnits);
        if (i % 2 && !entries.empty()) {
          const std::u16string& e = entries[random() % entries.size()];
          // `from` may equal the entry's size, which gives an empty piece; the second draw keeps
          // the piece within the entry.
          const size_t from = random() % (e.size() + 1);
          bare = platform::Utf16ToUtf8(e.substr(from, random() % (e.size() - from + 1))) + text(3);
        }
        const std::string raw = written(bare);
        ASSERT_EQ(list.Matches(raw), ReferenceMatches(entries, raw)) << raw << " round " << round;
      }
    }
  }
}

TEST(DncNumberListTest, LoadsTheFileLineByLineAndAppendsInItsEncoding) {
  ScratchFolder folder;
  std::string path = folder.File("DoNotCall.csv");
  WriteBytes(path,
             "\xEF\xBB\xBF"
             "555-123-4567\r\n(555) 765-4321, note\r\n");
  DncNumberList list;
  list.AddNumber("999");
  ASSERT_TRUE(list.LoadFile(path));
  ASSERT_EQ(list.GetCount(), 2);  // cleared first; lines are not split at commas
  std::string second;
  list.GetAt(1, second);
  EXPECT_EQ(second, "5557654321note");

  // The number goes into the file as written, brackets and all; it is normalized only when the
  // file is loaded.
  AppendNumberToDncFile(path, "(555) 000-1111");
  EXPECT_EQ(ReadBytes(path),
            "\xEF\xBB\xBF"
            "555-123-4567\r\n(555) 765-4321, note\r\n(555) 000-1111\r\n");
  ASSERT_TRUE(list.LoadFile(path));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list.Matches("5550001111"));

  // A file that does not exist yet is started as little-endian UTF-16 with its mark.
  std::string fresh = folder.File("new.csv");
  AppendNumberToDncFile(fresh, "123");
  EXPECT_EQ(ReadBytes(fresh), "\xFF\xFE" + Utf16Bytes("123\r\n", false));

  // A failed load does not keep the earlier entries: the three from before are gone.
  EXPECT_FALSE(list.LoadFile(folder.File("missing.csv")));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.LoadFile(""));
}

// A file of 100 000 numbers broken by bare CRs (one "line" to a reader that ends lines at LF
// only) loads as 100 000 entries, in every encoding; a line longer than any number is no entry,
// so no test ever walks it.
TEST(DncNumberListTest, BareCarriageReturnsEndNumbersAndOverlongLinesAreNoNumbers) {
  std::string numbers;
  for (int i = 0; i < 100000; ++i) numbers += std::to_string(5550000000LL + i) + "\r";
  // Follows the last number's CR, so it is a line of its own.
  const std::string overlong(10000, '7');
  ScratchFolder folder;
  const std::vector<std::pair<const char*, std::string>> files = {
      {"ANSI", numbers + overlong + "\r\n"},
      {"UTF-8", "\xEF\xBB\xBF" + numbers + overlong},
      {"UTF-16", "\xFF\xFE" + Utf16Bytes(numbers + overlong, false)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = folder.File(std::string(name) + ".csv");
    WriteBytes(path, bytes);
    DncNumberList list;
    ASSERT_TRUE(list.LoadFile(path));
    EXPECT_EQ(list.GetCount(), 100000);
    std::string last;
    list.GetAt(99999, last);
    EXPECT_EQ(last, "5550099999");
    EXPECT_TRUE(list.Matches("(555) 000-0042"));
    EXPECT_TRUE(list.Matches("555-009-9999"));
    // 5550100000 is one past the last number in the file.
    EXPECT_FALSE(list.Matches("(555) 010-0000"));
    // Were the overlong line an entry, ten sevens would be found inside it and match.
    EXPECT_FALSE(list.Matches("7777777777")) << "the overlong line is not an entry";
  }
  DncNumberList list;
  EXPECT_FALSE(list.AddNumber(overlong));
  EXPECT_FALSE(list.AddNumber(std::string(DncNumberList::kLongestEntry + 1, '5')));
  // The limit applies to the bare form: the brackets make this text two characters too long, yet
  // it is accepted.
  EXPECT_TRUE(list.AddNumber("(" + std::string(DncNumberList::kLongestEntry, '5') + ")"));
  EXPECT_EQ(list.GetCount(), 1);
}

// A reload is read and indexed apart: tests meanwhile still see the list it replaces.
TEST(DncNumberListTest, TestsDuringAReloadSeeTheEarlierList) {
  ScratchFolder folder;
  std::string numbers;
  for (int i = 0; i < 200000; ++i) numbers += std::to_string(5550000000LL + i) + "\r\n";
  const std::string path = folder.File("DoNotCall.csv");
  WriteBytes(path, numbers);
  DncNumberList list;
  ASSERT_TRUE(list.LoadFile(path));
  std::atomic<bool> loaded{false};
  std::thread loader([&] {
    list.LoadFile(path);
    loaded = true;
  });
  // The number is in the old list and in the new one, so a single miss would mean that a lookup
  // saw a list emptied or half filled.
  int misses = 0;
  while (!loaded) misses += list.Matches("555-000-4242") ? 0 : 1;
  loader.join();
  EXPECT_EQ(misses, 0);
  // The reload replaces the entries; adding to them would give 400000.
  EXPECT_EQ(list.GetCount(), 200000);
}

TEST(DncNumberListTest, TestsWhileAnotherThreadLoads) {
  DncNumberList list;
  std::thread loader([&] {
    for (int i = 0; i < 3000; ++i) list.AddNumber(std::to_string(5550000000LL + i));
  });
  // The results are not checked, as they depend on how far the other thread has come; the list is
  // judged after the join.
  for (int i = 0; i < 3000; ++i) list.Matches("555-000-0000");
  loader.join();
  EXPECT_TRUE(list.Matches("(555) 000-2999"));
  EXPECT_FALSE(list.Matches("(555) 000-3000"));
}

TEST(DncNumberListTest, SingletonIsCreatedOnceAndDestroyed) {
  DncNumberList* first = GetDncNumberList();
  EXPECT_EQ(first, GetDncNumberList());
  first->AddNumber("1");
  DestroyDncNumberList();
  // Looks at the contents, not the pointer, because a new object may get the old one's address.
  EXPECT_EQ(GetDncNumberList()->GetCount(), 0);
  DestroyDncNumberList();
}

}  // namespace
