/*
 * Plays the level's waiting boosters one after another, each with a banner and then its effect on
 * the table. CheckAndLaunchBoosters holds the level in the Boosters state meanwhile, and the queue
 * is worked from the front until the shared list is empty. Afterwards uncovered items are
 * collected and the table is judged. The routines are coroutines, so objects may vanish during
 * their waits.
 */
#include "table_effects/booster_queue.h"

#include "app/asset_references.h"
#include "app/localized_label.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "state/game.h"
#include "table/card_holder.h"
#include "table/level_host.h"
#include "table/level_summary.h"
#include "table/table.h"
#include "table/table_access.h"
#include "table_effects/card_boosters.h"
#include "table_effects/fan_booster.h"
#include "table_effects/trophy_figure.h"

namespace ambrel {

namespace {

constexpr const char* kSolstice = "summer_solstice";
constexpr const char* kBoosterAtlas = "boosters";

// Boosters other than these three leave the summary untouched.
void MarkUsed(LevelSummaryData& summary, EBooster booster) {
  switch (booster) {
    case EBooster::Fan: summary.boosterFanUsed = 1; break;
    case EBooster::Magnet: summary.boosterMagnetUsed = 1; break;
    case EBooster::Joker: summary.boosterJokerUsed = 1; break;
    default: break;
  }
}

}  // namespace

// The earlier state is put back at the end, whatever it was, also when the queue was empty.
Routine BoosterQueue::CheckAndLaunchBoosters(bool introSequence) {
  ELevelState found = access.State();
  access.SetState(ELevelState::Boosters);
  if (!access.ActiveBoosters().empty()) co_await ExecuteBoosterQueue(introSequence);
  access.SetState(found);
}

// Each booster is charged after its banner and effect, also on a table that was empty at its turn.
Routine BoosterQueue::ExecuteBoosterQueue(bool introSequence) {
  bool solstice = trophy.TrophyId() == kSolstice;
  if (solstice) trophy.Show();
  while (!access.ActiveBoosters().empty()) {
    EBooster booster = access.ActiveBoosters().front();
    co_await ApplyBooster(booster);
    // Only the intro's boosters are charged and entered in the summary; later ones run without
    // either.
    if (introSequence) {
      access.Host().SpendBooster(booster);
      MarkUsed(access.Summary(), booster);
      co_await Seconds(kAfterCharge);
    }
    if (!access.IsAnalyzing()) co_await Seconds(kBetweenBoosters);
    // The list is fetched again after the waits, and the check for emptiness covers a list that
    // was cleared meanwhile. The entry is removed only now, so the running booster stays at the
    // front throughout its effect.
    auto& left = access.ActiveBoosters();
    if (!left.empty()) left.erase(left.begin());
  }
  if (solstice) trophy.Hide();
  // The effects may have uncovered some.
  access.CollectRevealed();
  // Outside the intro the whole queue counts as one move for the obstacles. It is made before
  // judging, so the verdict takes it into account.
  if (!introSequence) access.NextMoveOfObstacles();
  access.Judge();
}

Routine BoosterQueue::ApplyBooster(EBooster booster) {
  // An empty table gets neither banner nor effect, but the caller still charges and removes the
  // booster.
  if (access.TablePile().Empty()) co_return;
  co_await ShowBoosterInfo(booster);
  switch (booster) {
    case EBooster::Fan: co_await fan.FanBoosterEffect(); break;
    case EBooster::Magnet: co_await cards.MagnetBoosterEffect(); break;
    case EBooster::Joker: co_await cards.JokerBoosterEffect(); break;
    default: break;
  }
}

Routine BoosterQueue::ShowBoosterInfo(EBooster booster) {
  std::string name = Game::BoosterName(booster);
  return PlayBanner(name + "_title", kBoosterAtlas, name, true);
}

// The banner is not hidden before the opening wait here, unlike for a booster.
Routine BoosterQueue::ShowInfo(std::string id, std::string iconAtlas, std::string iconSprite) {
  return PlayBanner(std::move(id) + "_title", std::move(iconAtlas), std::move(iconSprite), false);
}

// The band sweeps in from the left as it opens, the name fades in on it and the icon springs up; a
// moment later all three fold away. Only the booster's banner waits a frame after it.
Routine BoosterQueue::PlayBanner(std::string textKey, std::string iconAtlas, std::string iconSprite, bool fromHidden) {
  // The strings are taken by value so that the coroutine owns them: the callers return the routine
  // unfinished, and their own strings are gone by then.
  Object* shown = banner.Get();
  if (!shown) {
    Log::Warning("The booster banner is missing: " + textKey);
    co_return;
  }
  // The banner can be destroyed during a wait, so this Ref is tested after each timed one before
  // the parts are touched again.
  Ref<Object> self = *shown;
  if (fromHidden) shown->SetActive(false);
  co_await Seconds(kBannerWait);
  if (!self) co_return;
  self->SetActive(true);
  Object* shade = self->Find("shade");
  Object* text = self->Find("text");
  Object* icon = self->Find("icon");
  if (text)
    if (auto* label = text->Get<LocalizedLabel>()) label->SetKey(textKey);
  if (icon)
    if (auto* picture = icon->Get<ABSpriteReference>()) picture->Set(iconAtlas, iconSprite);
  auto& tweens = Engine::Current().tweens();
  for (Object* part : {shade, text, icon})
    if (part) tweens.KillAll(*part, true);
  if (shade) {
    glm::vec3 open = shade->transform().LocalScale();
    // Only the width is read from the shade, because the last closing left its height at 0. A
    // scale of (6, 0, 0) opens to (6, 1, 1).
    open = {open.x, 1, 1};
    glm::vec3 place = shade->transform().LocalPosition();
    // The sweep starts to the left and ends at the place just read, so the next banner finds the
    // shade where this one did.
    shade->transform().SetLocalPosition(place - glm::vec3(kShadeSweep, 0, 0));
    shade->transform().SetLocalScale({open.x, 0, 0});
    tweens.MoveLocal(*shade, place, kShadeOpen).Ease(Ease::OutSine);
    tweens.Scale(*shade, open, kShadeOpen).Ease(Ease::OutBack);
  }
  Renderable* words = text ? text->Get<Renderable>() : nullptr;
  if (words) {
    words->SetAlpha(0);
    tweens.Alpha(*words, 1, kTextIn).Delay(kTextDelay);
  }
  if (icon) {
    icon->transform().SetLocalScale(glm::vec3(0));
    tweens.Scale(*icon, glm::vec3(1), kIconGrow).Ease(Ease::OutBack);
  }
  co_await Seconds(kBannerShown);
  if (!self) co_return;
  if (shade) {
    float width = shade->transform().LocalScale().x;
    tweens.Scale(*shade, {width, 0, 0}, kShadeClose).Ease(Ease::InBack).Delay(kShadeCloseDelay);
  }
  if (words) tweens.Alpha(*words, 0, kTextOut);
  if (icon) tweens.Scale(*icon, glm::vec3(0), kIconGrow).Ease(Ease::InBack);
  co_await Seconds(kBannerGone);
  if (!self) co_return;
  self->SetActive(false);
  // By now the banner is inactive, and the booster's effect starts a frame later.
  if (fromHidden) co_await NextFrame();
}

}  // namespace ambrel
