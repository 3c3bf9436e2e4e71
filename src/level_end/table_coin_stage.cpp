/*
 * Scatters won coins over the table, then sends them to a coin counter. GenerateCoins fills
 * coinsAtStage, and FlyToRollingCounter empties it, but only if the amount was announced
 * beforehand through AddPendingCoinsForFlyingCoins. That pending amount lives in HandOver, outside
 * any one stage. Coins and labels are held in Refs and looked up again when a delayed step runs.
 */
#include "level_end/table_coin_stage.h"

#include <cstdlib>

#include "app/counters.h"
#include "app/small_visuals.h"
#include "app/sound_controller.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/text_renderer.h"
#include "rewards/reward_random.h"
#include "state/init_options.h"

namespace ambrel {

AMBREL_COMPONENT(TableCoinStage);

namespace {
Tweens& Tw() { return Engine::Current().tweens(); }
// Returns a reference, so the static functions change the shared amount itself.
int& Pending() { return HandOver::Instance().stagePendingCoins; }
}  // namespace

void TableCoinStage::Fields(FieldVisitor& f) {
  f("coinTemplate", coinTemplate);
  f("valueLabelTemplate", valueLabelTemplate);
  f("sfxCoinCollected", sfxCoinCollected);
}

void TableCoinStage::AddPendingCoinsForFlyingCoins(int value) { Pending() += value; }
void TableCoinStage::ResetPendingCoinsForFlyingCoins() { Pending() = 0; }
int TableCoinStage::PendingCoinsForFlyingCoins() { return Pending(); }

// Does not touch the pending amount; the caller announces it. Width and height reach to both sides
// of the centre, so a width of 2 spreads the coins over 4.
void TableCoinStage::GenerateCoins(int coinsCollected, glm::vec3 centre, float width, float height, float interval,
                                   bool showValue) {
  CoinSplit split = CoinSplit::Of(coinsCollected);
  for (int i = 0; i < split.count && coinTemplate; ++i) {
    float dx = RandomBetween(-width, width), dy = RandomBetween(-height, height);
    Object& coin = Instantiate(*coinTemplate);
    coin.SetActive(true);
    coin.transform().SetWorldPosition({centre.x + dx, centre.y + dy, 0});
    coin.transform().SetLocalEulerAngles(glm::vec3(0));
    // Gives every coin its own drawing order, so that overlapping coins stack the same way
    // throughout.
    for (Renderable* r : coin.GetAllInChildren<Renderable>()) r->order = kFirstCoinOrder + i;
    coin.transform().SetLocalScale(glm::vec3(0));
    float drawn = RandomBetween(kMinPopDelay, kMaxPopDelay);
    coinsAtStage.push_back({coin, split.ValueOf(i)});
    // A positive interval pops the coins in turn, with 0.1 the third one after 0.2 s; otherwise
    // each waits a random time.
    DelayedScale(interval > 0 ? static_cast<float>(i) * interval : drawn, coin);
  }
  if (!showValue || !valueLabelTemplate) return;
  Object& label = Instantiate(valueLabelTemplate->object());
  label.SetActive(true);
  label.transform().SetWorldPosition({centre.x, centre.y - kLabelDrop, centre.z});
  auto& text = label.Need<TextRenderer>();
  text.SetText("+" + std::to_string(coinsCollected));
  // Must be in the list before ShowCoinValue, whose fade reaches the labels through it.
  coinValueTextList.emplace_back(text);
  ShowCoinValue();
}

// A coin gone before its moment (its screen went) is passed over.
void TableCoinStage::DelayedScale(float delay, Ref<Object> coin) {
  Tw().Call(object(), delay, [this, coin] {
    Object* c = coin.Get();
    if (!c) return;
    if (auto* bob = c->Get<SoftFloatVertical>()) bob->SetEnabled(true);
    Tw().Scale(*c, glm::vec3(1), kPopSeconds).OnComplete([this] { PlayCoinSound(); });
  });
}

void TableCoinStage::FlyToRollingCounter(RollingCounter& counter, Object& target) {
  // Taken before any coin lands: later pulses overlap, and each must bring the icon back to this
  // size, not to one caught in mid-pulse.
  glm::vec3 iconScale = target.transform().LocalScale();
  // With nothing pending the coins stay on the stage and the counter does not move.
  if (Pending() <= 0) return;
  int sum = 0;
  for (const Coin& c : coinsAtStage) {
    DelayedFly(RandomBetween(0, kMaxFlyDelay), c.go, target, iconScale);
    sum += c.value;
  }
  coinsAtStage.clear();
  const std::string& shown = counter.counterText ? counter.counterText->text : std::string();
  // The text is the only source of the starting number. atoi stops at the first character that is
  // not a digit, so the counter must show plain digits; an empty text counts as 0.
  int start = std::atoi(shown.c_str());
  // Subtracts only what was sent: with 50 pending and coins worth 30, 20 stay pending. A counter
  // showing 120 then rolls to 150 at once, without waiting for the coins to land.
  Pending() -= sum;
  counter.SetStartingValue(static_cast<float>(start), 0, "");
  counter.StartRolling(static_cast<float>(start + sum), kRollSeconds, 0, 0, "");
}

void TableCoinStage::DelayedFly(float delay, Ref<Object> coin, Ref<Object> icon, glm::vec3 iconScale) {
  Object* c = coin.Get();
  if (!c) return;
  Tw().Call(*c, delay, [this, coin, icon, iconScale] {
    Object* c = coin.Get();
    Object* to = icon.Get();
    if (!c || !to) return;
    // Switched off for the flight, so that the move alone sets the coin's position.
    if (auto* bob = c->Get<SoftFloatVertical>()) bob->SetEnabled(false);
    // Where the icon stands as the coin sets off; it does not follow a moving icon.
    Tw().Move(*c, to->transform().WorldPosition(), kFlySeconds).OnComplete([this, coin, icon, iconScale] {
      if (Object* i = icon.Get()) {
        Tw().Scale(*i, iconScale * kIconPulse, kIconPulseSeconds);
        // Delayed by the length of the first tween, so the icon shrinks back only once it has
        // grown.
        Tw().Scale(*i, iconScale, kIconPulseSeconds).Delay(kIconPulseSeconds);
      }
      PlayCoinSound();
      if (Object* c = coin.Get()) Destroy(*c);
    });
  });
}

void TableCoinStage::PlayCoinSound() {
  if (SoundController* sound = SoundController::Instance())
    sound->PlaySingleSoundInTime(sfxCoinCollected, kCoinVolume, kCoinSoundSpacing);
}

void TableCoinStage::ShowCoinLabel(Object& prefab, glm::vec3 at, int amount) {
  constexpr float kIn = 0.4f, kRollAt = 0.3f, kRoll = 0.2f, kOutAt = 1.2f, kOut = 0.5f;
  Object& label = Instantiate(prefab, prefab.Parent());
  label.transform().SetWorldPosition(at);
  label.transform().SetLocalEulerAngles(glm::vec3(0));
  label.SetActive(true);
  TweenEx::AlphaTree(label, 0, 1, kIn);
  Ref<Object> ref = label;
  Tw().Call(label, kRollAt, [ref, amount] {
    if (Object* l = ref.Get())
      if (auto* counter = l->GetInChildren<RollingCounter>()) {
        counter->SetStartingValue(0, 0, "");
        counter->StartRolling(static_cast<float>(amount), kRoll, 0, 0, "");
      }
  });
  Tw().Call(label, kOutAt, [ref] {
    if (Object* l = ref.Get()) TweenEx::AlphaTree(*l, 1, 0, kOut);
  });
}

void TableCoinStage::UpdateCoinText(float alpha) {
  for (auto& label : coinValueTextList)
    if (TextRenderer* t = label.Get()) t->SetAlpha(alpha);
}

// One alpha drives the whole list, so labels already there fade in again with a new one.
void TableCoinStage::ShowCoinValue() {
  Tw().Value(object(), 0.0f, 1.0f, kLabelFade, [this](float a) { UpdateCoinText(a); });
}

// Fading and removal are timed separately: kLabelLife must not be shorter than kLabelFade, or the
// labels would go in mid-fade. The removal takes whatever is in the list at that moment, including
// a label added meanwhile.
void TableCoinStage::HideCoinValue() {
  Tw().Value(object(), 1.0f, 0.0f, kLabelFade, [this](float a) { UpdateCoinText(a); });
  Tw().Call(object(), kLabelLife, [this] {
    for (auto& label : coinValueTextList)
      if (TextRenderer* t = label.Get()) Destroy(t->object());
    coinValueTextList.clear();
  });
}

}  // namespace ambrel
