/*
 * Plays a level's bonus streak on screen. Start looks up the level's controller, registers this
 * object as the view of its BonusMeter and takes over the meter's present state; from then on the
 * view callbacks start the animations. What is shown lives in the active flags, scales and tweens
 * of scene objects, with no copy of the streak kept here. An icon or mark that is animated again
 * first has its running tweens killed, so that an older one can't hide it later.
 */
#include "table/streak_meter.h"

#include "app/small_visuals.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(StreakMeter);

namespace {

using ESuit = CardBase::ESuit;

constexpr float kIconGrow = 0.5f, kIconShrink = 0.3f, kShrinkDelay = 0.35f, kShrinkStagger = 0.075f;
constexpr float kCardRegrowDelay = 1.2f, kCardRegrow = 0.4f;
constexpr float kMarkDelay = 1, kMarkFade = 0.1f, kMarkGrow = 0.25f;
constexpr float kBlowLife = 1.25f, kGlowFrom = 0.5f, kGlowTo = 5, kGlowGrow = 0.5f, kGlowAlpha = 0.75f;
constexpr float kGlowFade = 0.25f;
constexpr float kBadgeFrom = 1.5f, kBadgeSettle = 0.35f, kBadgeFade = 0.2f;
constexpr float kShortGlowTo = 1.5f, kShortGlowGrow = 0.4f, kShortGlowFadeIn = 0.3f, kShortGlowFadeOut = 0.15f;

constexpr const char* kJoker = "joker";
constexpr const char* kRewardMark = "streak_meter_bkg_card";

Tweens& Tw() { return Engine::Current().tweens(); }

SolitaireController* FindLevel(const Object& from) {
  Scene* scene = from.GetScene();
  return scene ? scene->FindComponent<SolitaireController>(true) : nullptr;
}

// Null when no child is active. Restarted relies on a slot showing one icon at a time, since it
// shrinks just the first one found.
Object* FirstActiveChild(Object& o) {
  for (int i = 0; i < o.ChildCount(); ++i)
    if (o.Child(i).ActiveSelf()) return &o.Child(i);
  return nullptr;
}

// A mark pops in: it turns up, fades in and grows from nothing.
void PopIn(Object& mark) {
  mark.SetActive(true);
  Tw().KillAll(mark, false);
  TweenEx::AlphaTree(mark, 0, 1, kMarkFade);
  TweenEx::Scale(mark, glm::vec3(0), glm::vec3(1), kMarkGrow).Ease(Ease::OutBack);
}

// A mark fades out and then goes.
void FadeOut(Object& mark) {
  Tw().KillAll(mark, false);
  TweenEx::AlphaTree(mark, 1, 0, kMarkFade);
  // The call runs later, when the mark may be gone, hence the Ref and its test.
  Ref<Object> ref = mark;
  Tw().Call(mark, kMarkFade, [ref] {
    if (ref) ref->SetActive(false);
  });
}

// An icon shrinks away, after `delay`, and goes.
void ShrinkAway(Object& icon, float delay) {
  Tw().KillAll(icon, false);
  Ref<Object> ref = icon;
  // Leaves the icon inactive at scale zero, so whoever shows it again must also set its scale, as
  // Bumped and Rebuilt do.
  TweenEx::Scale(icon, glm::vec3(1), glm::vec3(0), kIconShrink).Delay(delay).Ease(Ease::InOutSine).OnComplete([ref] {
    if (ref) ref->SetActive(false);
  });
}

}  // namespace

// The level isn't visited here, because Start looks it up in the scene.
void StreakMeter::Fields(FieldVisitor& f) {
  f("slots", slots);
  f("blackSlots", blackSlots);
  f("card", card);
  f("shorterStreak", shorterStreak);
  f("glow", glow);
}

// The meter picks up whatever the level has done before it was there.
void StreakMeter::Start() {
  // Must come before Meter(), which reaches the meter through this reference.
  level = FindLevel(object());
  BonusMeter* meter = Meter();
  if (!meter) return;
  meter->view = this;
  if (Object* back = card.Get())
    if (auto* sprite = back->Get<SpriteRenderer>()) sprite->SetSprite("cards_back", level->base.themeId);
  Rebuilt(meter->Suits());
  // The marks are set directly, as RewardsShown would wait for kMarkDelay before popping them in.
  if (Object* mark = Mark(kRewardMark)) mark->SetActive(meter->HasStreakReward());
  if (Object* joker = Mark(kJoker)) joker->SetActive(meter->HasJoker());
}

// The meter must not keep a pointer to a destroyed view. If another view has registered in the
// meantime, its registration is left in place.
void StreakMeter::OnDestroy() {
  if (BonusMeter* meter = Meter(); meter && meter->view == this) meter->view = nullptr;
}

BonusMeter* StreakMeter::Meter() const {
  SolitaireController* owner = level.Get();
  return owner ? &owner->bonusMeter : nullptr;
}

// Both rows share the place numbers: Spades at position 2 is blackSlots[2], while a suit other
// than Clubs and Spades, Wildcard included, is slots[2]. A position outside the row gives null,
// and the callers then show nothing.
Object* StreakMeter::SlotFor(int position, ESuit suit) const {
  const auto& row = suit == ESuit::Clubs || suit == ESuit::Spades ? blackSlots : slots;
  if (position < 0 || position >= static_cast<int>(row.size())) return nullptr;
  return row[static_cast<std::size_t>(position)].Get();
}

Object* StreakMeter::Mark(std::string_view name) const { return object().Find(name); }

void StreakMeter::Bumped(int position, ESuit suit) {
  Object* slot = SlotFor(position, suit);
  Object* icon = slot ? slot->Find(CardBase::SuitNameFor(suit)) : nullptr;
  if (!icon) return;
  icon->SetActive(true);
  // A shrink left over from Restarted would otherwise deactivate the icon when it completes.
  Tw().KillAll(*icon, false);
  TweenEx::Scale(*icon, glm::vec3(0), glm::vec3(1), kIconGrow).Ease(Ease::OutSine);
}

// With the delay, the icons go one place after another, empty places counted.
void StreakMeter::Restarted(bool withDelay) {
  for (const auto* row : {&slots, &blackSlots})
    for (std::size_t i = 0; i < row->size(); ++i) {
      Object* slot = (*row)[i].Get();
      Object* icon = slot ? FirstActiveChild(*slot) : nullptr;
      if (!icon) continue;
      // With the delay, place 0 starts at 0.35 and place 3 at 0.35 + 3 * 0.075 = 0.575, ending at
      // 0.875. Both rows use the same index, so icons at one place go together.
      ShrinkAway(*icon, withDelay ? kShrinkDelay + kShrinkStagger * static_cast<float>(i) : 0);
    }
}

void StreakMeter::RewardCollected() {
  Object* reward = card.Get();
  if (!reward) return;
  Tw().KillAll(*reward, false);
  // The tween below is given only its target, so the card is set to nothing first. It stays away
  // for 1.2 and is back at full size at 1.6.
  reward->transform().SetLocalScale(glm::vec3(0));
  Tw().Scale(*reward, glm::vec3(1), kCardRegrow).Delay(kCardRegrowDelay).Ease(Ease::OutBack);
}

// The reward's marks come back a while after it is armed again, and go at once when an undo takes it.
void StreakMeter::RewardsShown(bool shown) {
  if (!shown) {
    // FadeOut starts from full alpha, so a mark that is already hidden is left out; it would flash
    // up otherwise.
    for (const char* name : {kJoker, kRewardMark})
      if (Object* mark = Mark(name); mark && mark->ActiveSelf()) FadeOut(*mark);
    return;
  }
  Ref<StreakMeter> self = *this;
  Tw().Call(object(), kMarkDelay, [self] {
    if (!self) return;
    Object* joker = self->Mark(kJoker);
    // The meter is asked when the delay is over, not when RewardsShown is called, so the joker
    // follows the state of that moment.
    BonusMeter* meter = self->Meter();
    if (joker && !joker->ActiveSelf() && meter && meter->HasJoker()) PopIn(*joker);
    if (Object* mark = self->Mark(kRewardMark); mark && !mark->ActiveSelf()) PopIn(*mark);
  });
}

// Brings both rows to the given list without animation: everything is hidden first, then suits[k]
// is shown at place k. Entries beyond the end of a row are skipped.
void StreakMeter::Rebuilt(const std::vector<ESuit>& suits) {
  for (const auto* row : {&slots, &blackSlots})
    for (const Ref<Object>& slot : *row)
      if (slot)
        for (int i = 0; i < slot->ChildCount(); ++i) {
          // A shrink still under way would hide the icon again after the second loop has shown it.
          Tw().KillAll(slot->Child(i), false);
          slot->Child(i).SetActive(false);
        }
  for (std::size_t k = 0; k < suits.size(); ++k) {
    Object* slot = SlotFor(static_cast<int>(k), suits[k]);
    if (Object* icon = slot ? slot->Find(CardBase::SuitNameFor(suits[k])) : nullptr) {
      icon->SetActive(true);
      // The icon may have been left at scale zero by an earlier shrink.
      icon->transform().SetLocalScale(glm::vec3(1));
    }
  }
}

// Acts at once and on the joker alone, without asking the meter, where RewardsShown waits and
// checks HasJoker.
void StreakMeter::JokersShown(bool shown) {
  Object* joker = Mark(kJoker);
  if (!joker) return;
  if (!shown) {
    FadeOut(*joker);
    return;
  }
  joker->SetActive(true);
  Tw().KillAll(*joker, false);
  TweenEx::Scale(*joker, glm::vec3(0), glm::vec3(1), kMarkGrow).Ease(Ease::OutBack);
}

// A burst where the joker mark is, and its glow blown up and away.
void StreakMeter::JokerBlown() {
  Object* joker = Mark(kJoker);
  if (!joker) return;
  if (Object* blow = joker->Find("blow")) {
    // The copies hang on the meter and not on the joker mark, so they play on when the mark is
    // deactivated. The new parent is why the world position is copied over.
    Object& copy = Instantiate(*blow, &object());
    copy.SetActive(true);
    copy.transform().SetWorldPosition(blow->transform().WorldPosition());
    if (auto* particles = copy.Get<ParticleSystem>()) particles->Play();
    Destroy(copy, kBlowLife);
  }
  if (Object* above = joker->Find("glow_above")) {
    Object& copy = Instantiate(*above, &object());
    if (auto* sway = copy.Get<SoftFloat>()) sway->SetEnabled(false);
    copy.SetActive(true);
    copy.transform().SetWorldPosition(above->transform().WorldPosition());
    TweenEx::Scale(copy, glm::vec3(kGlowFrom), glm::vec3(kGlowTo), kGlowGrow).Ease(Ease::OutCubic);
    // Fully faded at 0.25, halfway through the growth of 0.5 that ends with the copy's
    // destruction.
    TweenEx::AlphaTree(copy, kGlowAlpha, 0, kGlowFade);
    Destroy(copy, kGlowGrow);
  }
}

void StreakMeter::Shortened() {
  if (Object* badge = shorterStreak.Get()) {
    badge->SetActive(true);
    TweenEx::Scale(*badge, glm::vec3(kBadgeFrom), glm::vec3(1), kBadgeSettle).Ease(Ease::InOutSine);
    TweenEx::AlphaTree(*badge, 0, 1, kBadgeFade);
  }
  // The badge stays on, while the glow goes by itself: grown at 0.4, then faded over 0.15 and
  // inactive at 0.55.
  if (Object* flash = glow.Get()) {
    flash->SetActive(true);
    TweenEx::Scale(*flash, glm::vec3(0), glm::vec3(kShortGlowTo), kShortGlowGrow).Ease(Ease::InOutSine);
    TweenEx::AlphaTree(*flash, 0, 1, kShortGlowFadeIn);
    Ref<Object> ref = *flash;
    Tw().Call(*flash, kShortGlowGrow, [ref] {
      if (!ref) return;
      TweenEx::AlphaTree(*ref, 1, 0, kShortGlowFadeOut);
      Tw().Call(*ref, kShortGlowFadeOut, [ref] {
        if (ref) ref->SetActive(false);
      });
    });
  }
}

}  // namespace ambrel
