/*
 * Runs the coin counter through its cycle: coins are made pending, the profile is credited, a pile
 * is staged, and its flight to the counter releases the pending amount so the number can roll up.
 * The pending amount is static and shared by the counters and the shop balance, and the profile's
 * coins are shared too, so what one widget does shows in another. Time is stepped by hand, and the
 * waits are chosen around the animation lengths.
 */
#include "rewards/coin_counter.h"

#include "rewards/coin_balance.h"

#include "engine/log.h"
#include "rewards_fixture.h"

namespace ambrel::test {
namespace {

class CoinCounterTest : public RewardsTest {
 protected:
  // Builds the children under the names the counter looks for and hands it the prefab and target
  // before the first step, so that no frame runs on a half-built widget.
  CoinCounter& MakeCounter() {
    Object& o = CreateObject("coins_counter");
    Number("counter", &o);
    CreateObject("coin_value", &o).Add<TextRenderer>();
    CreateObject("icon", &o).Add<SpriteRenderer>();
    CreateObject("plus_btn", &o).Add<ButtonStandard>();
    auto& c = o.Add<CoinCounter>();
    c.coinPrefab = Picture("coin");
    c.targetPosition = o.At("icon");
    game.Step();
    return c;
  }
  int Shown(CoinCounter& c) { return static_cast<int>(c.Number().DisplayedValue()); }
  // A grant as every caller makes it: pending first, then credited, then shown.
  void Grant(int coins) {
    // Pending goes up before the credit so that the new coins are already held back when the total
    // changes. With 1000 coins and a grant of 250 the number stays at 1000.
    CoinCounter::AddPendingCoins(coins);
    Global().SetCoins(Global().Coins() + coins);
  }
  // The labels are clones at the root of the scene, not children of the counter. Doomed ones are
  // skipped because a destroyed object can still be listed.
  std::vector<Object*> Labels() {
    std::vector<Object*> found;
    for (int i = 0; i < game.scene().RootCount(); ++i)
      if (Object& r = game.scene().Root(i); r.Name() == "coin_value(Clone)" && !r.Doomed()) found.push_back(&r);
    return found;
  }
};

TEST_F(CoinCounterTest, APileHoldsAtMostFiftyCoinsThatAddUpToTheAmount) {
  struct Case {
    int amount, sprites, first, others;
  };
  // For 509, 49 sprites of 10 carry 490 and the first takes the other 19. For 2525, 49 sprites of
  // 50 carry 2450 and the first takes 75. Nine is less than one sprite, yet its label still
  // appears.
  for (Case k : {Case{9, 0, 0, 0}, {10, 1, 10, 0}, {509, 50, 19, 10}, {510, 50, 20, 10}, {2525, 50, 75, 50}}) {
    CoinCounter& c = MakeCounter();
    c.GenerateCoins(k.amount, glm::vec3(0), 1.5f, 1.5f, 0, true);
    ASSERT_EQ(c.StagedCoins(), k.sprites) << k.amount;
    int sum = 0;
    for (std::size_t i = 0; i < c.Stage().size(); ++i) {
      sum += c.Stage()[i].value;
      EXPECT_EQ(c.Stage()[i].value, i == 0 ? k.first : k.others) << k.amount;
    }
    if (k.sprites) EXPECT_EQ(sum, k.amount);
    ASSERT_FALSE(Labels().empty());
    EXPECT_EQ(TextOf(*Labels().back()), "+" + std::to_string(k.amount));
    Destroy(c.object());
    game.Step();
  }
}

TEST_F(CoinCounterTest, AGrantIsShownOnlyAsItsCoinsArrive) {
  Global().SetCoins(1000);
  CoinCounter& c = MakeCounter();
  EXPECT_EQ(Shown(c), 1000);
  Grant(250);
  game.Wait(0.5f);
  EXPECT_EQ(Shown(c), 1000);  // the credit alone does not move the number

  c.GenerateCoins(250, glm::vec3(0), 1.5f, 1.5f, 0, false);
  game.Wait(1.3f);  // the last pops in after up to 1 s and grows for 0.25 s
  for (const Coin& coin : c.Stage()) EXPECT_EQ(coin.go->transform().LocalScale(), glm::vec3(1));
  c.FlyToCounter();
  // The stage and the pending amount empty as soon as the flight starts; the number catches up
  // later, as the coins arrive.
  EXPECT_EQ(c.StagedCoins(), 0);
  EXPECT_EQ(CoinCounter::PendingCoins(), 0);
  game.Wait(1.0f);
  EXPECT_EQ(Shown(c), 1250);
  EXPECT_EQ(CoinCounter::CoinsToDisplay(), Global().Coins());

  // With nothing pending a spend rolls down at once.
  Global().SetCoins(1100);
  game.Wait(0.2f);
  EXPECT_EQ(Shown(c), 1100);
}

// The counter slides in while its coins fly: they land where it is, not where it was.
TEST_F(CoinCounterTest, FlyingCoinsFollowACounterThatMoves) {
  CoinCounter& c = MakeCounter();
  Grant(10);
  c.GenerateCoins(10, glm::vec3(0, -3, 0), 0, 0, 0, false);
  game.Wait(1.5f);
  // The coin leaves the stage when it takes off, so a reference is kept here; it turns empty once
  // the coin is destroyed.
  Ref<Object> coin = c.Stage().front().go;
  glm::vec3 start = coin->transform().WorldPosition();
  c.FlyToCounter();
  while (coin && coin->transform().WorldPosition() == start) game.Step();
  // The target is moved only after the coin has left its start, so a flight that fixed its end at
  // take-off would miss (6, 4).
  c.object().At("icon").transform().SetWorldPosition({6, 4, 0});
  glm::vec3 last{0};
  while (Object* o = coin.Get()) {
    if (o->Doomed()) break;
    last = o->transform().WorldPosition();
    game.Step();
  }
  EXPECT_NEAR(last.x, 6, 0.3f);
  EXPECT_NEAR(last.y, 4, 0.3f);
}

TEST_F(CoinCounterTest, ANumberBelowOneCoinSpriteStaysPendingAndAFlightWithNothingPendingMovesNothing) {
  Global().SetCoins(500);
  CoinCounter& c = MakeCounter();
  c.GenerateCoins(30, glm::vec3(0), 1.5f, 1.5f, 0, false);
  c.FlyToCounter();  // nothing pending
  // Thirty coins make three sprites, and they stay staged because there is no pending amount to
  // release.
  EXPECT_EQ(c.StagedCoins(), 3);
  EXPECT_EQ(CoinCounter::CoinsToDisplay(), 500);

  Grant(9);
  CoinCounter& other = MakeCounter();
  other.GenerateCoins(9, glm::vec3(0), 1.5f, 1.5f, 0, false);
  other.FlyToCounter();
  EXPECT_EQ(CoinCounter::PendingCoins(), 9);
  EXPECT_EQ(Shown(other), 500);
}

TEST_F(CoinCounterTest, AFlightCarryingMoreThanWasPendingEndsEqualAndIsClampedWhenTheCounterGoes) {
  Global().SetCoins(100);
  CoinCounter& c = MakeCounter();
  CoinCounter::AddPendingCoins(20);
  Global().SetCoins(150);  // 30 of them credited without being made pending
  c.GenerateCoins(50, glm::vec3(0), 1.5f, 1.5f, 0, false);
  c.FlyToCounter();
  // The flight takes its full 50 from the 20 pending, which leaves -30 until the counter is
  // destroyed.
  EXPECT_EQ(CoinCounter::PendingCoins(), -30);
  game.Wait(1.0f);
  EXPECT_EQ(Shown(c), 150);
  // Cleared here so that the matching line can come only from the counter's end.
  Log::Clear();
  Destroy(c.object());
  game.Step();
  EXPECT_EQ(CoinCounter::PendingCoins(), 0);
  bool matched = false;
  for (auto& line : Log::Captured())
    matched |= line.text.find("COINY się zgadzają! Global: 150 | Counter: 150") != std::string::npos;
  EXPECT_TRUE(matched);
}

TEST_F(CoinCounterTest, HidingTheLabelsTakesEveryLabelPresentASecondLater) {
  CoinCounter& c = MakeCounter();
  c.GenerateCoins(20, glm::vec3(0), 1.5f, 1.5f, 0, true);
  c.HideCoinValue();
  game.Wait(0.5f);
  // This label appears 0.5 s after the call to hide and is gone at 1.1 s with the first: labels
  // are gathered when the delay ends, not when it begins.
  c.GenerateCoins(30, glm::vec3(0), 1.5f, 1.5f, 0, true);
  EXPECT_EQ(Labels().size(), 2u);
  game.Wait(0.6f);
  EXPECT_TRUE(Labels().empty());
}

TEST_F(CoinCounterTest, ThePlusButtonKeepsOnlyTheLastAction) {
  CoinCounter& c = MakeCounter();
  int first = 0, second = 0;
  c.AddActionToPlusButton([&] { ++first; });
  c.AddActionToPlusButton([&] { ++second; });
  auto& button = c.object().At("plus_btn").Need<ButtonStandard>();
  button.onClick.Invoke(button);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// The shop's balance follows the profile, and counts a grant only once its coins have landed.
TEST_F(CoinCounterTest, TheBalanceShowsTheCoinsThatHaveLanded) {
  Global().SetCoins(700);
  Object& o = CreateObject("balance");
  auto& text = o.Add<TextRenderer>();
  o.Add<CoinBalance>();
  game.Step();
  EXPECT_EQ(text.text, "700");
  Grant(300);
  game.Step();
  EXPECT_EQ(text.text, "700");
  // Pending is cleared before the new total is set; with the 300 still held back, the text would
  // not reach 950.
  CoinCounter::ResetPendingCoins();
  Global().SetCoins(950);
  game.Step();
  EXPECT_EQ(text.text, "950");
}

}  // namespace
}  // namespace ambrel::test
