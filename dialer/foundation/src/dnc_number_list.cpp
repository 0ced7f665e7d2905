#include "dialer/foundation/dnc_number_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "dialer/foundation/utf16_file.h"
#include "platform/text.h"
#include "singleton_holder.h"

namespace foundation {

namespace {

SingletonHolder<DncNumberList> gDncList;

// Below this many numbers added since the index was last brought up to date, a test checks the
// newcomers one by one instead of indexing them first.
constexpr size_t kPendingLimit = 64;

bool IsSeparator(char16_t c) {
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

bool Contains(std::u16string_view hay, std::u16string_view needle) {
  return hay.find(needle) != std::u16string_view::npos;
}

}  // namespace

// Four units at a time: a test hashes several texts of ten or more units, and a unit at a time
// makes a chain of dependent multiplications as long as the text.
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

// The distinct texts found at one place (start, length) of the entries of one length: an open
// addressing table of pool offsets with a fingerprint of each text's hash.
struct DncNumberList::SubstringSet {
  struct Slot {
    std::uint32_t offset = 0;
    std::uint32_t fingerprint = 0;  // 0: empty slot
  };
  size_t from = 0;
  size_t length = 0;
  size_t count = 0;
  std::vector<Slot> slots = std::vector<Slot>(16);

  static std::uint32_t Fingerprint(std::uint64_t h) {
    return static_cast<std::uint32_t>(h >> 32) | 1u;
  }

  void Prefetch(std::uint64_t h) const { __builtin_prefetch(&slots[h & (slots.size() - 1)]); }

  bool Contains(const std::u16string& pool, std::u16string_view text, std::uint64_t h) const {
    const size_t mask = slots.size() - 1;
    const std::uint32_t fp = Fingerprint(h);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.fingerprint == 0) return false;
      if (slot.fingerprint == fp && std::u16string_view(pool).substr(slot.offset, length) == text)
        return true;
    }
  }

  void Insert(const std::u16string& pool, std::uint32_t entryOffset) {
    std::uint32_t offset = entryOffset + static_cast<std::uint32_t>(from);
    std::u16string_view text = std::u16string_view(pool).substr(offset, length);
    std::uint64_t h = HashUnits(text);
    if (Contains(pool, text, h)) return;  // existence is all a test asks
    if ((count + 1) * 2 > slots.size()) Grow(pool);
    Place({offset, Fingerprint(h)}, h);
    ++count;
  }

 private:
  void Place(Slot slot, std::uint64_t h) {
    const size_t mask = slots.size() - 1;
    size_t i = h & mask;
    while (slots[i].fingerprint != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
  void Grow(const std::u16string& pool) {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    for (const Slot& slot : old)
      if (slot.fingerprint != 0)
        Place(slot, HashUnits(std::u16string_view(pool).substr(slot.offset, length)));
  }
};

// The entries of one length, and the substring sets made for them so far: a set is made the
// first time a test asks about its place (a load makes the usual ones), and newly indexed
// entries go into every set made. Sets are found by (from, length) in a flat table.
struct DncNumberList::LengthGroup {
  std::vector<std::uint32_t> ids;
  std::vector<std::unique_ptr<SubstringSet>> owned;  // in the order made
  std::vector<SubstringSet*> sets;                   // [from * (kLongestEntry + 1) + length]

  SubstringSet*& At(size_t from, size_t length) {
    if (sets.empty()) sets.resize((kLongestEntry + 1) * (kLongestEntry + 1));
    return sets[from * (kLongestEntry + 1) + length];
  }
};

DncNumberList::DncNumberList() = default;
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
size_t NormalizedUnits(std::string_view text, std::u16string& out) {
  out.resize(text.size());
  size_t kept = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      out = platform::Utf8ToUtf16(text);
      const size_t written = out.size();
      DncNumberList::Normalize(out);
      return written;
    }
    if (!IsSeparator(c)) out[kept++] = c;
  }
  out.resize(kept);
  return text.size();
}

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
  groups_.clear();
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

bool DncNumberList::Matches(const std::string& number) {
  thread_local std::u16string n;  // its memory serves every test of this thread
  const size_t written = NormalizedUnits(number, n);
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return false;
  if (entries_.size() - indexed_ > kPendingLimit) IndexPending();
  const size_t m = n.size();
  // The index's questions are gathered first and asked together: each is a look into a table far
  // larger than the processor's cache, and asked one after the other their waits for memory
  // would add up.
  probes_.clear();
  // As written: entries of length m .. written-5 that hold n at their first or second unit
  // (d >= 5), and entries of length written-3 and more that meet it (d <= 3).
  bool found = AnyHolding(n, m, written >= 5 ? written - 5 : 0, written >= 5) ||
               AnyMeeting(n, written > 3 ? written - 3 : 0, kLongestEntry);
  // Bare: only d <= 3 can hold (an entry holding n is at least m long), and entries of length
  // written-3 and more were asked already.
  if (!found && written != m && written >= 4) found = AnyMeeting(n, m > 3 ? m - 3 : 0, written - 4);
  if (found || AskProbes()) return true;
  return RuleMatchesPending(written, n) || (written != m && RuleMatchesPending(m, n));
}

bool DncNumberList::AskProbes() const {
  for (const Probe& probe : probes_) probe.set->Prefetch(probe.hash);
  for (const Probe& probe : probes_)
    if (probe.set->Contains(pool_, probe.text, probe.hash)) return true;
  return false;
}

// Entries of length first..last (when `any`) holding n at their first or second unit.
bool DncNumberList::AnyHolding(std::u16string_view n, size_t first, size_t last, bool any) {
  if (!any) return false;
  const size_t m = n.size();
  for (size_t len = std::max(first, m); len <= last && len < groups_.size(); ++len) {
    if (AnyAt(len, 0, n) || (len > m && AnyAt(len, 1, n))) return true;
  }
  return false;
}

// Entries of length first..last inside n, or holding n anywhere.
bool DncNumberList::AnyMeeting(std::u16string_view n, size_t first, size_t last) {
  const size_t m = n.size();
  for (size_t len = first; len <= last && len < groups_.size(); ++len) {
    if (groups_[len].ids.empty()) continue;
    if (len <= m) {
      for (size_t p = 0; p + len <= m; ++p)
        if (AnyAt(len, 0, n.substr(p, len))) return true;
    } else {
      for (size_t p = 0; p + m <= len; ++p)
        if (AnyAt(len, p, n)) return true;
    }
  }
  return false;
}

bool DncNumberList::RuleMatchesPending(size_t written, std::u16string_view n) const {
  for (size_t id = indexed_; id < entries_.size(); ++id)
    if (RuleMatches(written, n, View(static_cast<std::uint32_t>(id)))) return true;
  return false;
}

// Whether an indexed entry of `length` units holds `text` starting at unit `from`: true for an
// empty text when there is such an entry; otherwise the question joins the probes (false).
bool DncNumberList::AnyAt(size_t length, size_t from, std::u16string_view text) {
  if (length >= groups_.size() || groups_[length].ids.empty()) return false;
  LengthGroup& group = groups_[length];
  if (text.empty()) return true;
  // The same text is often asked of several tables (an entry of the number's length, one a unit
  // longer): hashed once.
  const bool again = !probes_.empty() && probes_.back().text.data() == text.data() &&
                     probes_.back().text.size() == text.size();
  const std::uint64_t hash = again ? probes_.back().hash : HashUnits(text);
  probes_.push_back({&SetAt(group, from, text.size()), text, hash});
  return false;
}

DncNumberList::SubstringSet& DncNumberList::SetAt(LengthGroup& group, size_t from, size_t length) {
  SubstringSet*& slot = group.At(from, length);
  if (!slot) {
    auto made = std::make_unique<SubstringSet>();
    made->from = from;
    made->length = length;
    for (std::uint32_t id : group.ids) made->Insert(pool_, entries_[id].offset);
    group.owned.push_back(std::move(made));
    slot = group.owned.back().get();
  }
  return *slot;
}

void DncNumberList::IndexPending() {
  for (size_t id = indexed_; id < entries_.size(); ++id) {
    const Entry& e = entries_[id];
    if (groups_.size() <= e.length) groups_.resize(e.length + 1);
    LengthGroup& group = groups_[e.length];
    group.ids.push_back(static_cast<std::uint32_t>(id));
    for (auto& set : group.owned) set->Insert(pool_, e.offset);
  }
  indexed_ = entries_.size();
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
  groups_.swap(fresh.groups_);
  indexed_ = fresh.indexed_;
  return true;
}

// Indexes every entry and makes the sets the usual tests ask about: the whole entries of each
// length, and the entries one unit longer than the number (a country digit before it).
void DncNumberList::IndexForTests() {
  std::lock_guard lock(mutex_);
  IndexPending();
  for (size_t len = 1; len < groups_.size(); ++len) {
    if (groups_[len].ids.empty()) continue;
    SetAt(groups_[len], 0, len);
    if (len > 1) {
      SetAt(groups_[len], 0, len - 1);
      SetAt(groups_[len], 1, len - 1);
    }
  }
}

}  // namespace foundation
