/*
 * Finds a partner for the waste top that a drawn magnet has covered, and brings it to the waste
 * pile in a timed routine. OnMagnetDrawn settles which card to match, FindBestCardForMagnet scores
 * the candidates, and UseMagnetOnCard animates the pull and moves the chosen card in the way its
 * pile needs. Cards are held in Refs because they may be gone after a wait. Meanwhile the state
 * Obstacle keeps presses out and pendingEffects holds back a Blocked verdict.
 */
#include "table/magnet.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "table/obstacle_effects.h"
#include "table/solitaire_controller.h"

namespace ambrel {

using EState = ELevelState;
using CS = CardBase::EState;
using ERank = CardBase::ERank;

namespace {

constexpr float kEffectWait = 0.25f, kShakeWait = 0.5f, kKickWait = 0.075f, kMagnetFade = 0.35f;

}  // namespace

void Magnet::OnMagnetDrawn(Card& magnet, Card* previous) {
  if (!previous) return;
  if (previous->Rank() == ERank::Joker) {
    auto& waste = level.table.waste.Cards();
    int below = level.table.waste.IndexOf(previous) - 1;
    // A joker has no rank to match, so the search goes down the pile to the first card with a real
    // one. With a 5, a joker and then the magnet, the 5 is the base.
    for (int i = below; i >= 0; --i) {
      Card* c = waste[static_cast<std::size_t>(i)];
      if (c->Rank() == ERank::Joker || c->Rank() == ERank::None) continue;
      if (Card* chosen = FindBestCardForMagnet(c)) {
        level.moves.ShakeMissedMatchesFor(*previous);
        level.StartRoutine(UseMagnetOnCard(*previous, *chosen, magnet, kDelay));
      }
      return;
    }
    return;
  }
  Card* chosen = FindBestCardForMagnet(previous);
  if (chosen && chosen != previous) level.StartRoutine(UseMagnetOnCard(*previous, *chosen, magnet, kDelay));
}

Card* Magnet::FindBestCardForMagnet(const Card* base) const {
  if (!base) return nullptr;
  Card* best = nullptr;
  int bestScore = 0;
  auto consider = [&](Card* c, int score) {
    Log::Info("{} {} : {}", c->SuitName(), c->RankName(), score);
    // The first candidate is taken whatever its score: a deck card's -2 would never beat the
    // initial 0. On equal scores the earlier card stays.
    if (!best || score > bestScore) {
      best = c;
      bestScore = score;
    }
  };
  for (Card* c : level.base.allCards) {
    if (c->State() == CS::Shuffle || c->State() == CS::Away) continue;
    if (!Card::IsRankValidSequence(c->Rank(), base->Rank())) continue;
    if (c->State() == CS::Table) {
      if (c->IsStandaloneObstacle() || c->HasPowerup()) continue;
      int score = 0;
      // An open card scores 100, or 101 with cards under it, and a playable obstacle adds 50. So
      // an open card with both has 151, a covered one with an obstacle 50 and a plain covered one
      // 0.
      if (!c->IsCovered() && !c->ObstacleBlockedWithKey()) score += 100 + (c->hasCardsUnder ? 1 : 0);
      if (c->HasPlayableObstacle()) score += 50;
      if (c->ObstacleBlockedWithKey()) score -= 1;
      consider(c, score);
    } else if (c->State() == CS::Deck) {
      consider(c, -2);
    } else if (c->State() == CS::Holder) {
      consider(c, -3);
    }
  }
  // Cards out of play are a last resort, looked at only when no other card fits.
  if (!best)
    for (Card* c : level.base.awayCards.Cards())
      if (Card::IsRankValidSequence(c->Rank(), base->Rank())) consider(c, -100);
  return best;
}

// Holds Obstacle from start to end and gives back the state it found, unless something else set one
// meanwhile. A chosen card that is gone by the time of the pull is skipped.
Routine Magnet::UseMagnetOnCard(Ref<Card> covered, Ref<Card> chosen, Ref<Card> magnet, float delay) {
  if (level.State() == EState::Finishing || level.State() == EState::Finished) co_return;
  EState found = level.State();
  level.SetState(EState::Obstacle);
  ++level.judge.pendingEffects;
  // With both cards present the pull comes 0.5 + 0.25 + 0.5 = 1.25 s after the start.
  co_await Seconds(delay);
  Obstacles& obstacles = level.obstacles;
  auto wasteObstacle = [&] {
    if (Card* top = level.table.WasteTopCard(); top && top->HasObstacle()) obstacles.RemoveObstacleFromCard(*top, 0.5f);
  };
  if (chosen) {
    // The magnet grows and fades as it takes hold of the card.
    if (Card* m = magnet.Get()) {
      obstacle_effects::FadeAll(m->object(), kMagnetFade);
      Engine::Current().tweens().Scale(m->object(), glm::vec3(2), kMagnetFade).Delay(0.01f).Ease(Ease::InQuad);
    }
    if (covered) covered->Shake(false);
    co_await Seconds(kEffectWait);
    if (chosen) chosen->Shake(false);
    co_await Seconds(kShakeWait);
  }
  if (Card* card = chosen.Get()) {
    glm::vec3 waste = level.table.WastePosition();
    switch (card->State()) {
      case CS::Table:
        if (card->HasObstacle()) obstacles.RemoveObstacleFromCard(*card, 0.5f);
        card->ForceReveal(true);
        wasteObstacle();
        // Only a table card counts as a match, with its streak and coins; the other piles go
        // straight to PostMatch.
        level.moves.MatchCard(*card);
        break;
      case CS::Deck:
        wasteObstacle();
        card->ForceReveal(true);
        card->SetSortingOrder(level.base.TopSortingOrder());
        card->KickToHolder(waste);
        level.table.deck.TryRemove(card);
        level.table.AddCardToWasteHolder(*card);
        level.table.AlignCardsInDeck();
        level.moves.PostMatch();
        break;
      case CS::Holder:
      case CS::Away:
        if (card->State() == CS::Away) {
          level.base.awayCards.TryRemove(card);
          card->object().SetActive(true);
          card->Reset();
          if (covered) card->object().transform().SetWorldPosition(covered->object().transform().WorldPosition());
        }
        wasteObstacle();
        card->ForceReveal(true);
        card->KickToHolder(waste);
        co_await Seconds(kKickWait);
        // The card may have gone during the wait, so the Ref is asked again before the plain
        // pointer is used.
        if (chosen) {
          card->SetSortingOrder(level.base.TopSortingOrder());
          // A card from deeper in the waste pile is taken out and added again to become its top.
          level.table.waste.TryRemove(card);
          level.table.waste.Add(*card);
          level.moves.PostMatch();
        }
        break;
      case CS::Shuffle: break;
    }
  }
  if (Card* m = magnet.Get()) level.access.Vanish(*m, 0.35f);
  level.base.RefreshCardsOverlaps();
  level.undo.ClearUndo();
  // Lowered before the last check, which would otherwise still put off a Blocked verdict. If the
  // pull won the level, the state is no longer Obstacle and must not be set back.
  --level.judge.pendingEffects;
  if (level.State() == EState::Obstacle) level.SetState(found);
  level.judge.HandleNoMoreMovesAndLevelEnd();
}

}  // namespace ambrel
