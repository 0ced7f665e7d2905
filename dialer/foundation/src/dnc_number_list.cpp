#include "dialer/foundation/dnc_number_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "dialer/foundation/utf16_file.h"
#include "platform/text.h"
#include "singleton_holder.h"

namespace foundation {

namespace {

SingletonHolder<DncNumberList> gDncList;

// Below this many numbers added since the index was last brought up to date, a test checks the
// newcomers one by one instead of indexing them first.
constexpr size_t kPendingLimit = 64;

constexpr bool IsSeparator(char16_t c);

// Which ASCII bytes a number keeps: everything but its separators.
constexpr std::array<bool, 128> KeptAscii();

constexpr bool IsSeparator(char16_t c) {
  switch (c) {
    case u' ':
    case u'.':
    case u',':
    case u'-':
    case u'_':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'[':
    case u']':
    case u'\u3000':
    case u'\uFF0E':
    case u'\uFF0C':
    case u'\uFF0D':
    case u'\u2014':
    case u'\uFF08':
    case u'\uFF09':
    case u'\uFF5B':
    case u'\uFF5D':
    case u'\u3010':
    case u'\u3011': return true;
    default: return false;
  }
}

constexpr std::array<bool, 128> KeptAscii() {
  std::array<bool, 128> kept{};
  for (size_t c = 0; c < kept.size(); ++c) kept[c] = !IsSeparator(static_cast<char16_t>(c));
  return kept;
}

bool Contains(std::u16string_view hay, std::u16string_view needle) {
  return hay.find(needle) != std::u16string_view::npos;
}

}  // namespace

// Four units at a time, for texts that do not live in their slot: a unit at a time makes a chain
// of dependent multiplications as long as the text.
static std::uint64_t HashUnits(std::u16string_view text) {
  const char16_t* p = text.data();
  size_t left = text.size();
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ left;
  for (; left >= 4; p += 4, left -= 4) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 31;
  }
  std::uint64_t tail = 0;
  if (left) std::memcpy(&tail, p, left * sizeof(char16_t));
  h = (h ^ tail) * 0x94d049bb133111ebULL;
  h ^= h >> 32;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 29);
}

namespace {

// A table slot: 0 when empty; otherwise the two flags below and either the text itself (kInline,
// four bits a unit) or the text's place in the pool with a fingerprint of its hash.
constexpr std::uint64_t kInline = 1ULL << 63;
constexpr std::uint64_t kInside = 1ULL << 62;  // a longer entry holds the text
constexpr std::uint64_t kWhole = 1ULL << 61;   // an entry is the text
constexpr std::uint64_t kFlags = kInside | kWhole;
constexpr std::uint64_t kFingerprint = 0x0FFFFFFFULL << 32;
constexpr std::uint64_t kOffset = 0xFFFFFFFFULL;
constexpr std::uint64_t kInlineText = (1ULL << 60) - 1;

// Numbers are digits with now and then a plus sign, a star or a hash: a text of up to 15 such
// units lives in its slot, so a test compares it without reading the pool (a second wait for
// memory) and hashes it with two multiplications.
constexpr size_t kMostInline = 15;

constexpr auto kInlineCodes = [] {
  std::array<std::int8_t, 128> codes{};
  codes.fill(-1);
  for (int digit = 0; digit < 10; ++digit) codes['0' + digit] = static_cast<std::int8_t>(digit);
  codes['+'] = 10;
  codes['*'] = 11;
  codes['#'] = 12;
  return codes;
}();

int InlineCode(char16_t c) {
  return c < kInlineCodes.size() ? kInlineCodes[c] : -1;
}

std::uint64_t MixInline(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

// A text's units coded four bits each (its first 32), so that any part of it short enough to
// live in a slot is a shift and a mask away.
struct DncNumberList::CodedText {
  unsigned __int128 codes = 0;
  std::uint64_t uncoded = 0;  // bit i: unit i has no code (or lies past the 32nd)

  CodedText() = default;
  explicit CodedText(std::u16string_view text) {
    const size_t coded = std::min<size_t>(text.size(), 32);
    std::uint64_t low = 0;  // units 0-15
    std::uint64_t high = 0;
    for (size_t i = 0; i < coded; ++i) {
      const int code = InlineCode(text[i]);
      uncoded |= static_cast<std::uint64_t>(code < 0) << i;
      (i < 16 ? low : high) |= static_cast<std::uint64_t>(code & 15) << (4 * (i & 15));
    }
    if (text.size() > 32) uncoded |= ~0ULL << 32;
    codes = static_cast<unsigned __int128>(high) << 64 | low;
  }
  bool Inline(size_t from, size_t length) const {
    return length <= kMostInline && from + length <= 32 &&
           ((uncoded >> from) & ((1ULL << length) - 1)) == 0;
  }
  std::uint64_t Part(size_t from, size_t length) const {
    return static_cast<std::uint64_t>(codes >> (4 * from)) & ((1ULL << (4 * length)) - 1);
  }
};

namespace {

std::uint64_t UnitBit(char16_t c) {
  return 1ULL << (c & 63);
}

std::uint64_t UnitBits(std::u16string_view text) {
  std::uint64_t bits = 0;
  for (char16_t c : text) bits |= UnitBit(c);
  return bits;
}

}  // namespace

// What a slot must show to hold a text: the text itself, or its fingerprint (then the pool's
// text is compared too).
struct DncNumberList::Key {
  std::uint64_t hash = 0;
  std::uint64_t bits = 0;  // the slot's bits under `mask` when it holds the text
  std::uint64_t mask = 0;

  Key() = default;
  Key(const CodedText& coded, std::u16string_view whole, size_t from, size_t length) {
    if (coded.Inline(from, length)) {
      const std::uint64_t text = coded.Part(from, length);
      hash = MixInline(text);
      bits = kInline | text;
      mask = ~kFlags;
    } else {
      hash = HashUnits(whole.substr(from, length));
      bits = ((hash >> 32) | 1) << 32 & kFingerprint;
      mask = kInline | kFingerprint;
    }
  }
  bool IsInline() const { return (bits & kInline) != 0; }
};

// The distinct texts of one length: an open addressing table of slots (above).
struct DncNumberList::TextSet {
  std::vector<std::uint64_t> slots;  // none until the first text
  size_t count = 0;
  size_t entries = 0;            // indexed entries of this length, repeats included
  std::uint64_t entryUnits = 0;  // UnitBit of every unit of those entries
  std::uint64_t units = 0;       // the same for every text of the set
  bool insideIndexed = false;    // every text inside a longer indexed entry is here
  // A word for each eight slots, with four bits set for each text whose look starts there: most
  // numbers tested are on no list, and this, an eighth the size of the slots and more often in
  // the processor's cache, turns nearly all of them away without reading a slot.
  std::vector<std::uint64_t> filter;

  static std::uint64_t FilterBits(std::uint64_t hash) {
    const std::uint64_t h = (hash ^ (hash >> 29)) * 0x9e3779b97f4a7c15ULL;
    return 1ULL << (h >> 58) | 1ULL << ((h >> 52) & 63) | 1ULL << ((h >> 46) & 63) |
           1ULL << ((h >> 40) & 63);
  }
  // False when the set surely lacks the text.
  bool MayHold(const Key& key) const {
    if (slots.empty()) return false;
    const std::uint64_t bits = FilterBits(key.hash);
    return (filter[(key.hash & (slots.size() - 1)) >> 3] & bits) == bits;
  }
  void Prefetch(const Key& key) const { __builtin_prefetch(&slots[key.hash & (slots.size() - 1)]); }

  void PrefetchForAdd(const Key& key) const {
    const size_t at = key.hash & (slots.size() - 1);
    __builtin_prefetch(&slots[at], 1);
    __builtin_prefetch(&filter[at >> 3], 1);
  }

  // The flags of the slot holding `text`, 0 when none does; the set has a slot (MayHold).
  std::uint64_t Flags(const std::u16string& pool, std::u16string_view text, const Key& key) const {
    const size_t mask = slots.size() - 1;
    for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = slots[i];
      if (slot == 0) return 0;
      if ((slot & key.mask) == key.bits &&
          (key.IsInline() || std::u16string_view(pool).substr(slot & kOffset, text.size()) == text))
        return slot & kFlags;
    }
  }

  // Adds `text`, found at `offset` in the pool, with `flag`; a text already there gains the flag.
  void Add(const std::u16string& pool, std::u16string_view text, std::uint32_t offset,
           const Key& key, std::uint64_t flag) {
    if (!slots.empty()) {
      const size_t mask = slots.size() - 1;
      for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
        std::uint64_t& slot = slots[i];
        if (slot == 0) break;
        if ((slot & key.mask) == key.bits &&
            (key.IsInline() ||
             std::u16string_view(pool).substr(slot & kOffset, text.size()) == text)) {
          slot |= flag;
          return;
        }
      }
    }
    // Kept at most three quarters full: a test's look usually ends in the slot's cache line.
    if ((count + 1) * 4 > slots.size() * 3)
      Resize(pool, text.size(), slots.empty() ? 16 : slots.size() * 2);
    Place(key.hash, key.IsInline() ? key.bits | flag : key.bits | offset | flag);
    ++count;
    units |= UnitBits(text);
  }

  // Makes room for `more` texts of `length` units at once, not doubling the table again and again
  // (each time zeroing fresh memory) while a list is indexed. Only 16^length texts of coded units
  // exist: room for more is made as the (uncoded) texts come.
  void Reserve(const std::u16string& pool, size_t length, size_t more) {
    if (length < 16) more = std::min<size_t>(more, size_t{1} << (4 * length));
    size_t size = slots.empty() ? 16 : slots.size();
    while ((count + more) * 4 > size * 3) size *= 2;
    if (size != slots.size()) Resize(pool, length, size);
  }

 private:
  void Place(std::uint64_t hash, std::uint64_t slot) {
    const size_t mask = slots.size() - 1;
    filter[(hash & mask) >> 3] |= FilterBits(hash);
    size_t i = hash & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
  void Resize(const std::u16string& pool, size_t length, size_t size) {
    std::vector<std::uint64_t> old(size);
    old.swap(slots);
    filter.assign(slots.size() / 8, 0);
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      Place((slot & kInline) ? MixInline(slot & kInlineText)
                             : HashUnits(std::u16string_view(pool).substr(slot & kOffset, length)),
            slot);
    }
  }
};

DncNumberList::DncNumberList() : texts_(kLongestEntry + 1) {}
DncNumberList::~DncNumberList() = default;

DncNumberList* GetDncNumberList() {
  return gDncList.Get();
}
void DestroyDncNumberList() {
  gDncList.Destroy();
}

void DncNumberList::Normalize(std::u16string& text) {
  std::erase_if(text, IsSeparator);
  // Fullwidth digits and plus sign become their ASCII forms, so a number typed with an East Asian
  // keyboard layout compares equal to the same number in ASCII.
  for (char16_t& c : text) {
    if (c >= u'\uFF10' && c <= u'\uFF19')
      c = static_cast<char16_t>(u'0' + (c - u'\uFF10'));
    else if (c == u'\uFF0B')
      c = u'+';
  }
}

void DncNumberList::Normalize(std::string& text) {
  std::u16string units = platform::Utf8ToUtf16(text);
  Normalize(units);
  text = platform::Utf16ToUtf8(units);
}

namespace {

// The text as UTF-16 in `out`, whose memory is reused; ASCII is widened unit by unit.
void ToUnits(std::string_view text, std::u16string& out) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      out = platform::Utf8ToUtf16(text);
      return;
    }
    out[i] = c;
  }
}

// The number as UTF-16 units in `out` (its memory reused), normalised; answers its length in
// units as written. ASCII, the usual case, is widened and cleared of separators in one pass.
}  // namespace

bool DncNumberList::AddNumber(const std::string& text) {
  if (text.empty()) return false;
  std::u16string units;
  ToUnits(text, units);
  Normalize(units);
  if (units.size() > kLongestEntry) return false;
  std::lock_guard lock(mutex_);
  entries_.push_back(
      {static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(units.size())});
  pool_ += units;
  return true;
}

void DncNumberList::AddLine(std::string_view line) {
  // A bare CR ends a number too: files written on older systems break their lines that way.
  size_t from = 0;
  for (size_t cr; (cr = line.find('\r', from)) != std::string_view::npos; from = cr + 1)
    AddNumber(std::string(line.substr(from, cr - from)));
  AddNumber(std::string(line.substr(from)));
}

void DncNumberList::Clear() {
  std::lock_guard lock(mutex_);
  pool_.clear();
  entries_.clear();
  ResetIndex();
}

int DncNumberList::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

bool DncNumberList::GetAt(int index, std::string& number) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    number.clear();
    return false;
  }
  number = platform::Utf16ToUtf8(View(static_cast<std::uint32_t>(index)));
  return true;
}

bool DncNumberList::RemoveAt(int index) {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return false;
  entries_.erase(entries_.begin() + index);
  ResetIndex();  // ids shift; the next test rebuilds what it needs
  return true;
}

void DncNumberList::ResetIndex() {
  texts_.assign(kLongestEntry + 1, TextSet());
  longest_ = 0;
  indexed_ = 0;
}

std::u16string_view DncNumberList::View(std::uint32_t id) const {
  const Entry& e = entries_[id];
  return std::u16string_view(pool_).substr(e.offset, e.length);
}

bool DncNumberList::RuleMatches(size_t written, std::u16string_view n, std::u16string_view e) {
  auto d = static_cast<std::int64_t>(written) - static_cast<std::int64_t>(e.size());
  if (d >= 5) {
    size_t at = e.find(n);
    return at == 0 || at == 1;
  }
  if (d == 4) return false;
  return Contains(n, e) || Contains(e, n);
}

// A number to test, normalised, and what the index's first question about it needs, worked out
// before the list is locked.
struct DncNumberList::Question {
  std::u16string_view n;
  size_t written;  // units as written
  CodedText coded;
  std::uint64_t units = 0;  // UnitBit of each of n's units
  Key whole;                // n itself, when no longer than an entry

  // A number in ASCII (the usual case) is widened, cleared of separators and coded in one pass,
  // each byte kept or not by a table rather than a branch: numbers come written in several ways,
  // and a branch on each separator would often guess wrong.
  Question(std::string_view number, std::u16string& buffer) : written(number.size()) {
    static constexpr std::array<bool, 128> kKept = KeptAscii();
    buffer.resize(number.size());
    size_t kept = 0;
    unsigned bytes = 0;
    std::uint64_t low = 0;  // codes of units 0-15
    std::uint64_t high = 0;
    std::uint64_t uncoded = 0;
    for (size_t i = 0; i < number.size() && i < 64; ++i) {
      const auto c = static_cast<unsigned char>(number[i]);
      bytes |= c;
      const bool keep = kKept[c & 0x7F];
      const std::uint64_t keepMask = 0 - static_cast<std::uint64_t>(keep);
      const int code = kInlineCodes[c & 0x7F];
      const std::uint64_t bits =
          static_cast<std::uint64_t>(code & 15) << (4 * (kept & 15)) & keepMask;
      if (kept < 16)
        low |= bits;
      else if (kept < 32)
        high |= bits;
      uncoded |= (static_cast<std::uint64_t>(code < 0) & keepMask) << kept;
      units |= UnitBit(c) & keepMask;
      buffer[kept] = c;
      kept += keep;
    }
    if (bytes < 0x80 && number.size() <= 64) {
      buffer.resize(kept);
      if (kept > 32) uncoded |= ~0ULL << 32;
      coded.codes = static_cast<unsigned __int128>(high) << 64 | low;
      coded.uncoded = uncoded;
    } else {
      buffer = platform::Utf8ToUtf16(number);
      written = buffer.size();
      Normalize(buffer);
      coded = CodedText(buffer);
      units = UnitBits(buffer);
    }
    n = buffer;
    if (n.size() <= kLongestEntry) whole = Key(coded, n, 0, n.size());
  }
};

bool DncNumberList::Matches(const std::string& number) {
  thread_local std::u16string buffer;  // its memory serves every test of this thread
  const Question question(number, buffer);
  const std::u16string_view n = question.n;
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return false;
  if (entries_.size() - indexed_ > kPendingLimit) IndexPending();
  return IndexMatches(question) || RuleMatchesPending(question.written, n) ||
         (question.written != n.size() && RuleMatchesPending(n.size(), n));
}

// The rule of Matches, taken over both writings of the number, comes to: an entry of at least
// (n's length - 3) units inside n, or an entry holding n. With m units in n the index is asked
// whether its table of m-unit texts holds n (as an entry or inside a longer one: one look for
// the usual number), and whether entries of m-3 to m-1 units are any of n's parts of that length.
bool DncNumberList::IndexMatches(const Question& question) {
  if (indexed_ == 0) return false;
  const std::u16string_view n = question.n;
  const size_t m = n.size();
  if (m == 0) return true;                  // inside every entry
  if (m > kLongestEntry + 3) return false;  // no entry that long, nor one inside it
  struct Probe {
    const TextSet* set;
    std::u16string_view text;
    Key key;
    std::uint64_t flags;  // either counts
  };
  // The questions are gathered first, their slots fetched, and then asked: each is a look into a
  // table far larger than the processor's cache, and asked one after the other their waits for
  // memory would add up.
  Probe probes[10];
  size_t count = 0;
  if (m <= kLongestEntry) {
    if (longest_ > m) IndexInside(m);
    const TextSet& set = texts_[m];
    if (set.count != 0 && (question.units & ~set.units) == 0 && set.MayHold(question.whole)) {
      set.Prefetch(question.whole);
      probes[count++] = {&set, n, question.whole, kWhole | kInside};
    }
  }
  for (size_t length = m > 3 ? m - 3 : 0; length < m && length <= kLongestEntry; ++length) {
    const TextSet& set = texts_[length];
    if (set.entries == 0) continue;
    if (length == 0) return true;  // an empty entry, inside any number of three units or less
    // Parts with a unit no entry of this length has are not asked.
    std::uint64_t foreign = 0;
    for (size_t i = 0; i < m; ++i)
      if (UnitBit(n[i]) & ~set.entryUnits) foreign |= 1ULL << i;
    const std::uint64_t part = (1ULL << length) - 1;
    for (size_t from = 0; from + length <= m; ++from)
      if (((foreign >> from) & part) == 0) {
        probes[count] = {&set, n.substr(from, length), Key(question.coded, n, from, length),
                         kWhole};
        if (set.MayHold(probes[count].key)) set.Prefetch(probes[count++].key);
      }
  }
  for (size_t i = 0; i < count; ++i)
    if (probes[i].set->Flags(pool_, probes[i].text, probes[i].key) & probes[i].flags) return true;
  return false;
}

bool DncNumberList::RuleMatchesPending(size_t written, std::u16string_view n) const {
  for (size_t id = indexed_; id < entries_.size(); ++id)
    if (RuleMatches(written, n, View(static_cast<std::uint32_t>(id)))) return true;
  return false;
}

void DncNumberList::IndexPending() {
  std::array<size_t, kLongestEntry + 1> added{};
  for (size_t id = indexed_; id < entries_.size(); ++id) ++added[entries_[id].length];
  for (size_t length = 0; length <= kLongestEntry; ++length) {
    if (added[length] != 0) texts_[length].Reserve(pool_, length, added[length]);
  }
  for (size_t id = indexed_; id < entries_.size(); ++id) {
    const Entry& e = entries_[id];
    const std::u16string_view text = View(static_cast<std::uint32_t>(id));
    const CodedText coded(text);
    TextSet& whole = texts_[e.length];
    whole.Add(pool_, text, e.offset, Key(coded, text, 0, e.length), kWhole);
    ++whole.entries;
    whole.entryUnits |= UnitBits(text);
    longest_ = std::max<size_t>(longest_, e.length);
    for (size_t length = 1; length < e.length; ++length) {
      if (!texts_[length].insideIndexed) continue;
      for (size_t from = 0; from + length <= e.length; ++from)
        texts_[length].Add(pool_, text.substr(from, length),
                           e.offset + static_cast<std::uint32_t>(from),
                           Key(coded, text, from, length), kInside);
    }
  }
  indexed_ = entries_.size();
}

// Adds every text of `length` units inside a longer indexed entry, the first time it is asked.
void DncNumberList::IndexInside(size_t length) {
  TextSet& set = texts_[length];
  if (set.insideIndexed || length == 0) return;
  set.insideIndexed = true;
  size_t texts = 0;
  for (size_t id = 0; id < indexed_; ++id)
    if (entries_[id].length > length) texts += entries_[id].length - length + 1;
  set.Reserve(pool_, length, texts);
  // Texts are added sixteen at a time, their slots fetched first: each add is a look into a
  // table far larger than the cache, and one after the other their waits would add up.
  struct Text {
    std::u16string_view text;
    std::uint32_t offset;
    Key key;
  };
  std::array<Text, 16> batch;
  size_t queued = 0;
  auto addQueued = [&] {
    for (size_t i = 0; i < queued; ++i)
      set.Add(pool_, batch[i].text, batch[i].offset, batch[i].key, kInside);
    queued = 0;
  };
  for (size_t id = 0; id < indexed_; ++id) {
    const Entry& e = entries_[id];
    if (e.length <= length) continue;
    const std::u16string_view text = View(static_cast<std::uint32_t>(id));
    const CodedText coded(text);
    for (size_t from = 0; from + length <= e.length; ++from) {
      batch[queued] = {text.substr(from, length), e.offset + static_cast<std::uint32_t>(from),
                       Key(coded, text, from, length)};
      set.PrefetchForAdd(batch[queued++].key);
      if (queued == batch.size()) addQueued();
    }
  }
  addQueued();
}

bool DncNumberList::LoadFile(const std::string& path) {
  // The new list is read and indexed apart and swapped in whole, so tests meanwhile (on the
  // user-interface thread) see the old list and never index a file's worth of numbers.
  DncNumberList fresh;
  bool read = false;
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    try {
      CUTF16File file(path, CUTF16File::modeRead | CUTF16File::typeText);
      std::string line;
      while (file.ReadString(line)) fresh.AddLine(line);
      read = true;
    } catch (const CFileException&) {
    }
  }
  if (read) fresh.IndexForTests();
  std::lock_guard lock(mutex_);
  if (!read) {
    pool_.clear();
    entries_.clear();
    ResetIndex();
    return false;
  }
  pool_.swap(fresh.pool_);
  entries_.swap(fresh.entries_);
  texts_.swap(fresh.texts_);
  longest_ = fresh.longest_;
  indexed_ = fresh.indexed_;
  return true;
}

// Indexes every entry and, for each length that a sixteenth of the list or more has, the texts
// inside longer entries that numbers of that length and of one unit less (an entry with a country
// digit before it) ask about, so that the dialer's first tests find them made.
void DncNumberList::IndexForTests() {
  std::lock_guard lock(mutex_);
  IndexPending();
  for (size_t length = 1; length <= kLongestEntry; ++length) {
    if (texts_[length].entries == 0 || texts_[length].entries * 16 < indexed_) continue;
    IndexInside(length);
    IndexInside(length - 1);
  }
}

}  // namespace foundation
