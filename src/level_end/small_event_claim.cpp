/*
 * Plays the small event's claim as one routine: the total is saved first, then the token's flight,
 * the counter and the bar replay the gain from values read before the save. The bar works in tiers
 * of kTierTokens, and each full tier sends its reward box into the window. The finishing event is
 * raised at the end of either branch, whether or not a tier was filled.
 */
#include "level_end/small_event_claim.h"

#include <memory>

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "level_end/collection_tokens.h"
#include "level_end/level_end.h"
#include "level_end/level_end_sequence.h"
#include "state/player.h"

namespace ambrel {

AMBREL_COMPONENT(SmallEventClaim);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

constexpr const char* kWindowGroup = "$left_small_event";
constexpr const char* kSuitcaseSlot = "lagguge_clone/collectables/reward_small_event";
constexpr float kWindowIn = 0.5f, kTokenFly = 1.0f, kTokenShrink = 0.3f, kBump = 1.1f, kBumpTime = 0.2f;
constexpr glm::vec3 kFirstPull{-5, 0, 0}, kLastPull{0, -2, 0};
constexpr float kBarFill = 1.0f;
constexpr float kQuarter = 0.25f, kHalf = 0.5f, kBarWait = 0.75f, kLong = 1.0f;

}  // namespace

void SmallEventClaim::Fields(FieldVisitor& f) {
  f("levelEnd", levelEnd);
  f("smallEventProgressInfo", smallEventProgressInfo);
  f("flyingItemWithTrailPrefab", flyingItemWithTrailPrefab);
}

// Does nothing when no small event is running.
void SmallEventClaim::WriteTokens(int tokensToCollect) {
  if (SmallEventState* event = Player::State().SmallEvent()) event->SetTokens(event->Tokens() + tokensToCollect);
}

// Needs levelEnd and smallEventProgressInfo to be set; the prefab and the suitcase slot may be
// missing, which skips the flight but not the bar.
Routine SmallEventClaim::CollectTokensForSmallEvent(int tokensToCollect) {
  SmallEventState* event = Player::State().SmallEvent();
  // Both values must be read before the write, or the bar would start from the new total and count
  // the tokens twice.
  const int cur = event ? event->Tokens() : 0;
  const int c = event ? event->CollectedRewards() : 0;
  // The one write of the claim, before anything is shown.
  WriteTokens(tokensToCollect);
  LevelEnd& end = *levelEnd;
  const std::string& atlas = end.events.smallEventAtlasAssetName;
  Object& window = *smallEventProgressInfo;
  window.SetActive(true);
  TweenEx::AlphaTree(window, 0, 1, kWindowIn);

  auto& bar = window.At("progress_bar").Need<ProgressBar>();
  Object& barObject = bar.object();
  bar.Hide();
  Ref<Object> box;
  if (Object* b = CollectionTokens::CreateRewardBoxOnProgressBar(window, kBoxVersion)) box = *b;
  // v is the bar's value, m its maximum, r the tokens still to show and t the total shown so far.
  // With 80 tokens and one reward collected, v starts at 80 - 50 = 30.
  int v = cur - kTierTokens * c, m = kTierTokens, r = tokensToCollect, t = cur;
  bar.SetMinMaxValues(0, static_cast<float>(m));
  bar.UpdateBar(static_cast<float>(v));
  if (Object* icon = window.Find("icon"))
    if (auto* ref = icon->Get<ABSpriteReference>()) ref->Set(atlas, "icon_dashboard");

  // The suitcase's token flies to where the window rests.
  Object* screen = end.Sequence() ? end.Sequence()->congratulations.Get() : nullptr;
  Object* slot = screen ? screen->Find(kSuitcaseSlot) : nullptr;
  if (slot && flyingItemWithTrailPrefab) {
    Object& icon = slot->At("icon");
    // Place and size are read before the slot is destroyed, so the token starts exactly where the
    // suitcase's icon was.
    glm::vec3 from = icon.transform().WorldPosition(), scale = icon.transform().LossyScale();
    slot->SetParent(nullptr);
    Destroy(*slot);
    Object& token = Instantiate(*flyingItemWithTrailPrefab);
    token.SetName("token");
    token.SetActive(true);
    token.transform().SetWorldPosition(from);
    token.transform().SetLocalScale(scale);
    if (auto* ref = token.GetInChildren<ABSpriteReference>()) ref->Set(atlas, "token");
    DashboardController* groups = end.Groups();
    glm::vec3 rest = groups ? groups->GetObjectWorldDefaultPosition(kWindowGroup) : window.transform().WorldPosition();
    Tw().Scale(token, glm::vec3(1), kTokenFly);
    Ref<Object> ref = token, win = window;
    // Shared by the flight's callback and the waiting routine, so the flag lives as long as either
    // needs it.
    auto arrived = std::make_shared<bool>(false);
    Tw().Bezier(token, from + kFirstPull, rest + kLastPull, rest, kTokenFly)
        .Ease(Ease::InOutQuad)
        .OnComplete([ref, win, arrived] {
          if (Object* o = ref.Get()) {
            Tw().Scale(*o, glm::vec3(0), kTokenShrink);
            Destroy(*o, kTokenShrink);
          }
          if (Object* w = win.Get()) Tw().Scale(*w, glm::vec3(kBump), kBumpTime).Loops(2, LoopType::Yoyo);
          *arrived = true;
        });
    co_await Until([arrived] { return *arrived; });
    // Gives the landed token time to shrink away before the counter pops.
    co_await Seconds(kTokenShrink);
  }

  CollectionTokens::PopCounter(window, tokensToCollect);
  co_await Seconds(kHalf);

  CollectionTokens::SlideBarIn(barObject);
  co_await Seconds(kBarWait);

  // The gain stays within this tier: one fill and no box. Reaching exactly 50 counts as full and
  // takes the other branch.
  if (r + v < m) {
    v += r;
    co_await Seconds(kQuarter);
    bar.UpdateBarInTime(static_cast<float>(v), kBarFill);
    co_await Seconds(kLong);
  } else {
    co_await Seconds(kQuarter);
    bar.UpdateBarInTime(static_cast<float>(m), kBarFill);
    co_await Seconds(kLong);
    if (Object* b = box.Get()) CollectionTokens::CollectBoxRewardForTier(*b, window);
    int k = 1;
    // Each pass books the bar just filled and shows the next; t + r stays the same throughout.
    // From 30 with 90 tokens: the first pass takes 20, leaving 70, and fills a whole bar; the
    // second takes 50, leaving 20, which is below 50, so the bar stops at 20.
    while (true) {
      int d = m - v;
      r -= d;
      t += d;
      v = t - kTierTokens * (c + k);
      m = kTierTokens;
      bool last = r + v <= kTierTokens - 1;
      if (last) v = r;
      co_await Seconds(kHalf);
      CollectionTokens::SlideBarOut(barObject);
      // The tokens ended exactly on a full bar, so no empty bar is brought in after it.
      if (r == 0) {
        co_await Seconds(kLong);
        break;
      }
      co_await Seconds(kHalf);
      bar.SetMinMaxValues(0, static_cast<float>(m));
      bar.UpdateBar(0);
      co_await Seconds(kLong);
      // Cleared first, so that the old box cannot be collected again if no new one is made.
      box = Ref<Object>();
      if (Object* b = CollectionTokens::CreateRewardBoxOnProgressBar(window, kBoxVersion)) box = *b;
      CollectionTokens::SlideBarIn(barObject);
      bar.UpdateBarInTime(static_cast<float>(last ? v : m), kBarFill);
      ++k;
      co_await Seconds(kLong);
      // The last bar is only partly filled, so its box stays where it is.
      if (last) break;
      if (Object* b = box.Get()) CollectionTokens::CollectBoxRewardForTier(*b, window);
    }
  }
  OnSmallEventProgressShown.Raise();
}

}  // namespace ambrel
