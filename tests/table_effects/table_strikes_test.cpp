// What a full meter sets off on the table: the summer storm's lightning and the fed falcon's swoop.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/counters.h"
#include "effects_fixture.h"
#include "engine/log.h"
#include "level_end/level_end.h"
#include "level_end/level_pets.h"
#include "rewards/collectables_container.h"
#include "table/level_summary.h"

namespace ambrel::test {
namespace {

using St = ELevelState;
using O = CardBase::EObstacle;

class TableStrikesTest : public EffectsTest {
 protected:
  TableStrikes& Strikes() { return effects->Strikes(); }
  void Strike(Routine routine) { level->StartRoutine(std::move(routine)); }
  bool InDeck(Card& c) {
    auto& d = level->table.deck.Cards();
    return std::find(d.begin(), d.end(), &c) != d.end();
  }
  bool OnTable(Card& c) {
    auto& t = level->base.tableCards.Cards();
    return std::find(t.begin(), t.end(), &c) != t.end();
  }
  // A fed falcon, with the figure that flies in to the card it strikes.
  LevelEnd& FedFalcon() {
    Object& end = CreateObject("level_end");
    LevelEnd& levelEnd = end.Add<LevelEnd>();
    levelEnd.events.petId = "falcon";
    levelEnd.events.isSelectedPetFed = true;
    Object& figure = CreateObject("falcon_go", &end);
    figure.Add<SpriteRenderer>();
    CreateObject("sprite", &figure).Add<ABSpriteReference>();
    CreateObject("trails", &figure).SetActive(false);
    LevelPets& pets = end.Add<LevelPets>();
    pets.levelEnd = levelEnd;
    pets.petsGOList.emplace_back(figure);
    return levelEnd;
  }
  // The small event's generator, its flying token and the level's panel that counts the tokens.
  void SmallEvent(LevelEnd& levelEnd) {
    levelEnd.events.isSmallEventEnabled = true;
    Object& generator = CreateObject("token_generator");
    generator.SetActive(false);
    CreateObject("icon", &generator).Add<ABSpriteReference>();
    Object& token = CreateObject("flying_item", &levelEnd.object());
    token.Add<SpriteRenderer>();
    token.Add<ABSpriteReference>();
    token.SetActive(false);
    Object& panelObject = CreateObject("collectables");
    CreateObject("panel", &panelObject);
    Object& entry = CreateObject("collectable_prefab", &panelObject);
    entry.SetActive(false);
    CreateObject("icon", &entry).Add<ABSpriteReference>();
    Object& quantity = CreateObject("quantity", &entry);
    quantity.Add<TextRenderer>();
    quantity.Add<RollingCounter>();
    panel = &panelObject.Add<CollectablesContainer>();
    const Collectable kinds[] = {{ECollectable::Coins, "", ""}, {ECollectable::SmallTokens, "small_event", "token"}};
    panel->SetupContainer(kinds);
    levelEnd.collectables = *panel;
  }
  CollectablesContainer* panel = nullptr;
  // Each table card is covered by exactly the later table cards that overlap it.
  void ExpectCoversMatchTheCardsAbove() {
    auto& cards = level->base.tableCards.Cards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
      int above = 0;
      for (std::size_t j = i + 1; j < cards.size(); ++j) above += Card::ShapesOverlap(*cards[i], *cards[j]);
      EXPECT_EQ(cards[i]->Covered(), above) << cards[i]->DebugInfo(true);
    }
  }
};

// A plain open card is knocked under the deck's top with its coins paid; covered, key and power-up cards
// are passed over.
TEST_F(TableStrikesTest, TheLightningKnocksAPlainOpenCardUnderTheDeckTopAndPaysItsCoins) {
  layout.cards = {Slot(0, 1, "2C"), WithObstacle(Slot(-4, 0, "5H"), O::SingleKey), Slot(0, 0, "9C")};
  layout.deckCards = {DeckCard("4C"), DeckCard("8D"), DeckCard("KH")};
  layout.cardsInDeck = 3;
  Play();
  Card& plain = TableCard(2);
  plain.ActivateCoins(60);
  Card* top = level->table.DeckTopCard();
  Strike(Strikes().LightningStrike());
  EXPECT_TRUE(plain.isTarget);
  game.Wait(1.6f);
  EXPECT_TRUE(InDeck(plain));
  EXPECT_EQ(level->table.DeckTopCard(), top);
  EXPECT_FALSE(plain.isTarget);
  EXPECT_EQ(level->summary.cardCoins, 60);
  EXPECT_EQ(host.flownCoins, 60);
  EXPECT_TRUE(OnTable(TableCard(0))) << "the covered card stays";
  EXPECT_FALSE(Strikes().isLightningStrikeActive);
}

TEST_F(TableStrikesTest, AHitOnALockOnlyTakesTheLockAndOnAMultiKeyAlsoTheCard) {
  for (O kind : {O::FreezeLock, O::MultiKey}) {
    layout = LayoutData();
    layout.cards = {WithObstacle(Slot(0, 0, "9C"), kind, 1)};
    if (kind == O::MultiKey) layout.cards.push_back(WithObstacle(Slot(-5, 0, "4D"), O::MultiLocks, 1));
    layout.deckCards = {DeckCard("4C"), DeckCard("KH")};
    layout.cardsInDeck = 2;
    Play();
    Card& card = TableCard(0);
    Strike(Strikes().LightningStrike());
    // A lock card never takes the strike, only the key or the freeze.
    game.Wait(1.6f);
    EXPECT_FALSE(card.HasObstacle());
    EXPECT_EQ(InDeck(card), kind == O::MultiKey);
    DestroyLevel();
  }
}

// The card taken off the table during the charge (a magnet, an undo) is not hit.
TEST_F(TableStrikesTest, ATargetThatLeftTheTableDuringTheChargeIsNotHit) {
  layout.cards = {Slot(0, 0, "9C")};
  layout.deckCards = {DeckCard("4C"), DeckCard("KH")};
  layout.cardsInDeck = 2;
  Play();
  Card& card = TableCard(0);
  Strike(Strikes().LightningStrike());
  game.Wait(0.5f);
  level->access.TakeOffTable(card);
  level->access.AddToWaste(card);
  game.Wait(1.1f);
  EXPECT_FALSE(InDeck(card));
  EXPECT_EQ(Waste(), &card);
  EXPECT_FALSE(card.isTarget);
  const auto& lines = Log::Captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
    return l.text == "Lightning: chosen card was not suitable, skipping";
  }));
}

// One full meter in a story level of the small event, under the summer storm, with a fed falcon: up to
// three tokens fly to cards, the lightning strikes an open card a second later, and only then does the
// falcon kick one; the tokens and coins of the cards knocked off reach the panel.
TEST_F(TableStrikesTest, AFullMeterSendsTokensThenTheLightningThenTheFalcon) {
  SmallEvent(FedFalcon());
  host.activeTrophy = "summer_storm";
  // A run of six to fill the meter, and eight open cards with coins for the strikes.
  layout.cards = {Slot(-7, 3, "2C"), Slot(-5, 3, "3D"), Slot(-3, 3, "4H"),
                  Slot(-1, 3, "5S"), Slot(1, 3, "6C"),  Slot(3, 3, "7D")};
  for (int i = 0; i < 8; ++i) layout.cards.push_back(Slot(-7 + 2.0f * static_cast<float>(i), -1, i % 2 ? "KS" : "QD"));
  layout.deckCards = {DeckCard("9H"), DeckCard("9S"), DeckCard("AS")};
  layout.cardsInDeck = 3;
  Play(false);
  ASSERT_TRUE(game.Until([&] { return level->State() == St::Ready && !level->table.IsEnding(); }, 15));
  game.Wait(2);
  ASSERT_TRUE(level->bonusMeter.shown && level->bonusMeter.HasStreakReward());
  for (int i = 6; i < 14; ++i) TableCard(i).ActivateCoins(20);
  std::vector<Card*> run(level->base.tableCards.Cards().begin(), level->base.tableCards.Cards().begin() + 6);
  int tokensBefore = 0;
  for (Card* c : level->base.tableCards.Cards()) tokensBefore += c->HasToken();
  for (Card* c : run) {
    ASSERT_TRUE(c->IsOpenMatchFor(Waste())) << c->DebugInfo(false);
    level->CardClicked(*c);
    if (c != run.back()) game.Wait(0.6f);
  }
  // The meter paid in this frame: the tokens' cards and the lightning's target are marked.
  game.Step();
  ASSERT_TRUE(Strikes().isLightningStrikeActive) << "the storm strikes at a full meter";
  int marked = 0;
  for (Card* c : level->base.tableCards.Cards()) marked += c->isTarget;
  EXPECT_EQ(marked, 4) << "three tokens' cards and the lightning's";
  EXPECT_FALSE(Strikes().isFalconStrikeActive) << "the falcon waits for the lightning";
  double start = Engine::Current().Time(), hit = -1, swoop = -1;
  int tableAtStart = level->base.tableCards.Count(), deckAtStart = level->table.deck.Count();
  while (Engine::Current().Time() - start < 4) {
    game.Step();
    double t = Engine::Current().Time() - start;
    if (hit < 0 && !Strikes().isLightningStrikeActive) hit = t;
    if (swoop < 0 && Strikes().isFalconStrikeActive) swoop = t;
  }
  EXPECT_NEAR(hit, 1.0, 2.5 / 60) << "the lightning hits a second after the meter paid";
  EXPECT_GE(swoop, hit) << "the falcon comes after the lightning";
  EXPECT_EQ(level->base.tableCards.Count(), tableAtStart - 2) << "the lightning's card and the falcon's";
  EXPECT_EQ(level->table.deck.Count(), deckAtStart + 2) << "both go into the deck";
  EXPECT_EQ(level->summary.cardCoins, 40) << "the coins of both knocked-off cards";
  EXPECT_GE(host.flownCoins, 40);
  // Every token that left the table landed in the panel: those on the run and on the two struck cards.
  int onTable = 0;
  for (Card* c : level->base.tableCards.Cards()) onTable += c->HasToken();
  for (Card* c : level->base.allCards) EXPECT_FALSE(c->isTarget) << c->DebugInfo(false);
  int made = tokensBefore + marked - 1;
  EXPECT_EQ(panel->GetQuantity(ECollectable::SmallTokens), made - onTable);
  EXPECT_EQ(level->State(), St::Ready);
  ExpectCoversMatchTheCardsAbove();
}

// Play goes on while a strike charges: an undo lays the matched card back over the chosen one, or a
// magnet pulls the chosen card to the waste. Neither strike then kicks it, and the covers stay true.
TEST_F(TableStrikesTest, ACardCoveredOrTakenDuringTheChargeIsNotKickedAndTheCoversStayTrue) {
  struct Case {
    bool falcon, magnet;
  };
  FedFalcon();
  for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.falcon ? "falcon" : "lightning") + (c.magnet ? ", magnet" : ", undo"));
    layout = LayoutData();
    // The ten over the nine over the two: once the ten is matched only the nine is open.
    layout.cards = {Slot(0, -0.6f, "2S"), Slot(0, 0, "9C"), Slot(0, 0.6f, "TD")};
    layout.deckCards = {DeckCard("KH"), DeckCard("4C"), DeckCard("JH")};
    layout.cardsInDeck = 3;
    Play();
    Card& nine = TableCard(1);
    Card& ten = TableCard(2);
    Tap(ten);
    ASSERT_EQ(Waste(), &ten);
    ASSERT_FALSE(nine.IsCovered());
    Strike(c.falcon ? Strikes().FalconStrike() : Strikes().LightningStrike());
    ASSERT_TRUE(game.Until([&] { return nine.isTarget; }, 0.5f));
    game.Wait(0.3f);
    if (c.magnet)
      level->moves.MatchCard(nine);  // as a magnet's pull ends: it passes over no mark
    else
      ASSERT_TRUE(level->undo.UseUndo());
    game.Wait(3);
    EXPECT_FALSE(InDeck(nine));
    EXPECT_FALSE(nine.isTarget);
    EXPECT_EQ(OnTable(nine), !c.magnet);
    if (c.magnet) EXPECT_EQ(Waste(), &nine);
    if (!c.magnet) EXPECT_TRUE(nine.IsCovered());
    ExpectCoversMatchTheCardsAbove();
    EXPECT_EQ(level->State(), St::Ready);
    EXPECT_FALSE(Strikes().isLightningStrikeActive || Strikes().isFalconStrikeActive);
    EXPECT_EQ(level->judge.pendingEffects, 0);
    DestroyLevel();
  }
}

// The falcon passes over a standalone key, which collecting takes off the table anyway, and prefers an
// obstacle that can be played.
TEST_F(TableStrikesTest, TheFalconTakesAPlayableObstacleBeforeAPlainCardAndNeverAStandaloneKey) {
  layout.cards = {WithObstacle(Slot(-5, 1, "2S"), O::SingleLocks, 1), WithObstacle(Slot(-4, 0, "5H"), O::SingleKey),
                  WithObstacle(Slot(0, 0, "9C"), O::FreezeLock, 1), Slot(4, 0, "JD")};
  layout.deckCards = {DeckCard("4C"), DeckCard("KH")};
  layout.cardsInDeck = 2;
  Play();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Strikes().ChooseFalconTarget(), &TableCard(2));
  Card& freeze = TableCard(2);
  Strike(Strikes().FalconStrike());
  EXPECT_TRUE(game.Until([&] { return level->State() == St::Obstacle; }, 0.1f)) << "the table waits for the falcon";
  game.Wait(2);
  EXPECT_TRUE(InDeck(freeze));
  EXPECT_FALSE(freeze.HasObstacle());
  EXPECT_EQ(level->State(), St::Ready);
  const auto& mods = level->summary.modifiers;
  EXPECT_NE(std::find(mods.begin(), mods.end(), "pet_falcon"), mods.end());
}

TEST_F(TableStrikesTest, TheFalconsKeyAnswerIsKeptForTheLevel) {
  layout.cards = {WithObstacle(Slot(0, 1, "2S"), O::SingleKey), Slot(0, 0, "9C"),
                  WithObstacle(Slot(5, 0, "4D"), O::SingleLocks, 1)};
  layout.deckCards = {DeckCard("4C"), DeckCard("KH")};
  layout.cardsInDeck = 2;
  Play();
  Card& over = TableCard(1);
  EXPECT_TRUE(level->access.IsKeyUnderCard(over));
  TableCard(0).DetachObstacle();
  EXPECT_TRUE(level->access.IsKeyUnderCard(over)) << "kept, even stale";
  EXPECT_FALSE(level->access.IsKeyUnderCard(TableCard(2)));
}

}  // namespace
}  // namespace ambrel::test
