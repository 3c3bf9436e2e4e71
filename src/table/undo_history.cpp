/*
 * Takes back moves by restoring snapshots, newest first. StoreUndo records a card with the streak
 * and meter, and UseUndo pops that record, restores the counters, and sends the card back to the
 * table or the deck by the state it was stored in. The shared level is then brought into line:
 * cycling cards, deck layout, the judge's verdict and shadows. The change event is raised whenever
 * the buffer changes.
 */
#include "table/undo_history.h"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/object.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

// Must be called before the move alters the card or the streak: UseUndo takes a stored state of
// Table to mean a match and anything else to mean a draw.
void UndoHistory::StoreUndo(Card& card) {
  Step step;
  step.streakLength = level.table.streakLength;
  step.bonusStreakSuits = level.bonusMeter.GetDataForUndo();
  // The place the card rests at, not the pose of a running shake or flight.
  step.cardData = {card,        card.State(), card.RestPosition(), card.RestAngle(),
                   card.Suit(), card.Rank(),  card.SortingOrder()};
  // The oldest step makes room, so a 21st move leaves moves 2 to 21 to take back.
  if (static_cast<int>(buffer.size()) >= kMaxSteps) buffer.pop_front();
  buffer.push_back(std::move(step));
  OnUndoStepBufferChange.Raise();
}

bool UndoHistory::IsUndoAvailable() const {
  // The card is held by a Ref, and a step whose card no longer exists cannot be taken back.
  return !buffer.empty() && !forceDisableUndo && level.table.firstMoveCompleted && buffer.back().cardData.card;
}

bool UndoHistory::UseUndo() {
  if (!IsUndoAvailable()) return false;
  Table& table = level.table;
  BonusMeter& meter = level.bonusMeter;
  if (level.ChallengeActive()) level.challenge->StepBack();
  level.judge.HideNoMoreMoves(false);
  Step step = std::move(buffer.back());
  buffer.pop_back();
  OnUndoStepBufferChange.Raise();
  bool wasMatch = step.cardData.state == CardBase::EState::Table;
  // With a size of 5, going back from streak 5 to 4 gives remainders 0 and 4, so the reward is
  // withdrawn; going from 4 to 3 leaves it alone. The test needs the live streak, so it comes
  // before the streak is restored.
  int size = meter.StreakSize();
  // Taking back the match that filled the meter takes back its reward: playing it again pays nothing.
  if (wasMatch && table.streakLength % size == 0 && step.streakLength % size == size - 1 && meter.HasStreakReward()) {
    meter.DisableStreakReward();
    for (auto& disarmed : level.effects.undoDisarmed) disarmed();
  }
  table.streakLength = step.streakLength;
  meter.UndoUsed(step.bonusStreakSuits);
  Card& card = *step.cardData.card;
  card.RemovePowerup();
  if (wasMatch)
    UndoMatch(card, step.cardData);
  else
    UndoDraw(card, step.cardData);
  for (Card* c : level.base.tableCards.Cards()) {
    if (c->ObstacleType() == CardBase::EObstacle::CyclingLock ||
        c->ObstacleType() == CardBase::EObstacle::CyclingReverse)
      c->SetSuitAndRank(c->Suit(), c->PreviousRankForCyclingObstacle());
  }
  table.AlignCardsInDeck();
  level.host().PlaySound("undo");
  level.judge.HandleNoMoreMovesAndLevelEnd();
  table.CheckCardsShadows(0, true);
  return true;
}

void UndoHistory::UndoMatch(Card& card, const CardData& data) {
  Table& table = level.table;
  table.waste.TryRemove(&card);
  card.CancelAnimations(false);
  card.object().SetActive(true);
  card.Reset();
  card.object().transform().SetWorldPosition(data.position);
  card.object().transform().SetLocalEulerAngles({0, 0, data.angle});
  card.SetRest(data.position, data.angle);
  card.SetSortingOrder(data.sortingOrder);
  card.SetState(CardBase::EState::Table);
  // Reads the rest place set above and may raise the sorting order, so it belongs between SetRest
  // and the pile's Sort.
  ReturnAboveSpawnedCards(card);
  level.base.tableCards.Add(card);
  level.base.tableCards.Sort();
  level.base.CheckOverlapsAndCover(card);
  if (!card.IsCovered()) {
    card.Cover(false);
    card.Reveal(false);
  } else {
    card.Shake(true);
  }
  if (Card* top = table.WasteTopCard()) top->object().SetActive(true);
}

// A card spawned into the place that a match left lies under the card that comes back there, and
// every spawned card moves a little back in depth so that the returning card is drawn over it.
void UndoHistory::ReturnAboveSpawnedCards(Card& card) {
  constexpr int kAboveSpawned = 10;
  constexpr float kSpawnedBack = 0.1f;
  // Compared with the cosine of half the angle between the cards, this accepts a difference of up
  // to about 0.16 degrees.
  constexpr double kSameTurn = 0.999999;
  glm::vec3 at = card.RestPosition();
  for (Card* c : level.base.tableCards.Cards()) {
    if (!c->isCardSpawned) continue;
    glm::vec3 rest = c->RestPosition();
    double halfTurn = glm::radians(static_cast<double>(c->RestAngle()) - card.RestAngle()) / 2;
    if (rest.x == at.x && rest.y == at.y && std::cos(halfTurn) > kSameTurn)
      card.SetSortingOrder(c->SortingOrder() + kAboveSpawned);
    rest.z += kSpawnedBack;
    // Only the depth changes here; x and y stay as they are, so a spawned card that is still
    // moving does not jump.
    glm::vec3 now = c->object().transform().WorldPosition();
    c->object().transform().SetWorldPosition({now.x, now.y, rest.z});
    c->SetRest(rest, c->RestAngle());
  }
}

void UndoHistory::UndoDraw(Card& card, const CardData& data) {
  Table& table = level.table;
  table.waste.TryRemove(&card);
  // Hover belongs to the deck's top card alone, so the old top loses it before the returning card
  // covers it.
  if (Card* top = table.DeckTopCard()) top->EnableHover(false);
  table.deck.Add(card);
  card.SetSortingOrder(level.base.TopSortingOrder());
  card.ReturnToDeck(table.DeckCardPosition(card));
  if (Card* top = table.DeckTopCard()) top->EnableHover(true);
  (void)data;
}

void UndoHistory::ClearUndo() {
  buffer.clear();
  OnUndoStepBufferChange.Raise();
}

}  // namespace ambrel
