#include "dialer/foundation/call_key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace foundation;

namespace {

// Every key the model holds is found with its place, and no other key is found.
void ExpectSame(const CallKeyIndex& index, const std::map<CallKey, CallKeyIndex::Place>& model,
                CallKey probeLimit) {
  ASSERT_EQ(index.Size(), model.size());
  for (CallKey key = 0; key < probeLimit; ++key) {
    const CallKeyIndex::Place* place = index.Find(key);
    auto it = model.find(key);
    if (it == model.end()) {
      EXPECT_EQ(place, nullptr) << "key " << key;
    } else {
      ASSERT_NE(place, nullptr) << "key " << key;
      EXPECT_EQ(place->first, it->second.first) << "key " << key;
      EXPECT_EQ(place->count, it->second.count) << "key " << key;
    }
  }
}

// Random adds and erases over a small key range (so runs of neighbouring slots form, wrap around
// the end of the table and are cut in the middle), through several growths, checked against a
// plain map after every hundred steps. Key 0 is an ordinary key.
TEST(CallKeyIndexTest, FollowsAMapThroughAddsErasesAndGrowth) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    CallKeyIndex index;
    std::map<CallKey, CallKeyIndex::Place> model;
    const CallKey range = 600;
    for (int step = 0; step < 20000; ++step) {
      const CallKey key = random() % range;
      if (random() % 3 == 0) {
        index.Erase(key);
        model.erase(key);
      } else {
        const int at = static_cast<int>(random() % 100000);
        index.Add(key, at);
        auto [it, added] = model.try_emplace(key, CallKeyIndex::Place{at, 1});
        if (!added) {
          ++it->second.count;
          it->second.first = std::min(it->second.first, at);
        }
      }
      if (step % 100 == 0) ExpectSame(index, model, range);
    }
    ExpectSame(index, model, range);
    index.Clear();
    ExpectSame(index, {}, range);
  }
}

// Keys that differ only in their high bits, as keys handed out in steps of a power of two are,
// still all land and stay findable.
TEST(CallKeyIndexTest, KeysInPowerOfTwoStepsAreAllFound) {
  CallKeyIndex index;
  for (int i = 0; i < 5000; ++i) index.Add(static_cast<CallKey>(i) << 16, i);
  for (int i = 0; i < 5000; i += 2) index.Erase(static_cast<CallKey>(i) << 16);
  for (int i = 0; i < 5000; ++i) {
    const CallKeyIndex::Place* place = index.Find(static_cast<CallKey>(i) << 16);
    if (i % 2 == 0) {
      EXPECT_EQ(place, nullptr) << i;
    } else {
      ASSERT_NE(place, nullptr) << i;
      EXPECT_EQ(place->first, i);
    }
  }
}

}  // namespace
