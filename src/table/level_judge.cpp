/*
 * Decides from the table cards, the waste top and the deck whether the level can go on, and turns
 * that verdict into state changes, the finish button and the hint glow.
 * HandleNoMoreMovesAndLevelEnd acts on what CheckLevelResult returns and then refreshes the hints.
 * A Blocked verdict sets NoMoreMoves with a short pause; Update shows the button and counts the
 * pause down to Ready. The flag isNoMoreMovesButton links showing and hiding: their delayed calls
 * read it again when they fire.
 */
#include "table/level_judge.h"

#include "app/dashboard_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

using EState = ELevelState;

ELevelResult LevelJudge::CheckLevelResult() const {
  auto& tableCards = level.base.tableCards.Cards();
  if (tableCards.empty()) {
    Log::Info("* Level completed - no cards left!");
    return ELevelResult::Won;
  }
  // A free single key is collected without matching the waste top, so it keeps the level open
  // before any ranks are compared.
  for (Card* c : tableCards)
    if (!c->IsCovered() && c->ObstacleType() == CardBase::EObstacle::SingleKey) {
      Log::Info("* Card has key that can be collected: " + c->DebugInfo(true));
      return ELevelResult::Open;
    }
  Card* waste = level.table.WasteTopCard();
  for (Card* c : tableCards) {
    if (c->IsCovered() || !c->IsPlayable()) continue;
    if (c->IsValidMatchFor(waste)) {
      Log::Info("* Found match on the table");
      return ELevelResult::Open;
    }
    // A deck card lies face down under its own cover: only its rank counts here.
    for (Card* d : level.table.deck.Cards()) {
      // A joker on either side fits any rank, so it is tested before the sequence.
      bool joker = c->Rank() == CardBase::ERank::Joker || d->Rank() == CardBase::ERank::Joker;
      if (joker || Card::IsRankValidSequence(c->Rank(), d->Rank())) {
        Log::Info("* Found match in the deck");
        return ELevelResult::Open;
      }
    }
  }
  // No card at hand fits from here on; only cards still on their way to the deck can keep the
  // level open.
  if (level.bonusMeter.shown && level.bonusMeter.IsFull()) {
    Log::Info("* Bonus card coming to deck");
    return ELevelResult::Open;
  }
  if (level.State() == EState::SnowmanEffect || level.State() == EState::DeckRestoring) {
    Log::Info("* Deck restoring");
    return ELevelResult::Open;
  }
  // StartLevel sets this counter to 1 when the host has a restoring trophy and to 0 otherwise.
  if (level.table.deck.Empty() && level.restorer.trophyUseCounter == 1 && !level.host().DeckRestoringTrophy().empty()) {
    Log::Info("* Will restore deck");
    return ELevelResult::Open;
  }
  Log::Info("* No more moves!");
  return ELevelResult::Blocked;
}

void LevelJudge::HandleNoMoreMovesAndLevelEnd() {
  // During a shuffle the table is empty for a while: that is no win.
  if (level.table.IsEnding() || level.State() == EState::Shuffling) return;
  switch (CheckLevelResult()) {
    case ELevelResult::Open: HideNoMoreMoves(false); break;
    case ELevelResult::Won:
      HideNoMoreMoves(false);
      level.SetState(EState::FinalBonuses);
      ++finalBonusesStarted;
      level.host().StartFinalBonuses();
      break;
    case ELevelResult::Blocked:
      // With cards left to draw the player can go on even if none of them fits, and a pending
      // effect may still change the table, so neither case stops the level yet.
      if (!level.table.deck.Empty() || pendingEffects > 0) break;
      ++noMoveMovesCount;
      stateChangeDelay = kNoMoreMovesPause;
      level.SetState(EState::NoMoreMoves);
      break;
  }
  RefreshHints();
}

// With the hint booster on, the cards that can be played now glow.
void LevelJudge::RefreshHints() {
  if (!level.hintBoosterEnabled) return;
  Card* waste = level.table.WasteTopCard();
  for (Card* c : level.base.tableCards.Cards()) {
    // A power-up card is collected by a press whatever its rank, so it gets no match glow.
    if (c->IsOpenMatchFor(waste) && !c->HasPowerup())
      c->ShowHint();
    else
      c->HideHint();
  }
}

// Call it only during NoMoreMoves: any call shows the button, and one that finds the delay used up
// forces Ready.
void LevelJudge::Update(float dt) {
  ShowNoMoreMoves();
  stateChangeDelay -= dt;
  if (stateChangeDelay <= 0) level.SetState(EState::Ready);
}

void LevelJudge::ShowNoMoreMoves() {
  if (isNoMoreMovesButton) return;
  isNoMoreMovesButton = true;
  if (Object* button = level.ScreenObject(SolitaireController::kNoMoreMovesButton)) button->SetActive(true);
  if (DashboardController* groups = level.Groups()) groups->ShowUIComponents({SolitaireController::kNoMoreMovesGroup});
  if (level.host().IsTutorialCompleted(ETutorial::NoMoreMoves)) return;
  // The lesson points at the button: not once it has gone again.
  Engine::Current().tweens().Call(level.object(), kNoMoreMovesLessonDelay, [this] {
    if (isNoMoreMovesButton && !level.table.IsEnding() && !level.host().IsTutorialCompleted(ETutorial::NoMoreMoves))
      level.host().RunTutorialStep(TutorialBase::EStep::NoMoreMoves);
  });
}

void LevelJudge::HideNoMoreMoves(bool dontCountIgnored) {
  if (!isNoMoreMovesButton) return;
  isNoMoreMovesButton = false;
  // Play that goes on after the offer to finish counts as one ignored offer, unless the caller
  // opts out.
  if (!dontCountIgnored) ++level.summary.ignoredFinishLevel;
  if (DashboardController* groups = level.Groups()) groups->HideUIComponents({SolitaireController::kNoMoreMovesGroup});
  if (Object* button = level.ScreenObject(SolitaireController::kNoMoreMovesButton)) {
    // It goes once it has slid away; shown again meanwhile, it stays.
    Engine::Current().tweens().Call(*button, 0.5f, [this, button] {
      if (!isNoMoreMovesButton) button->SetActive(false);
    });
  }
}

// Compares table cards with the waste top only. Keys and deck cards are left out, so false here
// does not mean that the level is blocked.
bool LevelJudge::AreOpenMatchesAvailable() const {
  Card* waste = level.table.WasteTopCard();
  for (Card* c : level.base.tableCards.Cards())
    if (c->IsOpenMatchFor(waste)) return true;
  return false;
}

}  // namespace ambrel
