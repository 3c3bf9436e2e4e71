// The day's reward box under a trophy that doubles it: with the picnic the house's trophy rises over the
// overlay, shakes, its caption rises, a burst of light flies into the box and sparkles, and only then
// does the lid open; every item is in the box twice. Without the house's trophy button the box opens all
// the same, and the christmas trophy doubles the box without the scene.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/counters.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "home_journey.h"

namespace ambrel {
namespace {

struct Case {
  const char* name;
  const char* trophy;
  bool trophyButton;  // the house shows its trophy button
  bool scene;         // the rise, caption, burst and sparkle play
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DailyBox : public Home, public ::testing::WithParamInterface<Case> {
 protected:
  // What the frames showed, in seconds since the box came.
  struct Seen {
    // A time of -1 means not seen yet. Each moment is written only while it is negative, so it
    // keeps the first frame that showed it.
    double boxAt = -1, trophyUpAt = -1, captionUpAt = -1, burstInAt = -1, starsAt = -1, lidAt = -1;
    double highestRise = 0, widestTilt = 0, captionRise = 0, trophyBackAt = -1;
  };

  // Looked up afresh on each call: null before the overlay comes and again once it is closed,
  // which the last check waits for.
  Scene* Overlay() const { return Engine::Current().scenes().Find("inventory"); }
};

TEST_P(DailyBox, TheDaysBoxHoldsEachItemTwiceAndOpensAfterThePicnicsScene) {
  const Case c = GetParam();
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  // The first run exists only to get a saved profile. The game must be down while the file is
  // edited, so that the next launch reads the edited version.
  Quit();
  nlohmann::json profile = Saved();
  QuietEvents(profile);
  // A last session one day back makes this launch a new day, and the trophy's deadline a week
  // ahead keeps it active.
  profile["global"]["lastSessionTimestamp"] = static_cast<int>(launch.now) - 86400;
  profile["global"]["daysPlayedInARow"] = 1;
  profile["global"]["levelsCompleted"] = 5;
  profile["activeEventTrophy"] = {{"trophyId", c.trophy},
                                  {"deadlineTimestamp", static_cast<int>(launch.now) + 7 * 86400},
                                  {"lastUseTimestamp", 0},
                                  {"awardExpired", false}};
  std::ofstream(ProfilePath()) << profile.dump();
  Launch();

  Seen seen;
  double now = 0, rest = 0;
  bool restKnown = false;
  Ref<Object> lid;
  glm::vec3 lidAtRest(0);
  std::vector<Resource> items;
  float nearest = 1e9f;
  game->afterFrame = [&](auto) {
    // Time is the sum of the harness's steps, so the measured moments are game seconds and do not
    // depend on how fast the machine runs.
    now += Harness::kStep;
    Object* button = game->FindActive("hud/bottom_panel/$down_trophy_btn");
    if (button && !c.trophyButton) {
      // Done in whichever frame the button is found, so a button built again later goes too. The
      // pointer is cleared because the code below measures through it.
      Destroy(*button);
      button = nullptr;
    }
    Scene* overlay = Overlay();
    if (!overlay) {
      // Refreshed in every frame without the overlay, so the last height before the box came is
      // the one the rise is measured from.
      if (button) rest = button->transform().WorldPosition().y, restKnown = true;
      return;
    }
    if (seen.boxAt < 0) seen.boxAt = now;
    double since = now - seen.boxAt;
    if (button && restKnown) {
      double rise = button->transform().WorldPosition().y - rest;
      seen.highestRise = std::max(seen.highestRise, rise);
      // The full rise is 5 units; 4.9 already counts as up, and the tilt is sampled only above
      // that height, where the shaking is expected.
      if (rise > 4.9 && seen.trophyUpAt < 0) seen.trophyUpAt = since;
      if (rise > 4.9)
        seen.widestTilt =
            std::max(seen.widestTilt, static_cast<double>(std::abs(button->transform().LocalEulerAngles().z)));
      // The trophy must have been up first, or the frames before it starts to rise would count as
      // its return.
      if (seen.trophyUpAt >= 0 && rise < 0.01 && seen.trophyBackAt < 0) seen.trophyBackAt = since;
    }
    if (Object* caption = overlay->Find("inventory/double_reward_text"); caption && caption->ActiveInHierarchy()) {
      if (seen.captionUpAt < 0) seen.captionUpAt = since;
      // Measured from 5 units above the trophy's rest, the height of the raised trophy. With a
      // rest of -4 and the caption at 2.25 the rise is 2.25 + 4 - 5 = 1.25.
      if (restKnown) seen.captionRise = std::max(seen.captionRise, caption->transform().WorldPosition().y - rest - 5);
    }
    if (Object* burst = overlay->Find("inventory/window_base/root/picnic_effect");
        burst && burst->ActiveInHierarchy()) {
      // The length of a world position is the distance from the world's origin, so the burst has
      // arrived when it is within 0.05 of it.
      nearest = std::min(nearest, glm::length(burst->transform().WorldPosition()));
      if (glm::length(burst->transform().WorldPosition()) < 0.05f && seen.burstInAt < 0) seen.burstInAt = since;
    }
    if (Object* stars = overlay->Find("inventory/window_base/root/picnic_effect_stars");
        stars && stars->ActiveInHierarchy())
      if (seen.starsAt < 0) seen.starsAt = since;
    if (!lid)
      if (auto* box = overlay->FindComponent<RewardContainer>()) {
        // The rewards are copied while the box exists, for the checks after the hook has done its
        // work. The search stops once the lid is found.
        items = box->Rewards();
        if (Object* top = box->object().Find("top")) lid = *top, lidAtRest = top->transform().LocalPosition();
      }
    // The lid counts as open at the first shift of more than 0.01 from the local position it had
    // when found.
    if (Object* top = lid.Get();
        top && seen.lidAt < 0 && glm::length(top->transform().LocalPosition() - lidAtRest) > 0.01f)
      seen.lidAt = since;
  };
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->Until("inventory/window_base/root/collect_button", 30)) << "the day's box does not open";
  ASSERT_FALSE(items.empty()) << "the box holds the day's reward";
  // The doubled list is the day's items followed by the same items again: with four, item 0 is
  // compared with 2 and item 1 with 3.
  ASSERT_EQ(items.size() % 2, 0u);
  std::size_t half = items.size() / 2;
  for (std::size_t i = 0; i < half; ++i) {
    EXPECT_EQ(items[i].Type(), items[i + half].Type()) << "item " << i;
    EXPECT_EQ(items[i].Quantity(), items[i + half].Quantity()) << "item " << i;
  }
  SCOPED_TRACE(::testing::Message() << "trophy up " << seen.trophyUpAt << ", caption " << seen.captionUpAt << " rising "
                                    << seen.captionRise << ", burst in " << seen.burstInAt << ", stars " << seen.starsAt
                                    << ", trophy back " << seen.trophyBackAt << ", lid " << seen.lidAt
                                    << ", burst nearest " << nearest);
  ASSERT_GE(seen.lidAt, 0) << "the lid never opened";
  if (c.scene) {
    EXPECT_NEAR(seen.highestRise, 5, 0.05);
    EXPECT_GT(seen.widestTilt, 1) << "the trophy did not shake";
    EXPECT_GE(seen.captionUpAt, seen.trophyUpAt - 0.05);
    EXPECT_NEAR(seen.captionRise, 1.25, 0.1);
    EXPECT_GE(seen.burstInAt, seen.captionUpAt);
    EXPECT_GE(seen.starsAt, seen.burstInAt - 0.05) << "the sparkle comes as the burst reaches the box";
    EXPECT_GT(seen.trophyBackAt, seen.starsAt) << "the trophy goes back once the burst is in";
    // Up after half a second, it starts back 3.5 s after it rose and is home at 4 s.
    EXPECT_NEAR(seen.trophyBackAt - seen.trophyUpAt, 3.5, 0.15) << "the trophy's time above the box";
    EXPECT_GE(seen.lidAt, seen.trophyBackAt) << "the lid opens after the scene";
  } else {
    // The highest rise starts at 0, so this also holds for the case whose button was removed and
    // never measured.
    EXPECT_LT(seen.highestRise, 0.01) << "the trophy stays in its place";
    EXPECT_LT(seen.captionUpAt, 0);
    EXPECT_LT(seen.starsAt, 0);
  }
  // The hook writes to locals of this body, so it has to be off before they go.
  game->afterFrame = nullptr;
  Tap("inventory/window_base/root/collect_button");
  EXPECT_TRUE(game->WaitFor([&] { return Overlay() == nullptr; }, 15)) << "the overlay stays";
}

// The case name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Trophies, DailyBox,
                         ::testing::Values(Case{"picnic", "picnic", true, true},
                                           Case{"picnic_without_its_button", "picnic", false, false},
                                           Case{"christmas", "christmas", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ambrel
