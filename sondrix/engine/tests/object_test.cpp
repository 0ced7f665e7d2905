#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "sondrix/engine/ArrayEx.h"
#include "sondrix/engine/ByteArrayEx.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/FileInfo.h"
#include "sondrix/engine/Object.h"
#include "test_support/temp_folder.h"

using namespace sondrix::engine;

namespace {

struct Counted : CRefObj {
  explicit Counted(int* deletions = nullptr) : deletions(deletions) {}
  ~Counted() override {
    if (deletions) ++*deletions;
  }
  int* deletions;
};

// CRefObj as the second base, as the temporary file of a wave has it.
struct FileLike {
  virtual ~FileLike() = default;
  int handle = 7;
};
struct SecondBase : FileLike, CRefObj {
  static inline int deletions = 0;
  ~SecondBase() override { ++deletions; }
};

TEST(RefPtr, LastReleaseDeletesOnceAndEmptyPointersDoNothing) {
  int deletions = 0;
  {
    CRefPtr<Counted> a;
    a = new Counted(&deletions);
    CRefPtr<Counted> b(a);
    CRefPtr<Counted> c;
    c = b;
    EXPECT_EQ(a->GetRefCount(), 3);
    a = a.Get();  // assigning the pointer already held keeps it alive
    c = c;
    EXPECT_EQ(a->GetRefCount(), 3);
    b.SetEmpty();
    c.SetEmpty();
    c.SetEmpty();  // an empty pointer's release does nothing
    EXPECT_EQ(deletions, 0);
  }
  EXPECT_EQ(deletions, 1);

  CRefPtr<SecondBase> file;
  file.CreateObj();
  EXPECT_EQ(static_cast<CRefObj*>(file.Get())->GetRefCount(), 1);
  file = nullptr;
  EXPECT_EQ(SecondBase::deletions, 1);
}

TEST(ArrayEx, CopiesAreIndependentValues) {
  CArrayEx<int, int> a;
  for (int i = 0; i < 5; ++i) a.Add(i * i);
  CArrayEx<int, int> b(a);
  b[0] = 99;
  CArrayEx<int, int> c;
  c.Add(1);
  c = a;
  c = c;
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(b.GetSize(), 5);
  EXPECT_EQ(b[4], 16);
  EXPECT_EQ(c.GetSize(), 5);
  EXPECT_EQ(c[3], 9);
}

TEST(ByteArrayEx, GrowthRuleAndZeroedBytes) {
  CByteArrayEx bytes;
  bytes.SetSize(10);
  EXPECT_EQ(bytes.GetCapacity(), 10);
  bytes[9] = 0xAB;
  bytes.SetSize(11);  // automatic step: 10 / 8 bounded to 4
  EXPECT_EQ(bytes.GetCapacity(), 14);
  EXPECT_EQ(bytes[10], 0);
  EXPECT_EQ(bytes[9], 0xAB);

  bytes.SetSize(5);  // shrinking keeps the buffer
  EXPECT_EQ(bytes.GetCapacity(), 14);
  bytes.SetSize(14);
  EXPECT_EQ(bytes[9], 0);  // bytes beyond a shrink come back zeroed

  CByteArrayEx big;
  big.SetSize(16384);
  big.SetSize(16385);
  EXPECT_EQ(big.GetCapacity(), 16384 + 1024);
  big.SetSize(100000);  // a jump beyond the step takes the new size
  EXPECT_EQ(big.GetCapacity(), 100000);

  CByteArrayEx stepped;
  stepped.SetSize(10, 100);
  stepped.SetSize(11);
  EXPECT_EQ(stepped.GetCapacity(), 110);

  stepped.SetSize(0);
  EXPECT_EQ(stepped.GetData(), nullptr);
  EXPECT_EQ(stepped.GetCapacity(), 0);
  EXPECT_THROW(stepped.SetSize(int64_t{1} << 31), CMemoryException);
}

// Large arrays live in mappings that grow without moving their bytes; a growth zeroes only what
// an earlier shrink left behind, the fresh pages come zeroed from the system.
TEST(ByteArrayEx, LargeGrowthsComeBackZeroedAfterAShrink) {
  auto zeroFrom = [](const CByteArrayEx& bytes, int32_t first) {
    for (int32_t i = first; i < bytes.GetSize(); ++i)
      if (bytes[i] != 0) return false;
    return true;
  };
  CByteArrayEx mapped;
  mapped.SetSize(6 << 20);
  std::memset(mapped.GetData(), 0xFF, 6 << 20);
  mapped.SetSize(1 << 20);
  mapped.SetSize(12 << 20);  // beyond the mapping
  EXPECT_EQ(mapped[(1 << 20) - 1], 0xFF);
  EXPECT_TRUE(zeroFrom(mapped, 1 << 20));

  CByteArrayEx small;  // a heap block that moves into a mapping
  small.SetSize(1 << 20);
  std::memset(small.GetData(), 0xFF, 1 << 20);
  small.SetSize(100);
  small.SetSize(5 << 20);
  EXPECT_EQ(small[99], 0xFF);
  EXPECT_TRUE(zeroFrom(small, 100));
}

// Fresh pages of arrays of tens of megabytes are taken on several threads before use; the bytes
// kept across a growth stay, every new byte reads zero, in a new mapping, a grown mapping and a
// heap block moved into a mapping.
TEST(ByteArrayEx, LargeFreshPagesTakenAheadKeepTheBytesAndReadZero) {
  auto all = [](const CByteArrayEx& bytes, int64_t first, int64_t last, uint8_t value) {
    return std::all_of(bytes.GetData() + first, bytes.GetData() + last,
                       [value](uint8_t b) { return b == value; });
  };
  CByteArrayEx mapped;
  mapped.SetSize(40 << 20);
  EXPECT_TRUE(all(mapped, 0, 40 << 20, 0));
  std::memset(mapped.GetData(), 0xFF, 40 << 20);
  mapped.SetSize((100 << 20) + 3);  // the mapping grows by 60 MiB
  EXPECT_TRUE(all(mapped, 0, 40 << 20, 0xFF));
  EXPECT_TRUE(all(mapped, 40 << 20, (100 << 20) + 3, 0));

  CByteArrayEx small;
  small.SetSize(1 << 20);
  std::memset(small.GetData(), 0xFF, 1 << 20);
  small.SetSize(48 << 20);
  EXPECT_TRUE(all(small, 0, 1 << 20, 0xFF));
  EXPECT_TRUE(all(small, 1 << 20, 48 << 20, 0));
}

TEST(ByteArrayEx, InsertAndRemoveMoveTheTail) {
  CByteArrayEx bytes;
  bytes.SetSize(4);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  bytes.InsertAt(2, 0x80, 3);
  const uint8_t inserted[] = {1, 2, 0x80, 0x80, 0x80, 3, 4};
  ASSERT_EQ(bytes.GetSize(), 7);
  EXPECT_EQ(0, memcmp(bytes.GetData(), inserted, 7));
  bytes.RemoveAt(1, 4);
  const uint8_t removed[] = {1, 3, 4};
  ASSERT_EQ(bytes.GetSize(), 3);
  EXPECT_EQ(0, memcmp(bytes.GetData(), removed, 3));
  EXPECT_THROW(bytes.RemoveAt(2, 2), CInvalidArgException);
}

TEST(FileInfo, VersionFromLibraryFileName) {
  test_support::TempFolder temp("sondrix-fileinfo");
  const std::string dir = temp.Path();
  ASSERT_FALSE(dir.empty());
  const std::string real = dir + "/libcodec.so.3.100.2";
  fclose(fopen(real.c_str(), "w"));
  std::filesystem::create_symlink(real, dir + "/libcodec.so");
  fclose(fopen((dir + "/plain.bin").c_str(), "w"));

  VS_FIXEDFILEINFO info;
  ASSERT_TRUE(GetFixedFileInfo((dir + "/libcodec.so").c_str(), info));
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.dwFileVersionMS, (3u << 16) | 100u);
  EXPECT_EQ(info.dwFileVersionLS, 2u << 16);

  const VS_FIXEDFILEINFO zero{};
  EXPECT_FALSE(GetFixedFileInfo((dir + "/plain.bin").c_str(), info));
  EXPECT_EQ(0, memcmp(&info, &zero, sizeof info));
  EXPECT_FALSE(GetFixedFileInfo((dir + "/missing.so.1").c_str(), info));
}

}  // namespace
