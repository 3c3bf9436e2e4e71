/*
 * Runs lightning and falcon as routines with a common course: choose a card, mark it as a target,
 * play the figure, test the card again, then change the table through TableAccess and have it
 * judged. The isTarget mark steers the two away from the same card, and isLightningStrikeActive
 * makes a falcon wait for a strike under way. PendingEffects is raised while a strike is at work
 * and has to come down again with it. Cards are held by Ref across the waits, since they may go
 * meanwhile.
 */
#include "table_effects/table_strikes.h"

#include <algorithm>

#include "app/tween_ex.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "level_end/level_pets.h"
#include "state/layout_data.h"
#include "table/card.h"
#include "table/card_holder.h"
#include "table/challenge.h"
#include "table/level_summary.h"
#include "table/table.h"
#include "table/table_access.h"
#include "table_effects/card_moves.h"
#include "table_effects/lightning_bolt.h"
#include "table_effects/trophy_figure.h"

namespace ambrel {

namespace {

using EObstacle = CardBase::EObstacle;

std::string Short(const Card& c) { return CardBase::ShortRankAndSuitName(c.Rank(), c.Suit()); }

}  // namespace

// A card is looked up by address in the table pile, so one that has moved to another pile counts
// as closed even when nothing covers it.
bool TableStrikes::StillOpen(Card& card) const {
  const auto& table = access.TablePile().Cards();
  return std::find(table.begin(), table.end(), &card) != table.end() && !card.IsCovered();
}

// Looks the bolt up on first use and keeps it. The shade is found here too, under the bolt's
// parent, so this has to run before a strike uses `shade`. Null when the scene has no bolt: the
// strike then hits without its figure.
LightningBolt* TableStrikes::Bolt() {
  if (!bolt)
    if (Scene* scene = access.LevelObject().GetScene())
      if (LightningBolt* found = scene->FindComponent<LightningBolt>(true)) {
        bolt = *found;
        found->SetIcon(trophy.Atlas(), "trophy");
        found->object().SetActive(true);
        if (Object* parent = found->object().Parent()) {
          parent->SetActive(true);
          if (Object* s = parent->Find("shade")) shade = *s;
        }
      }
  return bolt.Get();
}

Routine TableStrikes::LightningStrike() {
  if (access.TablePile().Count() == 0) co_return;
  isLightningStrikeActive = true;
  LightningBolt* figure = Bolt();
  auto suitable = [](const Card& c) { return !c.IsCovered() && !c.IsStandaloneObstacle() && !c.HasPowerup(); };
  std::vector<Card*> candidates;
  for (Card* c : access.TablePile().Cards())
    if (suitable(*c) && !c->isTarget) candidates.push_back(c);
  // Marked cards come in just when no unmarked one is left; the strike then waits below until the
  // other effect lets go of the card.
  if (candidates.empty())
    for (Card* c : access.TablePile().Cards())
      if (suitable(*c)) candidates.push_back(c);
  Card* chosen = card_moves::RandomCard(access, candidates);
  if (!chosen) {
    Log::Info("Lightning: no card has been chosen");
    isLightningStrikeActive = false;
    access.Judge();
    co_return;
  }
  Ref<Card> card = *chosen;
  auto unsuitable = [this, card, suitable] { return !card || !StillOpen(*card) || !suitable(*card) || card->isTarget; };
  if (card->isTarget) {
    co_await Until([card] { return !card || !card->isTarget; });
    if (unsuitable()) {
      Log::Info("Lightning: chosen card was not suitable, skipping");
      isLightningStrikeActive = false;
      co_return;
    }
  }
  ++access.PendingEffects();
  // The shade is at its full 0.5 after 0.5 + 0.25 = 0.75 s, within the 1 s charge. After the hit
  // it stays 0.5 s and fades for 0.5 s, so it is gone about 2 s from here.
  if (Object* s = shade.Get()) TweenEx::Alpha(*s, 0, kShade, kShadeIn).Delay(kShadeDelay);
  card->isTarget = true;
  if (figure) figure->StartRoutine(figure->LightningCharge(card->object().transform().WorldPosition()));
  co_await Seconds(kCharge);

  // Play went on during the charge: a card that an undo covered or a magnet took is no longer hit.
  if (!card || !StillOpen(*card)) {
    Log::Info("Lightning: chosen card was not suitable, skipping");
  } else if (card->HasObstacle()) {
    // Read before the removal, because the test below asks what the card carried until now. A
    // MultiKey card loses its obstacle and its place in one strike; for another kind this branch
    // leaves the card itself alone and notes no modifier.
    EObstacle kind = card->ObstacleType();
    Log::Info("Lightning: removing obstacle: " + card_moves::Named(*card));
    access.RemoveObstacleAndCheckLocks(*card);
    if (kind == EObstacle::MultiKey && card && StillOpen(*card)) {
      Log::Info("Lightning: removing card: " + card_moves::Named(*card));
      card_moves::KnockOffIntoDeck(access, *card);
      access.Summary().modifiers.push_back(trophy.TrophyId());
      access.RevealUncoveredCards();
      access.CollectRevealed();
    }
  } else {
    Log::Info("Lightning: removing card: " + card_moves::Named(*card));
    card_moves::KnockOffIntoDeck(access, *card);
    access.Summary().modifiers.push_back(trophy.TrophyId());
    access.RevealUncoveredCards();
    access.CollectRevealed();
  }
  if (Object* s = shade.Get()) TweenEx::Alpha(*s, kShade, 0, kShadeOut).Delay(kShadeDelay);
  if (card) card->isTarget = false;
  isLightningStrikeActive = false;
  --access.PendingEffects();
  access.Judge();
}

// A card passes when it does not validate for step currentStep + 1: at step 3, a card that step 4
// accepts is spared. If all suitable cards are spared, cardToKickToDeck comes back;
// ChooseFalconTarget passes null there, so its search moves on to the next tier. Without a
// challenge it is the given card or else a random one.
Card* TableStrikes::CheckAndGetSuitableCardForFalcon(Card* cardToKickToDeck,
                                                     const std::vector<Card*>& suitableCardsToKick) const {
  Challenge* challenge = access.ActiveChallenge();
  if (!challenge) return cardToKickToDeck ? cardToKickToDeck : card_moves::RandomCard(access, suitableCardsToKick);
  int next = challenge->currentStep + 1;
  if (cardToKickToDeck && !challenge->ValidateCardForStep(*cardToKickToDeck, next)) return cardToKickToDeck;
  std::vector<Card*> outside;
  for (Card* c : suitableCardsToKick)
    if (!challenge->ValidateCardForStep(*c, next)) {
      Log::Info("[Falcon] Card outside of challenge: " + Short(*c));
      outside.push_back(c);
    }
  if (Card* picked = card_moves::RandomCard(access, outside)) return picked;
  return cardToKickToDeck;
}

// Keys first (a card that covers one), then cards whose obstacle can be played, then cards that do not
// fit the waste top, then any. A standalone key card is no candidate: collecting it already takes it off.
Card* TableStrikes::ChooseFalconTarget() const {
  std::vector<Card*> candidates;
  for (Card* c : access.TablePile().Cards())
    if (!c->IsCovered() && !c->isTarget && !c->HasPowerup() && !c->IsStandaloneObstacle()) candidates.push_back(c);
  if (candidates.empty()) return nullptr;
  Card* waste = access.WasteTop();
  auto tier = [&](const char* what, auto&& suitable) {
    std::vector<Card*> list;
    for (Card* c : candidates)
      if (suitable(*c)) {
        Log::Info(std::string(what) + Short(*c));
        list.push_back(c);
      }
    return list;
  };
  const LayoutData* layout = access.Layout();
  if (layout && (layout->HasSingleLocks() || layout->HasMultiLocks() || layout->HasSpreadingLock())) {
    auto keys = tier("[Falcon] Key under card: ", [this](Card& c) { return access.IsKeyUnderCard(c); });
    // A single key card that already matches the waste top, bare or with a MultiKey, can go by
    // normal play, so the falcon is not spent on it here. With two key cards the tier is used even
    // if both match.
    bool lone = keys.size() == 1 && keys[0]->IsOpenMatchFor(waste) &&
                (!keys[0]->HasObstacle() || keys[0]->ObstacleType() == EObstacle::MultiKey);
    if (!keys.empty() && !lone)
      if (Card* c = CheckAndGetSuitableCardForFalcon(nullptr, keys)) return c;
  }
  auto playable = tier("[Falcon] Obstacle card: ", [](Card& c) { return c.HasPlayableObstacle(); });
  bool lone =
      playable.size() == 1 && playable[0]->ObstacleType() == EObstacle::MultiKey && playable[0]->IsOpenMatchFor(waste);
  if (!playable.empty() && !lone)
    if (Card* c = CheckAndGetSuitableCardForFalcon(nullptr, playable)) return c;
  auto other =
      tier("[Falcon] Not matching to wasteholder card: ", [waste](Card& c) { return !c.IsOpenMatchFor(waste); });
  if (!other.empty())
    if (Card* c = CheckAndGetSuitableCardForFalcon(nullptr, other)) return c;
  auto any = tier("[Falcon] Any card: ", [](Card&) { return true; });
  if (Card* c = CheckAndGetSuitableCardForFalcon(nullptr, any)) return c;
  // Reached when the challenge spares all the candidates: one is drawn all the same, without
  // regard to the next step.
  return card_moves::RandomCard(access, any);
}

Routine TableStrikes::FalconStrike() {
  co_await Until([this] { return !isLightningStrikeActive; });
  if (access.TablePile().Count() == 0) co_return;
  // Counted before the wait for Ready, so the falcon is already pending while another state runs
  // its course. An ending level breaks the wait too; the strike is then skipped and the state left
  // as it is.
  ++access.PendingEffects();
  co_await Until([this] { return access.State() == ELevelState::Ready || access.IsEnding(); });
  if (!access.IsEnding()) {
    access.SetState(ELevelState::Obstacle);
    isFalconStrikeActive = true;
    Card* chosen = ChooseFalconTarget();
    if (!chosen) {
      Log::Warning("[Falcon] Didnt find suitable card to kick! Shouldnt have happend!");
    } else {
      Ref<Card> card = *chosen;
      card->isTarget = true;
      co_await Until([card] { return !card || !card->IsRevealing(); });
      // Copied now, since Step2 plays at this spot after the card has been kicked away.
      glm::vec3 at = card ? card->object().transform().WorldPosition() : glm::vec3(0);
      LevelPets* figures = pets.Get();
      if (figures) co_await figures->ShowPetBonus(EPet::Falcon, EPetStep::Step1, at);
      if (card && StillOpen(*card)) {
        if (card->HasObstacle()) {
          Log::Info("[Falcon]: removing obstacle: " + Short(*card));
          access.RemoveObstacleAndCheckLocks(*card);
        }
      }
      // Asked again, because removing the obstacle may have changed the table. Unlike lightning,
      // the falcon goes on to kick the card whatever obstacle it carried.
      if (card && StillOpen(*card)) {
        Log::Info("[Falcon]: Kick card to deck: " + Short(*card));
        card_moves::KnockOffIntoDeck(access, *card);
        if (LevelPets* p = pets.Get()) p->StartRoutine(p->ShowPetBonus(EPet::Falcon, EPetStep::Step2, at));
        card->HideHint();
        access.Summary().modifiers.push_back("pet_falcon");
        access.RevealUncoveredCards();
      }
      if (card) card->isTarget = false;
      access.CollectRevealed();
    }
    co_await Seconds(kFalconAfterKick);
  }
  isFalconStrikeActive = false;
  --access.PendingEffects();
  if (!access.IsEnding()) {
    access.SetState(ELevelState::Ready);
    access.Judge();
  }
}

}  // namespace ambrel
