/*
 * Counts the dots in the version text: exactly two, as in 1.2.3.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/version.h"

TEST(Version, IsDottedTriple) {
  std::string_view v = ambrel::kVersionText;
  EXPECT_EQ(2, std::count(v.begin(), v.end(), '.'));
}
