/*
 * Drives level entry through text commands against a running game and checks what the chosen
 * boosters do to the table and to the player's stock. Each test starts from an edited profile,
 * sends an "enter" line, then polls the live scene for the level's controller. One test follows a
 * valid choice of three through to play; the other sends refused choices, then enters with none.
 */
#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/localized_label.h"
#include "commands.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "journey.h"
#include "state/player.h"
#include "table/solitaire_controller.h"

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;

// A player past the first lessons with one booster of each kind in stock, at the house.
class Boosters : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    ArriveAtHouse([](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = 20;
      profile["global"]["coins"] = 20000;
      profile["global"]["boostersUnlocked"] = {true, true, true};
      profile["global"]["boostersQuantity"] = {1, 1, 1};
      profile["completedTutorials"] = {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location"};
    });
    game->Wait(1);
  }
  // A line that gets no answer becomes JSON null, so a check on its "ok" fails as an ordinary
  // expectation instead of throwing.
  Json Ask(const std::string& line) { return Json::parse(AnswerCommand(*game, line).value_or("null")); }
  // Looks the scene up afresh on each call and gives null until the level exists, which lets the
  // wait predicates poll it.
  SolitaireController* Level() const {
    Scene* scene = Engine::Current().scenes().Find("solitaire_new");
    return scene ? scene->FindComponent<SolitaireController>() : nullptr;
  }
  int Held(EBooster booster) const { return Player::State().Global().BoosterQuantity(booster); }
};

TEST_F(Boosters, ThreeChosenBoostersShowTheirBannersInTurnFillTheDeckAndLeaveTheStock) {
  ASSERT_EQ(Ask("enter fan magnet joker")["ok"], true);
  ASSERT_TRUE(game->WaitFor([this] { return Level() && Level()->State() == ELevelState::Boosters; }, 20));
  SolitaireController& level = *Level();
  // Counted before the boosters act, as the baseline for the differences checked at the end.
  int table = level.base.tableCards.Count(), deck = level.table.deck.Count();
  Card* top = level.table.DeckTopCard();
  std::vector<std::string> banners;
  bool shown = false, refused = true;
  // At most 1800 steps of a sixtieth, 30 game seconds, so a stalled sequence ends in a failed
  // state check rather than a hang.
  for (int step = 0; step < 60 * 30 && level.State() == ELevelState::Boosters; ++step) {
    game->Wait(1.0 / 60);
    Object* banner = game->FindActive("booster_info");
    // Recorded only on the step where a banner appears; one that stays up for many steps is listed
    // once.
    if (banner && !shown) banners.push_back(banner->Find("text")->Need<LocalizedLabel>().key);
    shown = banner != nullptr;
    if (step % 45 == 0 && !level.base.tableCards.Cards().empty()) {
      // A player's taps on an open card and on the deck do nothing meanwhile.
      Card& card = *level.base.tableCards.Cards().back();
      game->TapAt(glm::vec2(card.object().transform().WorldPosition()));
      if (Card* d = level.table.DeckTopCard()) game->TapAt(glm::vec2(d->object().transform().WorldPosition()));
      // Stays false after a single failure, so a later good count can't hide it.
      refused = refused && level.table.waste.Count() == 1;
    }
  }
  EXPECT_EQ(level.State(), ELevelState::Ready);
  EXPECT_TRUE(refused);
  EXPECT_EQ(banners, (std::vector<std::string>{"booster_fan_title", "booster_magnet_title", "booster_joker_title"}));
  EXPECT_EQ(level.base.tableCards.Count(), table - 3);
  // Three cards gone from the table, two magnet cards and two jokers: a deck of 20 would become
  // 27.
  EXPECT_EQ(level.table.deck.Count(), deck + 3 + 2 + 2);
  // The same card is still on top, so the additions went in beneath it.
  EXPECT_EQ(level.table.DeckTopCard(), top);
  auto& cards = level.table.deck.Cards();
  EXPECT_EQ(std::count_if(cards.begin(), cards.end(), [](Card* c) { return c->isMagnetCard; }), 2);
  EXPECT_EQ(std::count_if(cards.begin(), cards.end(), [](Card* c) { return c->Rank() == CardBase::ERank::Joker; }), 2);
  EXPECT_EQ(Held(EBooster::Fan), 0);
  EXPECT_EQ(Held(EBooster::Magnet), 0);
  EXPECT_EQ(Held(EBooster::Joker), 0);
  EXPECT_EQ(level.summary.boosterFanStart, 1);
  EXPECT_EQ(level.summary.boosterJokerUsed, 1);
}

TEST_F(Boosters, EnteringAsksForBoostersThatTheProfileHolds) {
  // An unknown name, then two requests for more than the single booster in stock.
  for (const char* line : {"enter kite", "enter fan fan", "enter magnet joker joker"}) {
    Json answer = Ask(line);
    EXPECT_EQ(answer["ok"], false) << line;
    EXPECT_TRUE(answer["error"].is_string()) << line;
  }
  EXPECT_EQ(Level(), nullptr);
  EXPECT_EQ(Held(EBooster::Fan), 1);
  // No booster at all is the plain road into the next level.
  ASSERT_EQ(Ask("enter")["ok"], true);
  ASSERT_TRUE(game->WaitFor([this] { return Level() && Level()->State() == ELevelState::Ready; }, 20));
  EXPECT_EQ(Held(EBooster::Fan), 1);
}

}  // namespace
}  // namespace ambrel
