// Seeded random play: taps, draws, undos, jokers, shuffles and restores with random pauses, over two
// layouts written here and a shipped one for every obstacle, power-up and challenge kind. Whenever the
// table comes to rest it must be sound, and every game ends in a win or the finish offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include <fmt/format.h>

#include "engine/engine.h"
#include "state/game_data.h"
#include "state/state_services.h"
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
    l.cards[27] = WithObstacle(l.cards[27], O::Terminator, 1);
    l.cards[25] = WithObstacle(l.cards[25], O::Spawner, 2);
    l.spawningPoints = {Slot(-7.5f, -2.2f), Slot(7.5f, -2.2f)};
  }
  return l;
}

// The shipped layouts to play: the first and the last of the story, the first story level with each
// kind of obstacle or power-up, and the first challenge of a location.
std::map<std::string, LayoutData> ShippedSample() {
  auto root = std::filesystem::temp_directory_path() / ("ambrel_random_play_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  ManualClock clock{TestGame::kStartTime};
  auto zone = MakeFixedTimeZone(0);
  auto random = MakeRandom(1);
  StateOptions o;
  o.clock = &clock;
  o.zone = zone.get();
  o.random = random.get();
  o.dataFolder = root.string();
  o.contentFolder = AMBREL_SOURCE_DIR "/content";
  o.deviceInfo = "linux#Linux#0";
  std::map<std::string, LayoutData> sample;
  {
    StateServices services(o);
    GameData::LoadLayoutsResources();
    auto* story = GameData::FindPlaylistDataByName("normal");
    std::vector<std::pair<std::string, bool (*)(const LayoutData&)>> kinds = {
        {"first_level", [](const LayoutData&) { return true; }},
        {"single_locks", [](const LayoutData& l) { return l.HasSingleLocks(); }},
        {"multi_locks", [](const LayoutData& l) { return l.HasMultiLocks(); }},
        {"supply", [](const LayoutData& l) { return l.HasSupplyCardsPowerup(); }},
        {"freeze", [](const LayoutData& l) { return l.HasFreezeLockHazard(); }},
        {"cycling", [](const LayoutData& l) { return l.HasCyclingCards(); }},
        {"spreading", [](const LayoutData& l) { return l.HasSpreadingLock(); }},
        {"reverse",
         [](const LayoutData& l) {
           auto kinds = l.ObstaclesAtLevel();
           return std::find(kinds.begin(), kinds.end(), O::CyclingReverse) != kinds.end();
         }},
    };
    for (auto& [kind, has] : kinds)
      for (const LayoutData* l : story ? story->layoutsData : std::vector<const LayoutData*>{})
        if (has(*l)) {
          sample.emplace(kind, *l);
          break;
        }
    if (story && !story->layoutsData.empty()) sample.emplace("last_level", *story->layoutsData.back());
    if (auto* paris = GameData::FindPlaylistDataByName("paris"); paris && !paris->layoutsData.empty())
      sample.emplace("challenge", *paris->layoutsData.front());
  }
  std::filesystem::remove_all(root);
  return sample;
}

class RandomPlayTest : public TableTest, public ::testing::WithParamInterface<std::tuple<std::string, int>> {
 protected:
  static void SetUpTestSuite() {
    shipped = ShippedSample();
    shipped.emplace("peaks", TriPeaks(false));
    shipped.emplace("peaks_obstacles", TriPeaks(true));
  }
  static void TearDownTestSuite() { shipped.clear(); }
  static inline std::map<std::string, LayoutData> shipped;

  bool Quiet() {
    if (level->judge.pendingEffects > 0 || !level->obstacles.readyForNextSpawn || level->obstacles.pendingActions > 0)
      return false;
    if (Engine::Current().tweens().IsTweening(level->object())) return false;  // the level's delayed calls
    if (level->start.IsCardsIntroValid()) return false;
    for (Card* c : level->base.allCards)
      if (c->IsTweening() || !c->IsReadyForInput()) return false;
    return level->State() == St::Ready || level->table.IsEnding();
  }
  void Rest(const std::string& when) {
    ASSERT_TRUE(game.Until([&] { return Quiet(); }, 20)) << "no rest " << when;  // 12
  }

  // What a move and its undo must leave as it was (9): the piles in order with covers and ranks, the
  // streak, the meter and the challenge's step.
  struct Snapshot {
    std::vector<std::tuple<const Card*, int, int, CardBase::ERank>> cards;
    int streak = 0, meter = 0, step = 0;
    bool operator==(const Snapshot&) const = default;
  };
  static std::string Describe(const Snapshot& s) {
    std::string out = fmt::format("streak {} meter {} step {}\n", s.streak, s.meter, s.step);
    for (auto& [c, pile, covers, rank] : s.cards)
      out += fmt::format("{}: {} covered {} rank {}\n", pile, c->DebugInfo(false), covers, static_cast<int>(rank));
    return out;
  }
  Snapshot Take() const {
    Snapshot s;
    int pile = 0;
    for (const CardHolder* holder : {&level->base.tableCards, &level->table.deck, &level->table.waste}) {
      for (const Card* c : holder->Cards()) s.cards.emplace_back(c, pile, c->Covered(), c->Rank());
      ++pile;
    }
    s.streak = level->table.streakLength;
    s.meter = level->bonusMeter.Counter();
    s.step = level->challenge ? level->challenge->currentStep : 0;
    return s;
  }
  // The obstacles of the table, which a plain move leaves alone but for cycling ranks.
  std::vector<std::tuple<const Card*, O, int>> Obstacles() const {
    std::vector<std::tuple<const Card*, O, int>> out;
    for (const Card* c : level->base.tableCards.Cards())
      if (c->HasObstacle() || c->HasPowerup()) out.emplace_back(c, c->ObstacleType(), c->obstacleCounter);
    return out;
  }

  void CheckInvariants(const std::string& when) {
    SCOPED_TRACE(when);
    auto& base = level->base;
    auto& table = level->table;
    auto known = [&](const Card* c) {
      return std::find(base.allCards.begin(), base.allCards.end(), c) != base.allCards.end();
    };
    // 1, 5: each card lies in the one pile that its state names, and no card in play is lost from its pile.
    std::vector<Card*> seen;
    for (auto [holder, state] : {std::pair{&base.tableCards, CS::Table}, std::pair{&table.deck, CS::Deck},
                                 std::pair{&table.waste, CS::Holder}})
      for (Card* c : holder->Cards()) {
        ASSERT_TRUE(known(c));
        ASSERT_TRUE(std::find(seen.begin(), seen.end(), c) == seen.end()) << "a card in two piles";
        seen.push_back(c);
        EXPECT_EQ(c->State(), state) << c->DebugInfo(true);
      }
    for (Card* c : base.allCards)
      if (c->State() == CS::Table || c->State() == CS::Deck || c->State() == CS::Holder)
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), c) != seen.end()) << "off its pile: " << c->DebugInfo(true);
    // 2, 3, 4: covers, faces, resting places and what a table card may be.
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
      EXPECT_TRUE(IsLayoutPlace(c.RestPosition())) << c.DebugInfo(true);
      if (i > 0) EXPECT_LE(cards[i - 1]->SortingOrder(), c.SortingOrder());
      EXPECT_TRUE(c.Rank() != CardBase::ERank::None || c.HasPowerup() || c.IsStandaloneObstacle());
    }
    if (!cards.empty()) EXPECT_TRUE(std::any_of(cards.begin(), cards.end(), [](Card* c) { return !c->IsCovered(); }));
    for (Card* c : table.deck.Cards()) {
      EXPECT_TRUE(c->Rank() == CardBase::ERank::Joker || c->isMagnetCard || c->isSnowmanCard || !c->IsFrontVisible());
      EXPECT_FALSE(c->HasObstacle() || c->HasPowerup());
    }
    for (Card* c : table.waste.Cards()) EXPECT_FALSE(c->IsCovered() || c->HasObstacle() || c->HasPowerup());
    // 8: the undo buffer follows the waste pile from its top.
    auto& undo = level->undo.Buffer();
    EXPECT_LE(static_cast<int>(undo.size()), UndoHistory::kMaxSteps);
    for (std::size_t k = 0; k < undo.size(); ++k) {
      std::size_t fromTop = undo.size() - 1 - k;
      ASSERT_LT(fromTop, table.waste.Cards().size());
      EXPECT_TRUE(known(undo[k].cardData.card.Get()));
      EXPECT_EQ(undo[k].cardData.card.Get(), table.waste.Cards()[table.waste.Cards().size() - 1 - fromTop]);
    }
    // 6: a shuffle sets the streak back and leaves the meter till the next draw.
    bool drawnSinceShuffle = !shuffled || (!table.waste.Empty() && table.waste.Cards().front() != hudJokerAfterShuffle);
    if (level->bonusMeter.shown && drawnSinceShuffle)
      EXPECT_EQ(level->bonusMeter.Counter(), table.streakLength % level->bonusMeter.StreakSize());
    EXPECT_GE(table.longestStreak, table.streakLength);
    // 7: the coins, none of which ever falls; a bonus card pays a fixed reward when it lands.
    auto& summary = level->summary;
    EXPECT_EQ(table.consolationPrize, summary.streakCoins + summary.superStreakCoins);
    EXPECT_EQ(host.coins, summary.streakCoins);
    int bonusPaid = host.flownCoins - summary.cardCoins;
    EXPECT_GE(bonusPaid, 0);
    if (table.streakReward > 0) EXPECT_EQ(bonusPaid % table.streakReward, 0);
    EXPECT_LE(bonusPaid, summary.superStreakCoins);
    Coins now{summary.streakCoins, summary.cardCoins, summary.superStreakCoins, host.flownCoins};
    EXPECT_TRUE(now.AtLeast(coins)) << "coins fell";
    coins = now;
    // 10: once a plain match was made, no lock is left without a key of its kind.
    if (plainMatchMade) {
      auto count = [&](O kind) {
        return std::count_if(cards.begin(), cards.end(), [kind](Card* c) { return c->ObstacleType() == kind; });
      };
      for (auto [lock, key] : {std::pair{O::SingleLocks, O::SingleKey}, std::pair{O::MultiLocks, O::MultiKey},
                               std::pair{O::SpreadingLock, O::SpreadingKey}})
        if (count(lock) > 0) EXPECT_GT(count(key), 0) << "a lock without its key";
    }
    if (level->ChallengeActive()) EXPECT_LT(level->challenge->currentStep, level->challenge->StepCount());
    // 11: an empty table is won once; otherwise play is free and the finish offer follows the verdict.
    if (cards.empty()) {
      EXPECT_TRUE(table.IsEnding());
      EXPECT_EQ(level->judge.finalBonusesStarted, 1);
      EXPECT_EQ(host.finalBonuses, 1);
      return;
    }
    EXPECT_EQ(level->State(), St::Ready);
    for (auto* holder : {&base.tableCards, &table.deck})
      for (Card* c : holder->Cards())
        EXPECT_TRUE(c->object().ActiveSelf() && c->IsReadyForInput()) << c->DebugInfo(true);
    if (table.deck.Empty()) {
      auto verdict = level->judge.CheckLevelResult();
      if (verdict == ELevelResult::Blocked) EXPECT_TRUE(level->judge.isNoMoreMovesButton);
      if (verdict == ELevelResult::Open) EXPECT_FALSE(level->judge.isNoMoreMovesButton);
    }
  }

  bool IsLayoutPlace(glm::vec3 p) const {
    auto near = [p](const LayoutCard& s) {
      return std::abs(p.x - static_cast<float>(s.x) / 100) < 1e-3f &&
             std::abs(p.y - static_cast<float>(s.y) / 100) < 1e-3f;
    };
    return std::any_of(layout.cards.begin(), layout.cards.end(), near) ||
           std::any_of(layout.spawningPoints.begin(), layout.spawningPoints.end(), near);
  }

  bool IsPlain(const Card& c) const {
    return !c.HasObstacle() && !c.HasPowerup() && !c.isMagnetCard && !c.isSnowmanCard;
  }

  // A plain match or draw, then its undo, when it is one that undo takes back whole.
  void MoveAndUndo(Card& card) {
    Snapshot before = Take();
    auto obstacles = Obstacles();
    int tableCount = level->base.tableCards.Count(), deckCount = level->table.deck.Count();
    bool wasDraw = &card == level->table.DeckTopCard();
    level->CardClicked(card);
    if (!wasDraw) plainMatchMade = true;
    Rest("after the move to take back");
    if (HasFatalFailure()) return;
    bool filled = level->bonusMeter.shown && level->table.streakLength > 0 &&
                  level->table.streakLength % level->bonusMeter.StreakSize() == 0;
    bool completed = level->challenge && level->challenge->IsCompleted();
    bool acted = Obstacles().size() != obstacles.size() || level->base.tableCards.Count() != tableCount - !wasDraw ||
                 level->table.deck.Count() != deckCount - wasDraw;
    for (std::size_t i = 0; !acted && i < obstacles.size(); ++i) {
      auto [c, kind, counter] = obstacles[i];
      acted = std::get<1>(Obstacles()[i]) != kind ||
              (kind != O::CyclingLock && kind != O::CyclingReverse && std::get<2>(Obstacles()[i]) != counter);
    }
    if (filled || completed || acted || level->table.IsEnding() || !level->undo.IsUndoAvailable()) return;
    game.Wait(0.5f);
    ASSERT_TRUE(level->undo.UseUndo());
    Rest("after the undo");
    if (HasFatalFailure()) return;
    Snapshot after = Take();
    EXPECT_TRUE(after == before) << "the undo gave back another table; before:\n"
                                 << Describe(before) << "after:\n"
                                 << Describe(after);
  }

  struct Coins {
    int streak = 0, card = 0, superStreak = 0, flown = 0;
    bool AtLeast(const Coins& o) const {
      return streak >= o.streak && card >= o.card && superStreak >= o.superStreak && flown >= o.flown;
    }
  } coins;
  bool plainMatchMade = false;
  // The meter stays as it was from a shuffle till the next draw, onto an empty waste pile or a joker.
  bool shuffled = false;
  const Card* hudJokerAfterShuffle = nullptr;
};

TEST_P(RandomPlayTest, KeepsTheTableSoundAndEndsInAWinOrTheFinishOffer) {
  auto [kind, seed] = GetParam();
  auto found = shipped.find(kind);
  if (found == shipped.end()) GTEST_SKIP() << "the game ships no layout of this kind";
  host.rng = MakeRandom(static_cast<uint64_t>(seed));
  layout = found->second;
  Play();
  auto dice = MakeRandom(static_cast<uint64_t>(seed) * 31 + 1);
  int restores = 2, shuffles = 2;
  auto openCards = [&] {
    std::vector<Card*> open;
    for (Card* c : level->base.tableCards.Cards())
      if (c->IsOpenMatchFor(level->table.WasteTopCard()) || (!c->IsCovered() && c->IsStandaloneObstacle()))
        open.push_back(c);
    return open;
  };
  for (int move = 0; move < 400; ++move) {
    int roll = dice->Range(0, 99);
    auto& cards = level->base.tableCards.Cards();
    if (level->table.IsEnding()) break;
    if (cards.empty()) {  // a shuffle deals again
      game.Wait(0.5f);
      continue;
    }
    if (roll < 55) {
      // Mostly a card that plays, as a player would, sometimes any card.
      auto open = openCards();
      auto& from = open.empty() || dice->Range(0, 4) == 0 ? cards : open;
      Card& card = *from[static_cast<std::size_t>(dice->Range(0, static_cast<int>(from.size()) - 1))];
      if (card.IsOpenMatchFor(level->table.WasteTopCard()) && IsPlain(card)) plainMatchMade = true;
      level->CardClicked(card);
    } else if (roll < 75 && !level->table.deck.Empty()) {
      level->CardClicked(*level->table.DeckTopCard());
    } else if (roll < 83 && level->State() == St::Ready) {  // as the undo button asks
      level->undo.UseUndo();
    } else if (roll < 86 && level->State() == St::Ready) {
      bool onEmpty = level->table.waste.Empty();
      level->moves.FlyJokerToHolder();
      if (onEmpty) hudJokerAfterShuffle = Waste();
    } else if (roll < 88 && shuffles > 0 && level->State() == St::Ready && level->shuffler.Shuffle(true)) {
      --shuffles;
      shuffled = true;
      hudJokerAfterShuffle = nullptr;
      plainMatchMade = false;  // a key the shuffle found no card for leaves its lock till the next match
    } else if (roll < 94) {
      Rest("before a move to take back");
      if (HasFatalFailure()) return;
      auto open = openCards();
      Card* plain = nullptr;
      for (Card* c : open)
        if (IsPlain(*c)) plain = c;
      Card* top = level->table.DeckTopCard();
      if (!plain && top && IsPlain(*top)) plain = top;
      CheckInvariants("before a move to take back");
      if (HasFailure()) return;
      if (plain && level->State() == St::Ready) MoveAndUndo(*plain);
      if (HasFatalFailure() || HasFailure()) return;
    } else if (level->table.deck.Empty() && restores > 0 && level->State() == St::Ready &&
               level->restorer.RestoreDeck()) {
      --restores;
    }
    game.Wait(static_cast<float>(dice->Range(0, 3)) * 0.2f);
    if (dice->Range(0, 3) == 0) {
      Rest("after move " + std::to_string(move));
      if (HasFatalFailure()) return;
      CheckInvariants("after move " + std::to_string(move));
      if (HasFailure()) return;
      if (level->table.deck.Empty() && level->judge.isNoMoreMovesButton && restores == 0) break;
    }
  }
  // Plays on to the end: every open match, else a draw.
  for (int move = 0; move < 300 && !level->table.IsEnding(); ++move) {
    Rest("in the play to the end");
    if (HasFatalFailure()) return;
    auto open = openCards();
    if (open.empty() && level->table.deck.Empty()) break;
    level->CardClicked(open.empty() ? *level->table.DeckTopCard() : *open.back());
    game.Wait(0.5f);
  }
  Rest("at the end");
  if (HasFatalFailure()) return;
  CheckInvariants("at the end");
  bool won = level->base.tableCards.Cards().empty();
  bool offered = level->table.deck.Empty() && level->judge.isNoMoreMovesButton;
  EXPECT_TRUE(won || offered);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RandomPlayTest,
                         ::testing::Combine(::testing::Values("peaks", "peaks_obstacles", "first_level", "single_locks",
                                                              "multi_locks", "supply", "freeze", "cycling", "spreading",
                                                              "reverse", "last_level", "challenge"),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace ambrel::test
