/*
 * Generates 100 UUID texts and checks that each has the lowercase version 4 form, with 8, 9, a or
 * b as variant digit, and that no two are equal.
 */
#include "pdf/document/Uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace pdf {
namespace {

TEST(Uuid, IsARandomVersionFourUuidText) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string text = GenerateUuidText();
    EXPECT_TRUE(std::regex_match(text, form)) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace pdf
