/*
 * Brings the snowman card into the deck and plays its throw when it is drawn. ExecuteSnowman shows
 * the trophy's figure and sends the card to the deck from where the figure stood.
 * SnowmanCardEffect then holds the table in SnowmanEffect while it picks targets, throws a ball at
 * each and takes the snowman off; each SnowballAnim runs beside it and makes its own hit. Targets
 * carry isTarget from the choice until the effect clears it. Cards and balls are held as Refs
 * across the waits, since any of them may be gone afterwards.
 */
#include "table_effects/snowman_card.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "engine/trail.h"
#include "table/card.h"
#include "table/card_holder.h"
#include "table/challenge.h"
#include "table/level_summary.h"
#include "table/table.h"
#include "table/table_access.h"
#include "table_effects/card_moves.h"
#include "table_effects/flights.h"
#include "table_effects/trophy_figure.h"

namespace ambrel {

using EState = ELevelState;

namespace {

Tweens& Pool() { return Engine::Current().tweens(); }

// A second draw from the list, again and again while it gives the first, unless the list holds no other.
Card* DrawOther(const TableAccess& access, const std::vector<Card*>& from, const Card* first) {
  // Needs a list that is not empty; a list of one gives first again, which the caller reads as no
  // second card.
  Card* c = card_moves::RandomCard(access, from);
  while (c == first && from.size() > 1) c = card_moves::RandomCard(access, from);
  return c;
}

}  // namespace

Routine SnowmanCard::ExecuteSnowman() {
  co_await Seconds(kFigureWait);
  access.Summary().modifiers.push_back(trophy.TrophyId());
  trophy.Show();
  glm::vec3 from = glm::vec3(0);
  if (Object* figure = trophy.Figure()) {
    figure->transform().SetLocalScale(glm::vec3(0));
    Pool().Scale(*figure, glm::vec3(kFigureGrow), kFigureScale).Ease(Ease::OutBack);
  }
  co_await Seconds(kFigureScale);
  // The figure is asked for again after each wait, as it may have gone meanwhile.
  if (Object* figure = trophy.Figure()) {
    Ref<Object> ref = *figure;
    Pool().Scale(*figure, glm::vec3(0), kFigureScale).Ease(Ease::InBack).OnComplete([ref] {
      if (ref)
        if (auto* r = ref->Get<Renderable>()) Pool().Alpha(*r, 0, kFigureFade);
    });
  }
  co_await Seconds(kFigureScale);
  // Read after the figure has shrunk but before Hide; without a figure the card flies from the
  // origin.
  if (Object* figure = trophy.Figure()) from = figure->transform().WorldPosition();
  CreateSnowmanCardAndFlyToDeck(from);
  co_await Seconds(kBeforeCard);
  trophy.Hide();
  co_await NextFrame();
}

// Suit and rank none: only a joker matches it.
Card& SnowmanCard::CreateSnowmanCardAndFlyToDeck(glm::vec3 startPosition) {
  Card& card = access.MakeCard("snowman");
  card.SetSuitAndRank(CardBase::ESuit::None, CardBase::ERank::None);
  card.MakeItLookLikeSnowman(trophy.Atlas(), "snowman_card");
  card.EnableHover(true);
  // The card joins the deck at a random index before its flight starts.
  access.AddToDeck(card, access.RandomDeckIndex());
  card.Reveal(true);
  access.FlyToDeckFrom(card, startPosition);
  return card;
}

// Returns none, one or two cards. Only uncovered cards that are no standalone obstacle, have no
// power-up and are not yet marked can be chosen.
std::vector<Card*> SnowmanCard::ChooseTargets() {
  std::vector<Card*> candidates, challenged;
  for (Card* c : access.TablePile().Cards())
    if (!c->IsCovered() && !c->IsStandaloneObstacle() && !c->HasPowerup() && !c->isTarget) candidates.push_back(c);
  Challenge* challenge = access.IsChallengeLevel() ? access.ActiveChallenge() : nullptr;
  if (challenge)
    for (Card* c : candidates)
      if (!challenge->ValidateCardForStep(*c, challenge->currentStep + 1)) challenged.push_back(c);
  Card *first = nullptr, *second = nullptr;
  if (!challenged.empty()) {
    first = card_moves::RandomCard(access, challenged);
    second = DrawOther(access, challenged, first);
  }
  // Fills up from all candidates when the challenge gave fewer than two. With one unneeded card
  // among three candidates, that card stays first and the second is drawn from the other two; with
  // no unneeded card both come from the full list.
  if (!candidates.empty() && (!first || !second || first == second)) {
    if (!first) first = card_moves::RandomCard(access, candidates);
    second = DrawOther(access, candidates, first);
  }
  if (!first) return {};
  if (second == first) return {first};
  return {first, second};
}

// Never returns null. Without a template the ball is a bare sprite with no "Trail" child, which
// SnowballAnim allows for. SnowballAnim destroys the ball.
Object* SnowmanCard::MakeSnowball(glm::vec3 at) {
  Object* made = nullptr;
  if (Object* source = snowballTemplate.Get()) {
    made = &Instantiate(*source);
  } else {
    made = &CreateObject("snowball");
    made->Add<SpriteRenderer>().layer = Layer::AboveCards;
  }
  made->SetActive(true);
  made->transform().SetWorldPosition(at);
  made->transform().SetLocalEulerAngles(glm::vec3(0));
  if (auto* picture = made->Get<SpriteRenderer>()) picture->SetSprite(trophy.Atlas(), "token");
  return made;
}

Routine SnowmanCard::SnowmanCardEffect(Ref<Card> snowmanCard) {
  if (access.State() == EState::Finishing || access.State() == EState::Finished) co_return;
  access.SetState(EState::SnowmanEffect);
  access.ClearUndo();
  std::vector<Card*> chosen = ChooseTargets();
  if (chosen.empty()) {
    // The table refuses taps in SnowmanEffect, so leaving without targets must give the state
    // back.
    if (access.State() == EState::SnowmanEffect) access.SetState(EState::Ready);
    Log::Info("Snowman found no cards");
    co_return;
  }
  std::vector<Ref<Card>> targets;
  for (Card* c : chosen) {
    // Marked before the first wait, so that no token picks these cards while the snowman aims.
    c->isTarget = true;
    targets.emplace_back(*c);
  }
  co_await Seconds(kMarked);
  glm::vec3 from = snowmanCard ? snowmanCard->object().transform().WorldPosition() : access.WastePosition();
  std::vector<Ref<Object>> balls;
  for (std::size_t i = 0; i < targets.size(); ++i) balls.emplace_back(*MakeSnowball(from));
  co_await Seconds(kBallsMade);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // A target that vanished before its throw leaves the ball at its starting point.
    glm::vec3 at = targets[i] ? targets[i]->object().transform().WorldPosition() : from;
    access.StartRoutine(SnowballAnim(balls[i], at, targets[i], kBallFlight));
    // Shorter than a flight, so with two targets the second ball leaves 0.15 seconds after the
    // first while that one is still in the air.
    co_await Seconds(kBetweenBalls);
  }
  if (Card* card = snowmanCard.Get()) {
    Object& o = card->object();
    float y = o.transform().WorldPosition().y;
    Pool().MoveAxis(o, Axis::Y, y + kHopUp, kHopUpSeconds).Ease(Ease::InOutSine);
    // Delayed by the length of the rise, so the moves follow each other: up 0.4, then down 3.6,
    // ending 3.2 below the start.
    Pool().MoveAxis(o, Axis::Y, y + kHopUp - kHopDown, kHopDownSeconds).Ease(Ease::InSine).Delay(kHopUpSeconds);
    for (const char* part : {"front", "shadow"})
      if (Object* p = o.Find(part)) Pool().Rotate(*p, {0, 0, kHopTurn}, kHopTurnSeconds).Ease(Ease::InSine);
  }
  // Covers the rise and the fall, 0.2 + 0.45 seconds. With two balls the second hit comes 0.6
  // seconds after the first throw and this wait ends at 0.95, so the marks are cleared after both
  // hits.
  co_await Seconds(kHopWait);
  if (Card* card = snowmanCard.Get()) {
    access.Vanish(*card, 0);
    access.CheckShadows(0, true);
  }
  for (Ref<Card>& t : targets)
    if (t) t->isTarget = false;
  // Another state may have been set during the waits. Only the effect's own state is turned back
  // to Ready; the table is judged in either case unless the level is ending.
  EState now = access.State();
  if (now == EState::SnowmanEffect) {
    access.SetState(EState::Ready);
    access.Judge();
  } else if (!access.IsEnding()) {
    access.Judge();
  }
}

Routine SnowmanCard::SnowballAnim(Ref<Object> snowball, glm::vec3 targetPos, Ref<Card> cardToKick, float timeToFly) {
  if (!snowball) co_return;
  glm::vec3 start = snowball->transform().WorldPosition();
  bool flyingLeft = targetPos.x < start.x;
  Pool().Move(*snowball, targetPos, timeToFly).Ease(Ease::InSine);
  co_await Seconds(timeToFly);
  // The hit comes before the check of the ball, so a target is struck even if its ball was
  // destroyed in flight.
  if (Card* card = cardToKick.Get()) HandleKickToDeckForSnowman(*card);
  if (!snowball) co_return;
  if (Object* tail = snowball->Find("Trail"))
    if (auto* trail = tail->Get<Trail>()) trail->emitting = false;
  // The ball bounces on in the direction it flew, 4 units to the side. It is destroyed 1.5 * 0.45
  // = 0.675 seconds after the hit.
  flights::KickToPos(*snowball,
                     {targetPos.x + (flyingLeft ? -kBounceAside : kBounceAside), kBounceHeight * start.y, targetPos.z});
  Destroy(*snowball, kBallLife * timeToFly);
  co_await Seconds(kAfterHit * timeToFly);
}

// A target that has left the table, or that something now covers, is not hit: it only loses its mark.
void SnowmanCard::HandleKickToDeckForSnowman(Card& card) {
  if (!access.TablePile().Contains(&card) || card.IsCovered()) {
    card.isTarget = false;
    return;
  }
  if (card.HasObstacle()) {
    // Read before the removal, after which the card no longer tells which obstacle it had.
    bool multiKey = card.ObstacleType() == CardBase::EObstacle::MultiKey;
    Log::Info("Snowman: removing obstacle: " + card_moves::Named(card));
    access.RemoveObstacleAndCheckLocks(card);
    // Another obstacle takes the whole hit and the card stays; a multi-key card goes on into the
    // deck.
    if (!multiKey) return;
  }
  Log::Info("Snowman: removing card: " + card_moves::Named(card));
  card_moves::KnockOffIntoDeck(access, card);
  // The knocked-off card may have covered others, so these are turned up before the revealed ones
  // are collected.
  access.RevealUncoveredCards();
  access.CollectRevealed();
}

}  // namespace ambrel
