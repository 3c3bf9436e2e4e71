#include <gtest/gtest.h>

#include "engine/log.h"

namespace ambrel {
namespace {

// A game that keeps no lines holds none however long it runs, and still counts its errors.
TEST(LogTest, WithoutCapturingNoLineIsKeptAndErrorsAreStillCounted) {
  Log::Clear();
  Log::SetPrinting(false);
  Log::Info("kept");
  ASSERT_EQ(Log::Captured().size(), 1u);
  Log::SetCapturing(false);
  EXPECT_TRUE(Log::Captured().empty()) << "the lines kept so far are let go";
  for (int i = 0; i < 100; ++i) Log::Info("a line nobody reads");
  Log::Error("counted");
  EXPECT_TRUE(Log::Captured().empty());
  EXPECT_EQ(Log::ErrorCount(), 1);
  Log::SetCapturing(true);
  Log::SetPrinting(true);
  Log::Clear();
}

}  // namespace
}  // namespace ambrel
