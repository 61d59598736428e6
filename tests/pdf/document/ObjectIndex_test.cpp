/*
 * Checks that the index maps an object number and generation to the position given last to Add,
 * and that FindByNumber ignores the generation and gives the latest position for the number.
 */
#include "pdf/document/ObjectIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace pdf {
namespace {

TEST(CObjectIndex, TheLastObjectOfEachNumberAndGenerationWins) {
  CObjectIndex index;
  index.Add(5, 0, 0);
  index.Add(5, 1, 1);
  index.Add(7, 0, 2);
  index.Add(5, 0, 3);
  index.Add(5, 2, 4);
  // Position 5 replaces 4 for generation 2 and, as the last Add for number 5, is also the answer
  // of FindByNumber(5).
  index.Add(5, 2, 5);
  EXPECT_EQ(index.Find(5, 0), 3u);
  EXPECT_EQ(index.Find(5, 1), 1u);
  EXPECT_EQ(index.Find(5, 2), 5u);
  EXPECT_EQ(index.Find(5, 3), std::nullopt);
  EXPECT_EQ(index.FindByNumber(5), 5u);
  EXPECT_EQ(index.Find(7, 0), 2u);
  EXPECT_EQ(index.Find(7, 1), std::nullopt);
  EXPECT_EQ(index.Find(6, 0), std::nullopt);
  EXPECT_EQ(index.FindByNumber(6), std::nullopt);
  index.Clear();
  EXPECT_EQ(index.Find(5, 0), std::nullopt);
  EXPECT_EQ(index.FindByNumber(7), std::nullopt);
}

TEST(CObjectIndex, NumbersFarOutsideTheTableAreFoundToo) {
  CObjectIndex index;
  const int numbers[] = {INT_MAX, -1, 1000000, 3, INT_MIN};
  for (std::size_t i = 0; i < std::size(numbers); ++i)
    index.Add(numbers[i], 0, i);
  // Enough objects for the array to reach a number first seen beyond it, which then gains a
  // second generation.
  for (std::size_t i = 0; i < 300000; ++i)
    index.Add(static_cast<int>(10 + i), 0, 100 + i);
  // The fill covers 10 to 300009 and touches none of the five numbers, so their positions 0 to 4
  // must survive it. Generation 4 joins 1000000 without displacing generation 0, still at 2.
  index.Add(1000000, 4, 999);
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    SCOPED_TRACE(numbers[i]);
    EXPECT_EQ(index.Find(numbers[i], 0), i);
  }
  EXPECT_EQ(index.Find(1000000, 4), 999u);
  EXPECT_EQ(index.FindByNumber(1000000), 999u);
  EXPECT_EQ(index.Find(299999 + 10, 0), 100u + 299999);
}

}  // namespace
}  // namespace pdf
