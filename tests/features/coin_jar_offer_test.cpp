#include <gtest/gtest.h>

#include "features/coin_jar.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/state_fixture.h"

namespace ambrel {
namespace {

// The jar's offer after each claim: due after a growing number of claims, never over another offer.
class CoinJarOffer : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start();
  }
  static GlobalState& Global() { return Player::State().Global(); }
  // One claim, as the hourly coins count it; whether the jar's offer started with it.
  static bool Claim() {
    Global().SetHourlyCoinsTakenCount(Global().HourlyCoinsTakenCount() + 1);
    bool before = Global().ActiveMainOfferName() == CoinJar::kOffer;
    CoinJar::TryActivatingCoinJarOffer();
    bool started = !before && Global().ActiveMainOfferName() == CoinJar::kOffer;
    if (started) Global().FinishOffer(CoinJar::kOffer);
    return started;
  }
};

TEST_F(CoinJarOffer, ComesAtClaimsTwentyFortyTwoAndAfterABlockedTurnOnTheNextClaim) {
  std::vector<int> offered;
  for (int claim = 1; claim <= 70; ++claim) {
    // Another offer runs over the forty-second claim.
    if (claim == 42) Global().ActivateMainOffer("special_bundle_1", 3600);
    if (claim == 43) Global().FinishOffer("special_bundle_1");
    if (Claim()) offered.push_back(claim);
  }
  EXPECT_EQ(offered, (std::vector<int>{20, 43, 67}));
  EXPECT_EQ(Global().CoinJarOfferedAt(), 67);
}

TEST_F(CoinJarOffer, AnOwnedJarIsNeverOfferedAgain) {
  Global().SetCoinJarType(1);
  for (int claim = 1; claim <= 25; ++claim) EXPECT_FALSE(Claim()) << claim;
  EXPECT_EQ(Global().CoinJarOfferedAt(), 0);
}

}  // namespace
}  // namespace ambrel
