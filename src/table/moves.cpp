/*
 * Turns presses on cards into draws, matches and obstacle actions, and settles what each move
 * earns. CardClicked sorts the presses: the deck's top card goes to SendDeckTopCardToHolder, an
 * open table card to TouchCard, which picks the action for its obstacle. MatchCard moves the card
 * to the waste pile and pays for the streak, then PostMatch lets the obstacles act before the
 * level is judged. A draw ends the streak, an ordinary match lengthens it. Each move ends in the
 * judge's check, except matches made while boosters are being applied.
 */
#include "table/moves.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "state/game_data.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

using EState = ELevelState;
using EObstacle = CardBase::EObstacle;

namespace {

// The scattered coins' amount rises from a little below the card's centre.
constexpr glm::vec3 kCoinsBelow{0, -0.75f, 0};

constexpr const char* kJokerButton = "$down_joker/button";

bool IgnoresPresses(EState s) {
  return s == EState::Boosters || s == EState::FinalBonuses || s == EState::Finishing || s == EState::Finished ||
         s == EState::Obstacle || s == EState::AttachTokens || s == EState::SnowmanEffect;
}

// Differs from the list above: in Powerup or AwardAction a press on the deck still gives the
// obstacles their turn, but no card is drawn.
bool RefusesDraw(EState s) {
  return s == EState::Boosters || s == EState::Powerup || s == EState::AttachTokens || s == EState::AwardAction;
}

}  // namespace

void Moves::CardClicked(Card& card) {
  Table& table = level.table;
  if (!card.IsReadyForInput() || IgnoresPresses(table.State())) return;
  if (&card == table.DeckTopCard()) {
    table.firstMoveCompleted = true;
    // The obstacles take their turn even when the draw is then refused.
    level.obstacles.HandleObstacleCardsNextMoveAction();
    SendDeckTopCardToHolder();
    return;
  }
  if (card.State() != CardBase::EState::Table) return;
  if (card.IsCovered()) {
    card.Shake(false);
    return;
  }
  TouchCard(card);
}

Card* Moves::SendDeckTopCardToHolder() {
  Table& table = level.table;
  // Checked here as well as in CardClicked, because the end of the intro draws without a press.
  // Null means that nothing has moved.
  if (RefusesDraw(table.State()) || table.deckClickTimer < 0 || table.deck.Empty()) return nullptr;
  level.host().PlaySound("card_off_deck");
  // Taken before the pop, since the drawn card becomes the new waste top; the magnet and the
  // missed matches both need the old one.
  Card* previous = table.WasteTopCard();
  Card& card = *table.deck.PopFromTop();
  table.AddCardToWasteHolder(card);
  SendToHolder(card);
  level.bonusMeter.Restart();
  bool special = card.isMagnetCard || card.isSnowmanCard;
  // The undo lesson comes when a draw passes over a playable match and breaks a running streak. A
  // streak of 0 or of a full multiple gives remainder 0 and no lesson. This has to come before
  // ResetStreak, which ends the streak being tested.
  if (table.State() == EState::Ready && !special && level.host().LevelsCompleted() >= 1 &&
      !level.host().IsTutorialCompleted(ETutorial::Undo) && table.streakLength % BonusMeter::kStreakSize != 0 &&
      previous) {
    for (Card* c : level.base.tableCards.Cards())
      if (c->IsValidMatchFor(previous) && c->IsPlayable()) {
        level.host().RunTutorialStep(TutorialBase::EStep::Undo);
        break;
      }
  }
  if (level.ChallengeActive()) {
    level.challenge->RememberLastStep();
    level.challenge->ResetChallengeSteps();
  }
  table.ResetStreak();
  ++table.drawnCardsCount;
  level.table.AlignCardsInDeck();
  if (card.isMagnetCard)
    level.magnet.OnMagnetDrawn(card, previous);
  else if (!special && previous)
    ShakeMissedMatchesFor(*previous);
  Ref<Card> drawn = card;
  // An effect may destroy the card; the Ref then ends the loop before the next effect is handed
  // it.
  for (std::size_t i = 0; i < level.effects.cardDrawn.size() && drawn; ++i) level.effects.cardDrawn[i](card);
  level.judge.HandleNoMoreMovesAndLevelEnd();
  if (Card* top = table.DeckTopCard()) top->EnableHover(true);
  // Each draw uses up part of the timer, and once it is below zero further draws are refused until
  // it has risen again.
  table.deckClickTimer -= kDeckClickTimerStep;
  return &card;
}

void Moves::SendToHolder(Card& card) {
  level.undo.StoreUndo(card);
  card.SetSortingOrder(level.base.TopSortingOrder());
  card.SendToHolder(level.table.WastePosition());
}

// The order of the tests matters: keys and power-ups are taken without matching the waste top, and
// locks only shake, so all of these come before the rank test. A card that does not match is left
// alone. A multi-key is an ordinary match, because MatchCard removes its obstacle.
void Moves::TouchCard(Card& card) {
  Table& table = level.table;
  if (table.State() != EState::Ready) return;
  table.firstMoveCompleted = true;
  Obstacles& obstacles = level.obstacles;
  auto kind = card.ObstacleType();
  if (kind == EObstacle::SingleKey) {
    level.host().PlaySound("single_lock");
    level.StartRoutine(obstacles.RemoveKeyObstacle(card));
  } else if (card.HasPowerup()) {
    level.StartRoutine(obstacles.CollectPowerup(card));
  } else if (kind == EObstacle::SpreadingKey) {
    level.StartRoutine(obstacles.RemoveSpreadingKey(card));
  } else if (kind == EObstacle::SingleLocks || kind == EObstacle::MultiLocks) {
    card.Shake(false);
  } else if (!table.WasteTopCard() || !card.IsValidMatchFor(table.WasteTopCard())) {
    return;
  } else if (kind == EObstacle::None || kind == EObstacle::MultiKey) {
    MatchCard(card);
  } else {
    level.StartRoutine(obstacles.MatchObstacle(card));
  }
}

void Moves::MatchCard(Card& card) {
  Table& table = level.table;
  if (level.ChallengeActive()) level.challenge->ValidateStep(card, true);
  // Stored before the obstacle, the coins and the card's place change.
  level.undo.StoreUndo(card);
  if (level.hintBoosterEnabled) card.HideHint();
  card.RemoveObstacle(true, 0);
  // Comes after the card's own obstacle is gone, so that a last key no longer counts as remaining.
  level.obstacles.RemoveLocksIfNoKeysRemain();
  // Read before the card flies off, so that the coin amounts rise where it lay.
  glm::vec3 at = card.object().transform().WorldPosition();
  if (card.HasCoins()) {
    int q = card.GetCoinsQuantity();
    glm::vec3 badge = card.PartPosition("coins");
    card.DeactivateCoins();
    Log::Info("Collect scattered coins: " + std::to_string(q));
    level.host().FlyCoins(q, badge);
    level.host().CoinsUp(q, at + kCoinsBelow, true);
    level.summary.cardCoins += q;
  }
  // The cards below must be revealed before PostMatch, which collects the power-ups and keys that
  // have just come free.
  level.base.RevealCardsUnder(card);
  MoveTableCardToWasteHolder(card);
  for (auto& matched : level.effects.cardMatched) matched(card);
  level.host().PlaySound("card_match");
  if (!card.isMagnetCard && !card.isSnowmanCard) {
    if (level.bonusMeter.shown) level.bonusMeter.Bump(card.Suit());
    ++table.streakLength;
    table.longestStreak = std::max(table.longestStreak, table.streakLength);
  }
  table.previousCardRank = card.Rank();
  table.previousCardSuit = card.Suit();
  // Every full multiple pays a super streak: with a streak size of 6, the 6th and the 12th match
  // do. The reward is kept in streakReward, where OnBonusCardFlyCompleted finds it later.
  if (level.bonusMeter.shown && table.streakLength > 0 && table.streakLength % level.bonusMeter.StreakSize() == 0) {
    int buyIn = level.host().BuyIn();
    int reward = RoundedProduct(static_cast<float>(buyIn), GameData::SuperStreakCoinsBase);
    ++table.superStreaksCount;
    table.streakReward = reward;
    Log::Info("SuperStreak bonus: " + std::to_string(reward) + " | BI: " + std::to_string(buyIn));
    table.consolationPrize += reward;
    level.summary.superStreakCoins += reward;
    ++level.summary.superStreaksCount;
  }
  // Coins grow with the streak: the first match pays 1 plus the base, the third 3 plus the base.
  // They also add to the consolation prize.
  int coins = table.streakLength + kStreakCoinsBase;
  level.host().CoinsUp(coins, at, false);
  table.consolationPrize += coins;
  level.summary.streakCoins += coins;
  PostMatch();
}

void Moves::PostMatch() {
  level.obstacles.CollectRevealedPowerups();
  level.obstacles.CollectRevealedStandaloneKeys();
  // While boosters are being applied, a match costs no obstacle turn and brings no verdict.
  if (level.State() == EState::Boosters) return;
  level.obstacles.HandleObstacleCardsNextMoveAction();
  level.judge.HandleNoMoreMovesAndLevelEnd();
}

void Moves::MoveTableCardToWasteHolder(Card& card) {
  level.base.tableCards.TryRemove(&card);
  level.table.waste.Add(card);
  card.SetSortingOrder(level.base.TopSortingOrder());
  card.CancelAnimations(false);
  card.KickToHolder(level.table.WastePosition());
}

void Moves::ShakeMissedMatchesFor(const Card& card) {
  bool played = false;
  for (Card* c : level.base.tableCards.Cards()) {
    if (c == &card || c->IsCovered()) continue;
    auto kind = c->ObstacleType();
    bool counts;
    // On a deck press the cycling obstacles have already had their turn before the draw, so the
    // rank shown until then decides whether a match was missed.
    if (kind == EObstacle::CyclingLock || kind == EObstacle::CyclingReverse) {
      counts = card.Rank() == CardBase::ERank::Joker ||
               Card::IsRankValidSequence(c->PreviousRankForCyclingObstacle(), card.Rank());
    } else {
      if (c->HasPowerup() || c->ObstacleBlockedWithKey() || c->IsStandaloneObstacle()) continue;
      counts = c->IsValidMatchFor(&card);
    }
    if (!counts) continue;
    c->Shake(true);
    played = true;
  }
  if (played) level.host().PlaySound("missed_match");
}

void Moves::FlyJokerToHolder() {
  level.host().PlaySound("card_off_deck");
  Card& joker = level.base.CreateSpecialCard();
  joker.object().SetName("joker");
  joker.SetSuitAndRank(CardBase::ESuit::Wildcard, CardBase::ERank::Joker);
  joker.object().SetActive(true);
  joker.SetState(CardBase::EState::Holder);
  // Fetched before the joker is added, which would otherwise be the waste top itself.
  Card* previous = level.table.WasteTopCard();
  level.table.AddCardToWasteHolder(joker);
  joker.SetSortingOrder(level.base.TopSortingOrder());
  // It leaves the joker button small and tilted, and settles on the waste pile as it grows.
  glm::vec3 target = level.table.WastePosition();
  Object* button = level.ScreenObject(kJokerButton);
  glm::vec3 from = button ? button->transform().WorldPosition() : level.table.deckAnchor;
  Object& o = joker.object();
  // It starts at the waste pile's depth, so only x and y need to move.
  o.transform().SetWorldPosition({from.x, from.y, target.z});
  o.transform().SetLocalScale(glm::vec3(0.2f));
  o.transform().SetLocalEulerAngles({0, 0, -35});
  joker.SetRest(target, 0);
  auto& tweens = Engine::Current().tweens();
  tweens.MoveAxis(o, Axis::X, target.x, 0.9f).Ease(Ease::InOutCubic);
  tweens.MoveAxis(o, Axis::Y, target.y, 0.9f).Ease(Ease::InOutSine);
  tweens.Scale(o, glm::vec3(1), 0.7f).Ease(Ease::OutBack);
  tweens.Rotate(o, glm::vec3(0), 0.7f).Ease(Ease::InOutBack);
  // Undo cannot go back past a joker.
  level.undo.ClearUndo();
  if (previous) ShakeMissedMatchesFor(*previous);
  level.judge.HandleNoMoreMovesAndLevelEnd();
}

void Moves::OnBonusCardFlyCompleted(Card& card) {
  int reward = level.table.streakReward;
  // The place is read while the coins still show on the card, before they are hidden.
  glm::vec3 at = card.PartPosition("streak_coins");
  card.HideStreakCoins();
  level.host().CoinsUp(reward, at, true);
  level.host().FlyCoins(reward, at);
}

}  // namespace ambrel
