#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace ostrel::platform {
namespace {

TEST(Random, FillsEveryByteWithFreshValues) {
  // A large request is served in full; a stuck or partial source leaves runs of the fill value.
  std::vector<std::uint8_t> big(1 << 20, 0xAA);
  ASSERT_TRUE(FillRandomBytes(big.data(), big.size()));
  std::array<std::size_t, 256> counts{};
  for (std::uint8_t b : big)
    ++counts[b];
  for (std::size_t n : counts)
    EXPECT_GT(n, 3000u);  // about 4096 each

  std::set<std::vector<std::uint8_t>> seen;
  for (int i = 0; i < 50; ++i) {
    std::vector<std::uint8_t> block(16);
    ASSERT_TRUE(FillRandomBytes(block.data(), block.size()));
    seen.insert(block);
  }
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_TRUE(FillRandomBytes(nullptr, 0));
}

}  // namespace
}  // namespace ostrel::platform
