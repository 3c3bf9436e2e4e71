/*
 * Shows the player's coins and lets newly won ones fly in. The shared HandOver holds two numbers,
 * the coins displayed and those pending, which together should equal the profile's coins. Coins
 * are announced as pending, laid out by GenerateCoins and then sent off by one of the fly calls,
 * which moves their value from pending to displayed and rolls the number. Because the numbers are
 * shared, coins announced under one counter can be shown by the next.
 */
#include "rewards/coin_counter.h"

#include <algorithm>

#include <glm/common.hpp>

#include "app/button_standard.h"
#include "app/counters.h"
#include "app/small_visuals.h"
#include "app/ui_sound.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/text_renderer.h"
#include "rewards/reward_random.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/saturating.h"

namespace ambrel {

AMBREL_COMPONENT(CoinCounter);

namespace {

HandOver& Shared() { return HandOver::Instance(); }
int ProfileCoins() { return Player::State().Global().Coins(); }
Tweens& Tw() { return Engine::Current().tweens(); }

constexpr float kMinPopDelay = 0.1f, kMaxPopDelay = 1.0f, kMaxFlyDelay = 0.5f;
constexpr float kIconPulse = 1.1f, kIconPulseSeconds = 0.1f;
constexpr float kSingleCoinScale = 0.75f, kSingleCoinDip = 0.5f;
constexpr int kSingleCoinOrder = 1000;

void SetOrder(Object& o, int order) {
  for (Renderable* r : o.GetAllInChildren<Renderable>()) r->order = order;
}

}  // namespace

// Divides an amount into a count of coins, the worth of each and a remainder. If kMax were 10 and
// kWorth 5, 23 would give 4 coins of 5 and 3 over, 54 would give 10 of 5 and 4 over, and 57, past
// the limit of 55, would give 10 of 5 and 7 over. The first limit is one coin above the maximum,
// so the second case never yields more than kMax coins.
CoinSplit CoinSplit::Of(int amount) {
  constexpr int kMax = CoinCounter::kMaxCoinSprites, kWorth = CoinCounter::kCoinWorth;
  if (amount >= (kMax + 1) * kWorth) return {kMax, amount / kMax, amount % kMax};
  if (amount >= kWorth) return {amount / kWorth, kWorth, amount % kWorth};
  return {};
}

void CoinCounter::Fields(FieldVisitor& f) {
  f("coinPrefab", coinPrefab);
  f("targetPosition", targetPosition);
  f("sfxCoinCollected", sfxCoinCollected);
}

void CoinCounter::AddPendingCoins(int amount) { Shared().pendingCoins = SaturatingAdd(Shared().pendingCoins, amount); }
void CoinCounter::ResetPendingCoins() { Shared().pendingCoins = 0; }
int CoinCounter::PendingCoins() { return Shared().pendingCoins; }
int CoinCounter::CoinsToDisplay() { return Shared().coinsToDisplay; }

// After a restart the event's coins are credited and none are pending: the counter shows the profile's
// coins, and flying them in again would count them twice.
void CoinCounter::UpdatePendingCoinsFromEventIfNeeded(int coinsCollectedFromEvent) {
  if (Shared().pendingCoins == coinsCollectedFromEvent) return;
  Shared().pendingCoins = coinsCollectedFromEvent;
  // With 500 coins in the profile and 30 from the event, the counter shows 470 and the flight
  // brings the 30.
  Shared().coinsToDisplay = SaturatingSub(ProfileCoins(), coinsCollectedFromEvent);
  rollingCounter->SetStartingValue(Shared().coinsToDisplay, 0, "");
}

void CoinCounter::Awake() {
  rollingCounter = object().At("counter").Need<RollingCounter>();
  coinIconGO = object().Find("icon");
  // The "+N" labels are copies of this one, placed in the world rather than on the counter, in the
  // counter's own scene so that they go with it.
  if (Object* value = object().Find("coin_value")) {
    value->SetRootOfOwnScene();
    coinValueText = value->Need<TextRenderer>();
    // The original stays invisible; ShowCoinValue fades in its copies.
    coinValueText->SetAlpha(0);
  }
}

void CoinCounter::OnEnable() {
  coinsChanged = GlobalState::OnCoinsChange().Subscribe([this] { UpdateCounter(); });
}

void CoinCounter::OnDisable() { coinsChanged.Reset(); }

void CoinCounter::Start() {
  // Pending coins are already in the profile, so they are taken off here and added again by Fly:
  // 120 with 20 pending starts at 100.
  Shared().coinsToDisplay = SaturatingSub(ProfileCoins(), Shared().pendingCoins);
  rollingCounter->SetStartingValue(Shared().coinsToDisplay, 0, "");
}

void CoinCounter::OnDestroy() {
  HandOver& s = Shared();
  // A flight worth more than was pending leaves a negative rest, which must not carry over to the
  // next counter.
  s.pendingCoins = std::max(s.pendingCoins, 0);
  if (!Player::Instance().HasState()) return;
  // Checks the books: displayed plus pending should be the profile's total. The Polish messages
  // say that the coins agree or that they do not.
  int global = ProfileCoins(), counter = SaturatingAdd(s.coinsToDisplay, s.pendingCoins);
  if (global == counter)
    Log::Info("COINY się zgadzają! Global: {} | Counter: {}", global, counter);
  else
    Log::Warning("COINY się nie zgadzają!!! Global: {} | Counter: {}", global, counter);
}

void CoinCounter::UpdateCounter() {
  // While coins are pending the profile is ahead of the display on purpose; rolling to it now
  // would show them before they fly, and Fly would then add them a second time.
  if (Shared().pendingCoins != 0) return;
  Shared().coinsToDisplay = ProfileCoins();
  rollingCounter->StartRolling(Shared().coinsToDisplay, kChangeRollSeconds, 0, 0, "");
}

// Only lays the coins out and leaves both shared numbers alone; the amount has to be announced
// through AddPendingCoins, or Fly returns at once.
void CoinCounter::GenerateCoins(int amount, glm::vec3 centre, float width, float height, float interval,
                                bool showValue) {
  CoinSplit split = CoinSplit::Of(amount);
  for (int i = 0; i < split.count; ++i) {
    Object& coin = Instantiate(*coinPrefab);
    coin.SetActive(true);
    // The offsets run both ways, so the coins cover twice `width` by twice `height` around the
    // centre.
    coin.transform().SetWorldPosition(
        {centre.x + RandomBetween(-width, width), centre.y + RandomBetween(-height, height), 0});
    coin.transform().SetLocalEulerAngles(glm::vec3(0));
    coin.transform().SetLocalScale(glm::vec3(0));
    SetOrder(coin, kFirstCoinOrder + i);
    coinsAtStage.push_back({coin, split.ValueOf(i)});
    // With an interval of 0.1 the coins pop in order, the fourth after 0.3 seconds; with zero or
    // less each waits a random time.
    float delay = interval > 0 ? static_cast<float>(i) * interval : RandomBetween(kMinPopDelay, kMaxPopDelay);
    // The coin may be destroyed before its tween ends, so the callback looks it up again instead
    // of keeping a pointer.
    Ref<Object> ref = coin;
    Tw().Scale(coin, glm::vec3(1), kPopSeconds).Delay(delay).OnComplete([this, ref] {
      if (Object* c = ref.Get())
        if (auto* bob = c->Get<SoftFloatVertical>()) bob->SetEnabled(true);
      PlayCoinSound();
    });
  }
  if (showValue && coinValueText) {
    Object& label = Instantiate(coinValueText->object());
    label.SetActive(true);
    label.transform().SetWorldPosition({centre.x, centre.y - kLabelDrop, centre.z});
    auto& text = label.Need<TextRenderer>();
    text.SetText("+" + std::to_string(amount));
    coinValueTextList.emplace_back(text);
    // Fades in every label in the list, so older ones start again from invisible as well.
    ShowCoinValue();
  }
}

void CoinCounter::PlayCoinSound() {
  double now = Engine::Current().Time();
  // Coins that land close together share one sound. A negative time means that none has been
  // played yet.
  if (lastCoinSound >= 0 && now - lastCoinSound < kCoinSoundSpacing) return;
  lastCoinSound = now;
  UiSound::Play(sfxCoinCollected);
}

void CoinCounter::FlyToCounter() {
  int sum = 0;
  for (const Coin& c : coinsAtStage) sum = SaturatingAdd(sum, c.value);
  Fly(sum);
}

// The value need not match the coins on stage: it alone decides what is added, and the number
// rolls even if no coin flies.
void CoinCounter::FlyToCounterWithFixedValue(int coinsValue) { Fly(coinsValue); }

void CoinCounter::Fly(int value) {
  // The coins stay on stage in this case, ready for a later call.
  if (Shared().pendingCoins <= 0) return;
  Ref<Object> icon = coinIconGO;
  for (const Coin& c : coinsAtStage) {
    Object* coin = c.go.Get();
    if (!coin) continue;
    Ref<Object> ref = *coin;
    float delay = RandomBetween(0, kMaxFlyDelay);
    Tw().Call(*coin, delay, [this, ref, icon] {
      Object* coin = ref.Get();
      if (!coin) return;
      // Floating stops before the flight begins, so that it does not move the coin at the same
      // time as the chase.
      if (auto* bob = coin->Get<SoftFloatVertical>()) bob->SetEnabled(false);
      // The counter may still be sliding in: the coin aims at where it is in every frame.
      glm::vec3 from = coin->transform().WorldPosition();
      Ref<Object> target = targetPosition;
      auto chase = [ref, target, from](float t) {
        Object* c = ref.Get();
        Object* to = target.Get();
        if (c && to) c->transform().SetWorldPosition(glm::mix(from, to->transform().WorldPosition(), t));
      };
      Tw().Value(*coin, 0.0f, 1.0f, kFlySeconds, chase).Ease(Ease::OutQuad).OnComplete([this, ref, icon] {
        if (Object* i = icon.Get()) {
          Tw().Scale(*i, glm::vec3(kIconPulse), kIconPulseSeconds);
          Tw().Scale(*i, glm::vec3(1), kIconPulseSeconds).Delay(kIconPulseSeconds);
        }
        PlayCoinSound();
        if (Object* c = ref.Get()) Destroy(*c);
      });
    });
  }
  // The books are settled at once, before any coin lands. Emptying the list keeps a second call
  // from sending the same coins again; the flights hold their own references.
  coinsAtStage.clear();
  Shared().coinsToDisplay = SaturatingAdd(Shared().coinsToDisplay, value);
  // The same value leaves one number and enters the other, so their sum holds: 100 and 20 become
  // 120 and 0.
  Shared().pendingCoins = SaturatingSub(Shared().pendingCoins, value);
  rollingCounter->StartRolling(Shared().coinsToDisplay, kRollSeconds, 0, 0, "");
}

// Purely a picture: neither shared number changes, so any crediting is up to `onArrival`, which
// runs even if the coin is gone by then.
void CoinCounter::FlySingleCoin(glm::vec3 start, Object& target, std::function<void()> onArrival) {
  Object& coin = Instantiate(*coinPrefab);
  coin.SetActive(true);
  coin.transform().SetWorldPosition(start);
  coin.transform().SetLocalScale(glm::vec3(kSingleCoinScale));
  for (Renderable* r : coin.GetAllInChildren<Renderable>()) r->layer = Layer::Top;
  SetOrder(coin, kSingleCoinOrder);
  // Read once, so unlike the coins in Fly this one does not follow a target that moves.
  glm::vec3 end = target.transform().WorldPosition();
  // One point serves as both controls and bends the path downwards: from (0, 0) to (4, 2) it is
  // (2, 0.5).
  glm::vec3 mid = (start + end) * 0.5f - glm::vec3(0, kSingleCoinDip, 0);
  Ref<Object> ref = coin;
  Tw().Bezier(coin, mid, mid, end, kFlySeconds).OnComplete([ref, done = std::move(onArrival)] {
    if (Object* c = ref.Get()) Destroy(*c);
    if (done) done();
  });
}

void CoinCounter::ShowCoinValue() {
  for (auto& label : coinValueTextList)
    if (TextRenderer* t = label.Get()) {
      t->SetAlpha(0);
      Tw().Alpha(*t, 1, kLabelFade);
    }
}

void CoinCounter::HideCoinValue() {
  for (auto& label : coinValueTextList)
    if (TextRenderer* t = label.Get()) {
      // Set to full first, so a label still fading in jumps to opaque before it fades out.
      t->SetAlpha(1);
      Tw().Alpha(*t, 0, kLabelFade);
    }
  // Every label present when the time is up goes, also those made since this call.
  Tw().Call(object(), kLabelLife, [this] {
    for (auto& label : coinValueTextList)
      if (TextRenderer* t = label.Get()) Destroy(t->object());
    coinValueTextList.clear();
  });
}

void CoinCounter::AddActionToPlusButton(std::function<void()> action) {
  auto& button = object().At("plus_btn").Need<ButtonStandard>();
  // Both kinds of handler are cleared, so the new action replaces the earlier ones instead of
  // running after them.
  button.onClick.BoundHandlers().clear();
  button.onClick.ClearRuntime();
  button.onClick.Add(*this, std::move(action));
}

}  // namespace ambrel
