#include "table/level_start.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

void LevelStart::StartLevel() {
  level.summary = LevelSummaryData();
  level.table.FillDeckHolder(level.base.CardsInDeck());
  if (const LayoutData* layout = level.base.Layout())
    ScatterCoinsOnCards(level.host().CoinsToScatter(layout->difficulty, level.base.tableCards.Count()));
  StartIntro();
  level.table.ResetStreak();
  level.playTime = 0;
}

void LevelStart::StartIntro() {
  float delay = 0;
  for (Card* c : level.base.tableCards.Cards()) {
    c->object().SetActive(false);
    c->introDelay = delay;
    delay += kIntroStep;
  }
  delay = 0;
  for (Card* c : level.table.deck.Cards()) {
    c->object().SetActive(false);
    c->introDelay = delay;
    delay += kIntroStep;
  }
  level.host().PlaySound("level_intro");
  level.SetState(ELevelState::Intro);
}

bool LevelStart::IsCardsIntroValid() const {
  for (auto* pile : {&level.base.tableCards, &level.table.deck})
    for (Card* c : pile->Cards())
      if (!c->object().ActiveSelf()) return true;
  return false;
}

bool LevelStart::UpdateCardsIntro(float dt) {
  bool done = true;
  for (auto* pile : {&level.base.tableCards, &level.table.deck})
    for (Card* c : pile->Cards()) {
      if (c->object().ActiveSelf()) continue;
      if (c->introDelay > 0) {
        c->introDelay -= dt;
        done = false;
      } else {
        c->introDelay = 0;
        c->object().SetActive(true);
        c->StartIntro();
      }
    }
  return done;
}

void LevelStart::ShowWaitingCards() {
  for (auto* pile : {&level.base.tableCards, &level.table.deck})
    for (Card* c : pile->Cards())
      if (!c->object().ActiveSelf()) {
        c->introDelay = 0;
        c->object().SetActive(true);
        c->StartIntro();
      }
}

void LevelStart::ScatterCoinsOnCards(int total) {
  Log::Info("Scatter coins, total coins value: " + std::to_string(total));
  std::vector<Card*> plain, fallback;
  for (Card* c : level.base.tableCards.Cards()) {
    if (!c->IsCovered() || c->IsStandaloneObstacle() || c->HasPowerup()) continue;
    (c->HasPlayableObstacle() ? fallback : plain).push_back(c);
  }
  Random& random = level.base.Rand();
  for (int i = 0; i < kCoinPortions; ++i) {
    int portion = total / kCoinPortions + (i == 0 ? total % kCoinPortions : 0);
    auto& list = plain.empty() ? fallback : plain;
    if (list.empty()) {
      Log::Warning("Not enough suitable cards for coins at level: " +
                   (level.base.Layout() ? level.base.Layout()->name : std::string()));
      return;
    }
    auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size()) - 1));
    list[k]->ActivateCoins(portion);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

Routine LevelStart::FinishIntro() {
  Log::Info("finish intro");
  ShowWaitingCards();
  level.moves.SendDeckTopCardToHolder();
  level.undo.ClearUndo();
  level.SetState(ELevelState::Ready);
  level.judge.HandleNoMoreMovesAndLevelEnd();
  if (level.tutorialStep.empty()) co_return;
  level.host().RunTutorialStep(level.tutorialStep);
}

}  // namespace ambrel
