#include "table/streak_meter.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(StreakMeter);

namespace {

constexpr const char* kAtlas = "ui_level";
constexpr float kIconGrow = 0.5f, kIconShrink = 0.3f, kShrinkDelay = 0.35f, kShrinkStagger = 0.075f;
constexpr float kCardRegrowDelay = 1.2f, kCardRegrow = 0.4f, kRewardMarkDelay = 1, kRewardMarkFade = 0.1f;
constexpr float kPanelHeight = 0.82f, kPanelPadding = 0.5f, kCardGap = 0.75f, kCardScale = 0.34f;

const char* IconOf(CardBase::ESuit suit) {
  switch (suit) {
    case CardBase::ESuit::Clubs: return "meter_clubs";
    case CardBase::ESuit::Diamonds: return "meter_diamonds";
    case CardBase::ESuit::Hearts: return "meter_hearts";
    case CardBase::ESuit::Spades: return "meter_spades";
    default: return "meter_wildcard";
  }
}

SolitaireController* FindLevel(const Object& from) {
  Scene* scene = from.GetScene();
  for (int i = 0; scene && i < scene->RootCount(); ++i)
    if (auto* level = scene->Root(i).GetInChildren<SolitaireController>(true)) return level;
  return nullptr;
}

}  // namespace

void StreakMeter::Fields(FieldVisitor&) {}

void StreakMeter::Start() {
  level = FindLevel(object());
  if (level) Build(level->bonusMeter.StreakSize());
}

void StreakMeter::Build(int count) {
  float width = kSpacing * static_cast<float>(count - 1);
  Object& panel = CreateObject("panel", &object());
  auto& frame = panel.Add<SlicedSprite>();
  frame.layer = Layer::UI;
  frame.SetSprite("ui_common", "counter");
  frame.size = {width + kPanelPadding * 2 + kCardGap, kPanelHeight};
  panel.transform().SetLocalPosition({kCardGap / 2, 0, 0});
  for (int i = 0; i < count; ++i) {
    Object& place = CreateObject("place" + std::to_string(i), &object());
    place.transform().SetLocalPosition({-width / 2 + kSpacing * static_cast<float>(i), 0, 0});
    auto& sprite = place.Add<SpriteRenderer>();
    sprite.layer = Layer::UI;
    sprite.order = 1;
    sprite.SetSprite(kAtlas, "meter_slot");
    places.push_back(place);
  }
  Object& card = CreateObject("card", &object());
  card.transform().SetLocalPosition({width / 2 + kCardGap, 0.05f, 0});
  card.transform().SetLocalEulerAngles({0, 0, -12});
  card.transform().SetLocalScale(glm::vec3(kCardScale));
  auto& back = card.Add<SpriteRenderer>();
  back.layer = Layer::UI;
  back.order = 2;
  back.SetSprite("cards_back", level->base.themeId);
  rewardCard = card;
}

// The reward card grows back a while after a payout; a reward that an undo took back hides it until
// the meter is armed again.
void StreakMeter::ShowRewardCard(bool armed) {
  Object* card = rewardCard.Get();
  if (!card) return;
  auto& tweens = Engine::Current().tweens();
  auto& back = card->Need<SpriteRenderer>();
  if (!armed) {
    tweens.Alpha(back, 0, kRewardMarkFade);
    return;
  }
  tweens.Alpha(back, 1, kRewardMarkFade).Delay(kRewardMarkDelay);
}

// Each new icon grows in; an emptied meter shows its empty places again.
void StreakMeter::Update(float) {
  SolitaireController* meterOf = level.Get();
  if (!meterOf) return;
  const BonusMeter& meter = meterOf->bonusMeter;
  const auto& suits = meter.Suits();
  object().SetActive(meter.shown);
  auto& tweens = Engine::Current().tweens();
  if (meter.HasStreakReward() != armedShown) {
    armedShown = meter.HasStreakReward();
    ShowRewardCard(armedShown);
  }
  if (meter.Collections() != collectionsShown) {
    collectionsShown = meter.Collections();
    if (Object* card = rewardCard.Get()) {
      card->transform().SetLocalScale(glm::vec3(0));
      tweens.Scale(*card, glm::vec3(kCardScale), kCardRegrow).Delay(kCardRegrowDelay).Ease(Ease::OutBack);
    }
  }
  if (suits == shown) return;
  for (std::size_t i = 0; i < places.size(); ++i) {
    Object* place = places[i].Get();
    if (!place) continue;
    bool filled = i < suits.size();
    bool changed = filled != (i < shown.size()) || (filled && suits[i] != shown[i]);
    if (!changed) continue;
    tweens.KillAll(*place, false);
    if (filled) {
      place->Need<SpriteRenderer>().SetSprite(kAtlas, IconOf(suits[i]));
      place->transform().SetLocalScale(glm::vec3(0));
      tweens.Scale(*place, glm::vec3(1), kIconGrow).Ease(Ease::OutSine);
      continue;
    }
    // An emptied place shrinks its icon away (one after another when the meter paid) and shows the
    // empty place again.
    float delay = meter.EmptiedByCollect() ? kShrinkDelay + kShrinkStagger * static_cast<float>(i) : 0;
    Ref<Object> ref = *place;
    tweens.Scale(*place, glm::vec3(0), kIconShrink).Delay(delay).Ease(Ease::InOutSine).OnComplete([ref] {
      if (!ref) return;
      ref->Need<SpriteRenderer>().SetSprite(kAtlas, "meter_slot");
      ref->transform().SetLocalScale(glm::vec3(1));
    });
  }
  shown = suits;
}

}  // namespace ambrel
