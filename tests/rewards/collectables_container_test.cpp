/*
 * Sets up a panel with a place for coins and one for small tokens, then sends things to it. Flying
 * coins and tokens raise their count on landing and keep IsReady false until the last is in, while
 * a rising coin counts at once or merely informs. Checks read the stored quantity, and the text
 * where its roll matters.
 */
#include "rewards/collectables_container.h"

#include "app/asset_references.h"
#include "engine/log.h"
#include "rewards_fixture.h"

namespace ambrel::test {
namespace {

class CollectablesTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    Object& o = CreateObject("collectables");
    CreateObject("panel", &o);
    Object& entry = CreateObject("collectable_prefab", &o);
    entry.SetActive(false);
    CreateObject("icon", &entry).Add<ABSpriteReference>();
    Number("quantity", &entry);
    panel = &o.Add<CollectablesContainer>();
    Object& up = Picture("flying_coin");
    // Picture leaves its object inactive, so the child is switched on again; otherwise a shown
    // clone of the prefab would still hide its coin.
    Picture("coin", &up).SetActive(true);
    CreateObject("value", &up).Add<TextRenderer>();
    panel->flyingCoinPrefab = up;
    Object& plain = Picture("flying_coin_no_value");
    Picture("coin", &plain).SetActive(true);
    plain.At("coin").Add<ABSpriteReference>();
    panel->flyingCoinNoValuePrefab = plain;
    const Collectable kinds[] = {{ECollectable::Coins, "", ""}, {ECollectable::SmallTokens, "autumn", "token"}};
    panel->SetupContainer(kinds);
    game.Step();
  }
  CollectablesContainer* panel = nullptr;
};

TEST_F(CollectablesTest, EachKindGetsItsPlaceAndAnUnknownKindCountsNothing) {
  EXPECT_NEAR(panel->Icon(ECollectable::SmallTokens)->Parent()->transform().LocalPosition().x, -2.15f, 1e-5);
  EXPECT_EQ(panel->Icon(ECollectable::SmallTokens)->Need<ABSpriteReference>().sprite, "token");
  game.Wait(0.6f);
  EXPECT_NEAR(panel->object().At("panel").transform().LocalPosition().x, -0.8f, 1e-5);
  Log::Clear();
  // No place was set up for this kind, so the answer is zero with a log line, not a failure.
  EXPECT_EQ(panel->GetQuantity(ECollectable::None), 0);
  ASSERT_FALSE(Log::Captured().empty());
  EXPECT_EQ(Log::Captured().back().text.find("Container was setup poorly!") != std::string::npos, true);
}

TEST_F(CollectablesTest, FlyingCoinsCountAsTheyLandAndHoldTheLevelEndUntilTheLast) {
  panel->GenerateFlyingCoins(glm::vec3(2, -3, 0), 100);
  // Its 40 must not be counted either: the total below ends at 100, not 140.
  panel->GenerateFlyingCoinUp(glm::vec3(0), 40, true);  // a rising label is never in flight
  EXPECT_FALSE(panel->IsReady());
  game.Wait(0.8f);
  // The 100 arrives in parts: 20 are in after 0.8 s, and at 1.1 s something is still flying.
  EXPECT_EQ(panel->GetQuantity(ECollectable::Coins), 20);
  game.Wait(0.3f);
  EXPECT_FALSE(panel->IsReady());
  game.Wait(0.1f);
  EXPECT_TRUE(panel->IsReady());
  EXPECT_EQ(panel->GetQuantity(ECollectable::Coins), 100);
}

TEST_F(CollectablesTest, ARisingCoinAddsAtOnceUnlessItOnlyInforms) {
  panel->GenerateFlyingCoinUp(glm::vec3(0), 12, false);
  EXPECT_EQ(panel->GetQuantity(ECollectable::Coins), 12);
  panel->GenerateFlyingCoinUp(glm::vec3(0), 30, true);
  EXPECT_EQ(panel->GetQuantity(ECollectable::Coins), 12);
  // The quantity is right at once, but the text rolls towards it and needs this time to read 12.
  game.Wait(0.3f);
  EXPECT_EQ(TextOf(panel->Icon(ECollectable::Coins)->Parent()->At("quantity")), "12");
}

TEST_F(CollectablesTest, ATokenLandsInItsOwnCount) {
  Object& token = CreateObject("token");
  token.transform().SetLocalEulerAngles({0, 0, 40});
  panel->GrabSmallToken(token);
  EXPECT_FALSE(panel->IsReady());
  game.Wait(0.8f);
  EXPECT_TRUE(panel->IsReady());
  EXPECT_EQ(panel->GetQuantity(ECollectable::SmallTokens), 1);
  EXPECT_EQ(panel->GetQuantity(ECollectable::Coins), 0);
}

}  // namespace
}  // namespace ambrel::test
