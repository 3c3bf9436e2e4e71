#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "table/table_fixture.h"

namespace ambrel::test {
namespace {

using O = CardBase::EObstacle;
using St = ELevelState;
using CS = CardBase::EState;

// Three peaks of ten cards over a row of ten, as the story's first levels are laid out.
LayoutData TriPeaks(bool obstacles) {
  LayoutData l;
  l.name = obstacles ? "peaks_obstacles" : "peaks";
  l.cardsInDeck = 16;
  for (int peak = 0; peak < 3; ++peak) {
    float cx = -5.5f + 5.5f * static_cast<float>(peak);
    l.cards.push_back(Slot(cx, 2.4f));
    for (float dx : {-0.7f, 0.7f}) l.cards.push_back(Slot(cx + dx, 1.4f));
    for (float dx : {-1.4f, 0.f, 1.4f}) l.cards.push_back(Slot(cx + dx, 0.4f));
  }
  for (int i = 0; i < 10; ++i) l.cards.push_back(Slot(-7.5f + 1.6f * static_cast<float>(i), -0.8f));
  if (obstacles) {
    l.cards[3] = WithObstacle(l.cards[3], O::FreezeLock, 2);
    l.cards[9] = WithObstacle(l.cards[9], O::CyclingLock);
    l.cards[10] = WithObstacle(l.cards[10], O::CyclingReverse);
    l.cards[14] = WithObstacle(l.cards[14], O::SingleLocks);
    l.cards[0] = WithObstacle(l.cards[0], O::SingleKey);
    l.cards[15] = WithObstacle(l.cards[15], O::MultiLocks);
    l.cards[20] = WithObstacle(l.cards[20], O::MultiKey);
    l.cards[16] = WithObstacle(l.cards[16], O::SpreadingLock, 1);
    l.cards[12] = WithObstacle(l.cards[12], O::SpreadingKey);
    l.cards[6].powerupType = CardBase::EPowerup::Deck;
    l.cards[6].powerupCount = 2;
    l.cards[22] = WithObstacle(l.cards[22], O::Rotten, 3);
  }
  return l;
}

class RandomPlayTest : public TableTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
 protected:
  bool Quiet() {
    if (level->judge.pendingEffects > 0) return false;
    for (Card* c : level->base.allCards)
      if (c->IsTweening() || !c->IsReadyForInput()) return false;
    return level->State() == St::Ready || level->table.IsEnding();
  }

  void CheckInvariants(const std::string& when) {
    SCOPED_TRACE(when);
    auto& base = level->base;
    auto& table = level->table;
    std::vector<Card*> seen;
    auto pile = [&](const CardHolder& holder, CS state) {
      for (Card* c : holder.Cards()) {
        ASSERT_TRUE(std::find(base.allCards.begin(), base.allCards.end(), c) != base.allCards.end());
        ASSERT_TRUE(std::find(seen.begin(), seen.end(), c) == seen.end()) << "a card in two piles";
        seen.push_back(c);
        EXPECT_EQ(c->State(), state);
      }
    };
    pile(base.tableCards, CS::Table);
    pile(table.deck, CS::Deck);
    pile(table.waste, CS::Holder);
    auto& cards = base.tableCards.Cards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
      int over = 0;
      for (std::size_t j = i + 1; j < cards.size(); ++j) over += Card::ShapesOverlap(*cards[i], *cards[j]);
      Card& c = *cards[i];
      EXPECT_EQ(c.Covered(), over) << c.DebugInfo(true);
      // A spreading lock that reached a face-up card leaves it face up.
      if (c.ObstacleType() != O::SpreadingLock)
        EXPECT_EQ(c.IsFrontVisible(), !c.IsCovered() && !c.IsStandaloneObstacle()) << c.DebugInfo(true);
      else if (c.IsCovered())
        EXPECT_FALSE(c.IsFrontVisible()) << c.DebugInfo(true);
      auto p = c.object().transform().WorldPosition();
      EXPECT_NEAR(p.x, c.RestPosition().x, 1e-3f) << c.DebugInfo(true);
      EXPECT_NEAR(p.y, c.RestPosition().y, 1e-3f) << c.DebugInfo(true);
      if (i > 0) EXPECT_LE(cards[i - 1]->SortingOrder(), c.SortingOrder());
      EXPECT_TRUE(c.Rank() != CardBase::ERank::None || c.HasPowerup() || c.IsStandaloneObstacle());
    }
    if (!cards.empty()) {
      bool open = std::any_of(cards.begin(), cards.end(), [](Card* c) { return !c->IsCovered(); });
      EXPECT_TRUE(open);
    }
    for (Card* c : table.deck.Cards()) {
      EXPECT_TRUE(c->Rank() == CardBase::ERank::Joker || !c->IsFrontVisible());
      EXPECT_FALSE(c->HasObstacle() || c->HasPowerup());
    }
    for (Card* c : table.waste.Cards()) EXPECT_FALSE(c->IsCovered());
    auto& undo = level->undo.Buffer();
    EXPECT_LE(static_cast<int>(undo.size()), UndoHistory::kMaxSteps);
    for (std::size_t k = 0; k < undo.size(); ++k) {
      std::size_t fromTop = undo.size() - 1 - k;
      ASSERT_LT(fromTop, table.waste.Cards().size());
      EXPECT_EQ(undo[k].cardData.card.Get(), table.waste.Cards()[table.waste.Cards().size() - 1 - fromTop]);
    }
    // A shuffle sets the streak back and leaves the meter till the next draw.
    if (level->bonusMeter.shown && !table.waste.Empty())
      EXPECT_EQ(level->bonusMeter.Counter(), table.streakLength % level->bonusMeter.StreakSize());
    EXPECT_GE(table.longestStreak, table.streakLength);
    EXPECT_EQ(table.consolationPrize, level->summary.streakCoins + level->summary.superStreakCoins);
    if (cards.empty()) {
      EXPECT_TRUE(table.IsEnding());
      EXPECT_EQ(level->judge.finalBonusesStarted, 1);
    } else {
      EXPECT_EQ(level->State(), St::Ready);
      if (table.deck.Empty()) {
        bool blocked = level->judge.CheckLevelResult() == ELevelResult::Blocked;
        EXPECT_EQ(level->judge.isNoMoreMovesButton, blocked);
      }
    }
  }
};

TEST_P(RandomPlayTest, KeepsTheTableSoundAndEndsInAWinOrTheFinishOffer) {
  auto [obstacles, seed] = GetParam();
  host.rng = MakeRandom(static_cast<uint64_t>(seed));
  layout = TriPeaks(obstacles);
  Play();
  auto dice = MakeRandom(static_cast<uint64_t>(seed) * 31 + 1);
  int restores = 2, shuffles = 2;
  for (int move = 0; move < 600; ++move) {
    int roll = dice->Range(0, 99);
    auto& cards = level->base.tableCards.Cards();
    if (cards.empty()) break;
    if (roll < 60) {
      // Mostly a card that plays, as a player would, sometimes any card.
      std::vector<Card*> open;
      for (Card* c : cards)
        if (c->IsOpenMatchFor(level->table.WasteTopCard()) || (!c->IsCovered() && c->IsStandaloneObstacle()))
          open.push_back(c);
      auto& from = open.empty() || dice->Range(0, 4) == 0 ? cards : open;
      level->CardClicked(*from[static_cast<std::size_t>(dice->Range(0, static_cast<int>(from.size()) - 1))]);
    } else if (roll < 80 && !level->table.deck.Empty()) {
      level->CardClicked(*level->table.DeckTopCard());
    } else if (roll < 88 && level->State() == St::Ready) {  // as the undo button asks
      level->undo.UseUndo();
    } else if (roll < 91 && level->State() == St::Ready) {
      level->moves.FlyJokerToHolder();
    } else if (roll < 93 && shuffles > 0 && level->State() == St::Ready) {
      shuffles -= level->shuffler.Shuffle(true);
    } else if (level->table.deck.Empty() && restores > 0 && level->State() == St::Ready &&
               level->restorer.RestoreDeck()) {
      --restores;
    }
    game.Wait(static_cast<float>(dice->Range(0, 3)) * 0.2f);
    if (dice->Range(0, 3) == 0) {
      ASSERT_TRUE(game.Until([&] { return Quiet(); }, 20)) << "no rest after move " << move;
      CheckInvariants("after move " + std::to_string(move));
      if (HasFailure()) return;
      if (level->table.deck.Empty() && level->judge.isNoMoreMovesButton && restores == 0) break;
    }
  }
  // Plays on to the end: every open match, else a draw.
  for (int move = 0; move < 300 && !level->table.IsEnding(); ++move) {
    ASSERT_TRUE(game.Until([&] { return Quiet(); }, 20));
    Card* play = nullptr;
    for (Card* c : level->base.tableCards.Cards())
      if (c->IsOpenMatchFor(level->table.WasteTopCard()) || (!c->IsCovered() && c->IsStandaloneObstacle())) play = c;
    if (!play && level->table.deck.Empty()) break;
    level->CardClicked(play ? *play : *level->table.DeckTopCard());
    game.Wait(0.5f);
  }
  ASSERT_TRUE(game.Until([&] { return Quiet(); }, 20));
  CheckInvariants("at the end");
  bool won = level->base.tableCards.Cards().empty();
  bool offered = level->table.deck.Empty() && level->judge.isNoMoreMovesButton;
  EXPECT_TRUE(won || offered);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2, 3, 4, 5, 6)));

}  // namespace
}  // namespace ambrel::test
