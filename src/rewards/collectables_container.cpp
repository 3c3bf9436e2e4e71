/*
 * Keeps one number per kind of collectable and turns grants into labels and sprites that end in
 * that number. SetupContainer has to come first: it builds an entry per kind and fills the maps in
 * which the other methods look kinds up. Rising labels add to the tally at once, while coins and
 * tokens add on landing, in the callback that ends their flight. flyingCollectables holds the
 * flights still open, so GetQuantity gives the full sum only once IsReady is true.
 */
#include "rewards/collectables_container.h"

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "rewards/reward_random.h"
#include "state/saturating.h"

namespace ambrel {

AMBREL_COMPONENT(CollectablesContainer);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

constexpr float kPanelSlideSeconds = 0.5f;
constexpr float kLabelRaise = 0.5f, kLabelRise = 1.75f, kLabelSeconds = 1.0f;
constexpr float kCountRollSeconds = 0.2f;
constexpr float kScatter = 0.25f, kCoinFadeIn = 0.1f, kFirstFlight = 0.75f, kFlightStep = 0.1f;
constexpr float kDiveBelowIcon = 3.0f, kTokenFlight = 0.75f;
constexpr float kBump = 1.25f, kBumpSeconds = 0.1f, kSpentCoinLife = 2.0f;
constexpr const char* kCoinLabelParts[] = {"coin", "value"};
constexpr const char* kStreakLabelParts[] = {"coin", "value", "super_streak"};

}  // namespace

void CollectablesContainer::Fields(FieldVisitor& f) {
  f("flyingCoinPrefab", flyingCoinPrefab);
  f("superStreakPrefab", superStreakPrefab);
  f("flyingCoinNoValuePrefab", flyingCoinNoValuePrefab);
  f("coinsCollectedSfx", coinsCollectedSfx);
}

// The panel shifts left by 1.1 for each kind after the first, and the entries run leftwards from
// -1.05. Two kinds put the panel at 0.3 - 1.1 = -0.8 and the entries at -1.05 and -2.15.
void CollectablesContainer::SetupContainer(std::span<const Collectable> kinds) {
  Log::Info("Setup collectables container.");
  int n = static_cast<int>(kinds.size());
  Object& panel = object().At("panel");
  Tw().MoveLocalAxis(panel, Axis::X, panelBaseXPosition - baseXIncrement * static_cast<float>(n - 1),
                     kPanelSlideSeconds)
      .Ease(Ease::OutBack);
  Object& prefab = object().At("collectable_prefab");
  for (int i = 0; i < n; ++i) {
    const Collectable& kind = kinds[static_cast<std::size_t>(i)];
    Object& entry = Instantiate(prefab, &object());
    collectablesGO.emplace_back(entry);
    entry.SetActive(true);
    entry.transform().SetLocalPosition(
        {collectableBaseXPosition - baseXIncrement * static_cast<float>(i), collectableBasYPosition, 0});
    if (!kind.spriteName.empty()) entry.At("icon").Need<ABSpriteReference>().Set(kind.spriteAtlasName, kind.spriteName);
    entry.At("quantity").Need<TextRenderer>().SetText("0");
    collectablesDic[kind.type] = 0;
    iconGoDic[kind.type] = entry.At("icon");
    rollingCountersDic[kind.type] = entry.At("quantity").Need<RollingCounter>();
  }
}

int CollectablesContainer::GetQuantity(ECollectable kind) const {
  auto it = collectablesDic.find(kind);
  if (it == collectablesDic.end()) {
    Log::Warning("Container was setup poorly!");
    return 0;
  }
  return it->second;
}

Object* CollectablesContainer::Icon(ECollectable kind) const {
  auto it = iconGoDic.find(kind);
  return it == iconGoDic.end() ? nullptr : it->second.Get();
}

// The tally changes at once; only the number on screen takes rollSeconds to catch up. A kind that
// was not set up is logged and its amount dropped.
void CollectablesContainer::Count(ECollectable kind, int amount, float rollSeconds) {
  auto it = collectablesDic.find(kind);
  if (it == collectablesDic.end()) {
    Log::Warning("Container was setup poorly!");
    return;
  }
  it->second = SaturatingAdd(it->second, amount);
  rollingCountersDic[kind]->StartRolling(it->second, rollSeconds, 0, 0, "");
}

// Fade and rise both last one second, so the label is destroyed just as it turns invisible. The
// end height is measured from point, not from the label: one placed 0.5 above it climbs 1.25, one
// placed on it climbs 1.75.
void CollectablesContainer::RiseAndFade(Object& label, glm::vec3 point, std::span<const char* const> fading) {
  for (const char* part : fading) {
    Object& o = label.At(part);
    // The coin fades from wherever it stands; the texts from fully shown.
    Tween fade =
        part == std::string_view("coin") ? Tw().Alpha(o, 0, kLabelSeconds) : TweenEx::Alpha(o, 1, 0, kLabelSeconds);
    fade.Ease(Ease::InSine);
  }
  Ref<Object> ref = label;
  Tw().MoveAxis(label, Axis::Y, point.y + kLabelRise, kLabelSeconds).OnComplete([ref] {
    if (Object* o = ref.Get()) Destroy(*o);
  });
}

void CollectablesContainer::GenerateFlyingCoinUp(glm::vec3 point, int value, bool onlyInfo) {
  Object& label = Instantiate(*flyingCoinPrefab);
  label.SetActive(true);
  label.transform().SetWorldPosition(point + glm::vec3(0, kLabelRaise, 0));
  label.At("value").Need<TextRenderer>().SetText(std::to_string(value));
  // With onlyInfo the label shows an amount and the tally stays as it is.
  if (!onlyInfo) Count(ECollectable::Coins, value, kCountRollSeconds);
  RiseAndFade(label, point, kCoinLabelParts);
}

void CollectablesContainer::GenerateSuperStreakCoin(glm::vec3 point, int value, bool) {
  Object& label = Instantiate(*superStreakPrefab);
  label.SetActive(true);
  label.transform().SetWorldPosition(point);
  label.At("value").Need<TextRenderer>().SetText(std::to_string(value));
  Count(ECollectable::Coins, value, kCountRollSeconds);
  RiseAndFade(label, point, kStreakLabelParts);
}

void CollectablesContainer::GenerateFlyingCoins(glm::vec3 point, int value) {
  glm::vec3 at = point;
  for (int i = 0; i < kFlyingCoinsPerGrant; ++i) {
    ++flyingCollectables;
    Object& coin = Instantiate(*flyingCoinNoValuePrefab);
    coin.SetActive(true);
    // The offset adds to the previous coin's place, not to point, so the fifth coin can stand up
    // to 5 * 0.25 = 1.25 away on either axis.
    at += glm::vec3(RandomBetween(-kScatter, kScatter), RandomBetween(-kScatter, kScatter), 0);
    coin.transform().SetWorldPosition(at);
    TweenEx::AlphaTree(coin, 0, 1, kCoinFadeIn);
    // Flights last from 0.75 s to 1.15 s in steps of 0.1 s, so the coins leave together and land
    // one by one.
    GrabCoin(coin, value / kFlyingCoinsPerGrant, kFirstFlight + kFlightStep * static_cast<float>(i));
  }
}

// The icon's position is read once, at take-off; an icon that moves later is not followed. The
// kind must have been set up, as iconGoDic.at throws for a missing one. The tween handed back is
// the one along the path, so a caller's OnComplete runs on arrival.
Tween CollectablesContainer::FlyToIcon(Object& item, ECollectable kind, float seconds, Ease ease, float scale) {
  glm::vec3 start = item.transform().WorldPosition();
  glm::vec3 icon = iconGoDic.at(kind)->transform().WorldPosition();
  Tw().Scale(item, glm::vec3(scale), seconds).Ease(Ease::InExpo);
  Tw().Rotate(item, glm::vec3(0), seconds);
  return Tw().Bezier(item, start, icon - glm::vec3(0, kDiveBelowIcon, 0), icon, seconds).Ease(ease);
}

// Takes one from flyingCollectables on landing but adds none at the start, so the caller counts
// the coin first, as GenerateFlyingCoins does.
void CollectablesContainer::GrabCoin(Object& coin, int value, float flyingTime) {
  UiSound::Play(coinsCollectedSfx);
  Ref<Object> ref = coin;
  FlyToIcon(coin, ECollectable::Coins, flyingTime, Ease::InSine, 1).OnComplete([this, ref, value] {
    Count(ECollectable::Coins, value, kCountRollSeconds);
    BumpIcon(ECollectable::Coins);
    --flyingCollectables;
    if (Object* c = ref.Get()) {
      if (Object* picture = c->Find("coin"))
        if (auto* sprite = picture->Get<ABSpriteReference>()) sprite->Unset();
      Destroy(*c, kSpentCoinLife);
    }
  });
}

// Adds itself to flyingCollectables, unlike GrabCoin, so callers must not do it for the token.
void CollectablesContainer::GrabSmallToken(Object& token) {
  ++flyingCollectables;
  Ref<Object> ref = token;
  FlyToIcon(token, ECollectable::SmallTokens, kTokenFlight, Ease::OutSine, collectablesBaseScale)
      .OnComplete([this, ref] {
        Count(ECollectable::SmallTokens, 1, 0);
        BumpIcon(ECollectable::SmallTokens);
        --flyingCollectables;
        if (Object* t = ref.Get()) Destroy(*t);
      });
}

void CollectablesContainer::BumpIcon(ECollectable kind) {
  Object* icon = Icon(kind);
  if (!icon) return;
  // Swells from the present scale but shrinks to the fixed base: from rest 0.55 * 1.25 = 0.6875,
  // then back to 0.55. Aiming at the constant keeps quick repeated bumps from leaving the icon
  // enlarged.
  icon->transform().SetLocalScale(icon->transform().LocalScale() * kBump);
  Tw().Scale(*icon, glm::vec3(collectablesBaseScale), kBumpSeconds);
}

}  // namespace ambrel
