#include "foundation/dnc_number_list.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "foundation/utf16_file.h"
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

static std::uint64_t HashUnits(std::u16string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char16_t c : text) h = (h ^ c) * 0x100000001b3ULL;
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
// first time a test asks about its place, and newly indexed entries go into every set made.
struct DncNumberList::LengthGroup {
  std::vector<std::uint32_t> ids;
  std::unordered_map<std::uint64_t, SubstringSet> sets;  // by (from, length)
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

void DncNumberList::AddNumber(const std::string& text) {
  if (text.empty()) return;
  std::u16string units = platform::Utf8ToUtf16(text);
  Normalize(units);
  std::lock_guard lock(mutex_);
  entries_.push_back(
      {static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(units.size())});
  pool_ += units;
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
  std::u16string n = platform::Utf8ToUtf16(number);
  size_t written = n.size();
  Normalize(n);
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return false;
  if (entries_.size() - indexed_ > kPendingLimit) IndexPending();
  if (RuleMatchesIndexed(written, n) || RuleMatchesPending(written, n)) return true;
  if (written == n.size()) return false;
  return RuleMatchesIndexed(n.size(), n) || RuleMatchesPending(n.size(), n);
}

bool DncNumberList::RuleMatchesPending(size_t written, std::u16string_view n) const {
  for (size_t id = indexed_; id < entries_.size(); ++id)
    if (RuleMatches(written, n, View(static_cast<std::uint32_t>(id)))) return true;
  return false;
}

// The same rule as RuleMatches, asked of the index one entry length at a time.
bool DncNumberList::RuleMatchesIndexed(size_t written, std::u16string_view n) {
  const size_t m = n.size();
  const size_t maxLength = groups_.empty() ? 0 : groups_.size() - 1;
  // d >= 5: entries of length m .. written-5 that hold n at their first or second unit.
  for (size_t len = m; len + 5 <= written && len <= maxLength; ++len) {
    if (AnyAt(len, 0, n) || (len > m && AnyAt(len, 1, n))) return true;
  }
  // d <= 3: entries of length written-3 and more; the entry inside n, or n inside the entry.
  for (size_t len = written > 3 ? written - 3 : 0; len <= maxLength; ++len) {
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

// True when an indexed entry of `length` units holds `text` starting at unit `from`.
bool DncNumberList::AnyAt(size_t length, size_t from, std::u16string_view text) {
  if (length >= groups_.size() || groups_[length].ids.empty()) return false;
  LengthGroup& group = groups_[length];
  if (text.empty()) return true;
  std::uint64_t key = (static_cast<std::uint64_t>(from) << 32) | text.size();
  auto [it, made] = group.sets.try_emplace(key);
  SubstringSet& set = it->second;
  if (made) {
    set.from = from;
    set.length = text.size();
    for (std::uint32_t id : group.ids) set.Insert(pool_, entries_[id].offset);
  }
  return set.Contains(pool_, text, HashUnits(text));
}

void DncNumberList::IndexPending() {
  for (size_t id = indexed_; id < entries_.size(); ++id) {
    const Entry& e = entries_[id];
    if (groups_.size() <= e.length) groups_.resize(e.length + 1);
    LengthGroup& group = groups_[e.length];
    group.ids.push_back(static_cast<std::uint32_t>(id));
    for (auto& [key, set] : group.sets) set.Insert(pool_, e.offset);
  }
  indexed_ = entries_.size();
}

bool DncNumberList::LoadFile(const std::string& path) {
  Clear();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  try {
    CUTF16File file(path, CUTF16File::modeRead | CUTF16File::typeText);
    std::string line;
    while (file.ReadString(line)) AddNumber(line);
  } catch (const CFileException&) {
    Clear();
    return false;
  }
  // Index on the loading thread, including the whole-number sets every test asks first.
  std::lock_guard lock(mutex_);
  IndexPending();
  for (size_t len = 1; len < groups_.size(); ++len)
    if (!groups_[len].ids.empty()) AnyAt(len, 0, View(groups_[len].ids.front()));
  return true;
}

}  // namespace foundation
