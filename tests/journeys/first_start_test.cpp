#include <filesystem>

#include "journey.h"

namespace ambrel {
namespace {

using FirstStart = Journey;

TEST_F(FirstStart, ANewPlayerAcceptsTheTermsOnceAndIsOfferedToPlay) {
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  EXPECT_EQ(TextAt("consent_window/root/title/label"), "Welcome!");
  EXPECT_TRUE(std::filesystem::exists(dataDir + "/player_v1.json"));

  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 5));

  // The consent is kept: the next start goes straight on.
  Quit();
  Launch();
  game->Wait(2);
  EXPECT_FALSE(Shows("button_agree_and_play"));
}

}  // namespace
}  // namespace ambrel
