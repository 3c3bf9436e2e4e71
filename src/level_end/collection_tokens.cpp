/*
 * Credits collection event tokens and plays their presentation at the level's end.
 * CollectTokensFromDeckCards adds them to the player's state first and then replays the gain from
 * the old total, filling the bar tier by tier and sending off a reward box for each completed one.
 * It paces itself by flags on LevelEnd and clears isEventAnimRunning when done. The token flights
 * are separate chains of tweens that change no totals. Start registers the two lessons that
 * RunTutorialStep later runs and waits for.
 */
#include "level_end/collection_tokens.h"

#include <algorithm>

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/tutorial.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/text_renderer.h"
#include "level_end/level_end.h"
#include "rewards/inventory_view.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/saturating.h"
#include "table/card.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(CollectionTokens);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

constexpr const char* kWindowGroup = "$left_event_collection";
constexpr float kWindowIn = 0.5f, kSettle = 1.0f;
constexpr float kCounterRise = 1.5f, kCounterPulse = 0.75f, kCounterGlow = 0.75f, kCounterScale = 1.2f;
constexpr float kCounterWait = 0.5f;
constexpr float kBarIn = 0.5f, kBarX = 2.05f, kBarOutFrom = 1.8f, kBarWait = 0.75f, kBarFill = 1.0f;
constexpr float kShortWait = 0.25f, kHalf = 0.5f, kLong = 1.0f, kDolphinExtra = 1.5f;
constexpr float kTokenGrow = 0.3f, kTokenSmall = 0.3f, kTokenRise = 0.5f, kTokenRiseTime = 0.5f;
constexpr float kTokenFly = 0.75f, kPulse = 1.1f, kPulseTime = 0.2f, kShrink = 0.2f, kGone = 0.1f;
constexpr glm::vec3 kPositionFormOffset{0.5f, 0.5f, 0};
constexpr float kBoxScale = 0.275f, kBoxFly = 1.0f, kBoxShrink = 0.5f, kBoxSmall = 0.2f, kBoxStep = 0.1f;
constexpr int kBoxOrder = 50;

// Pulses `o` from `scale` to 1.1 times it and back; a pulse that starts while the last one still runs
// starts from `scale` too, so that the window ends at its size.
void Pulse(Object& o, glm::vec3 scale) {
  // Two yoyo loops of 0.2 s are one swell and one return, 0.4 s in all.
  TweenEx::Scale(o, scale, scale * kPulse, kPulseTime).Loops(2, LoopType::Yoyo);
}

}  // namespace

void CollectionTokens::Fields(FieldVisitor& f) {
  f("levelEnd", levelEnd);
  f("collectionInfoWindow", collectionInfoWindow);
  f("flyingItemWithTrailPrefab", flyingItemWithTrailPrefab);
}

void CollectionTokens::Start() {
  Tutorial* tutorial = Tutorial::Instance();
  if (!tutorial) return;
  using Step = TutorialBase::EStep;
  // Static, so the lambda below can use it without capturing it.
  static constexpr glm::vec3 kText{0, -1.2f, 0};
  for (auto [step, text] : {std::pair{Step::CollectionEvent_1, "tutorial_collection_event_1"},
                            {Step::CollectionEvent_2, "tutorial_collection_event_2"}})
    tutorial->RegisterStep(step, {[text](Tutorial& t) {
                                    t.ShowText(kText, text, nullptr, false, true);
                                    t.AutoCompleteOnClick();
                                    // Each lesson is a single step: it goes straight to Finish,
                                    // and the second one is started separately by RunTutorialStep.
                                    t.nextStep = Step::Finish;
                                  },
                                  {}});
}

Object* CollectionTokens::MakeToken(glm::vec3 at, const std::string& atlas, const std::string& sprite) {
  if (!flyingItemWithTrailPrefab) return nullptr;
  Object& token = Instantiate(*flyingItemWithTrailPrefab);
  token.SetName("token");
  token.transform().SetWorldPosition(at);
  token.transform().SetLocalEulerAngles(glm::vec3(0));
  token.SetActive(true);
  // The prefab's picture is looked for among its children, and a prefab without one still flies,
  // with its own look.
  if (auto* ref = token.GetInChildren<ABSpriteReference>()) ref->Set(atlas, sprite);
  return &token;
}

void CollectionTokens::GenerateCollectionTokenOnDeckCardDicard(int, Card& card) {
  Object* window = collectionInfoWindow.Get();
  Object* token = MakeToken(card.object().transform().WorldPosition(), levelEnd->events.eventAtlasAssetName, "token");
  if (!token || !window) return;
  TweenEx::Scale(*token, glm::vec3(0), glm::vec3(kTokenSmall), kTokenGrow);
  Ref<Object> ref = *token, to = *window;
  // The token rises for 0.5 s, flies for 0.75 s, then shrinks and is destroyed 0.3 s later, about
  // 1.55 s in all. Each stage starts from the previous one's completion and looks its objects up
  // again, because either may be gone by then.
  Tw().MoveAxis(*token, Axis::Y, token->transform().WorldPosition().y + kTokenRise, kTokenRiseTime)
      .OnComplete([ref, to] {
        Object* t = ref.Get();
        Object* w = to.Get();
        if (!t || !w) return;
        Tw().Scale(*t, glm::vec3(1), kTokenFly);
        TweenEx::MoveOnCurve(*t, w->transform().WorldPosition(), kTokenFly).Ease(Ease::InOutQuad).OnComplete([ref, to] {
          if (Object* w = to.Get()) Pulse(*w, glm::vec3(1));
          if (Object* t = ref.Get()) {
            Tw().Scale(*t, glm::vec3(0), kShrink).Ease(Ease::InQuad);
            // The delay outlasts the 0.2 s shrink by 0.1 s, so the token is at zero size before it
            // goes.
            Destroy(*t, kShrink + kGone);
          }
        });
      });
}

void CollectionTokens::GenerateTokenAtPosition(glm::vec3 position, Object& flyTo,
                                               const ABSpriteReference& tokenSpriteRef) {
  GenerateTokenAtPosition(position, flyTo, tokenSpriteRef.atlas, tokenSpriteRef.sprite);
}

void CollectionTokens::GenerateTokenAtPosition(glm::vec3 position, Object& flyTo, const std::string& atlasName,
                                               const std::string& spriteName) {
  Object* token = MakeToken(position, atlasName, spriteName);
  if (!token) return;
  // Read at launch and used as the pulse's start and end on arrival, so a target that is not at
  // size 1 keeps its size. The target should be at rest when this is called.
  glm::vec3 targetScale = flyTo.transform().LocalScale();
  TweenEx::Scale(*token, glm::vec3(0), glm::vec3(kTokenSmall), kTokenGrow);
  Ref<Object> ref = *token, to = flyTo;
  Tw().Move(*token, position + kPositionFormOffset, kTokenRiseTime).OnComplete([ref, to, targetScale] {
    Object* t = ref.Get();
    Object* w = to.Get();
    if (!t || !w) return;
    Tw().Scale(*t, glm::vec3(1), kTokenFly);
    TweenEx::MoveOnCurve(*t, w->transform().WorldPosition(), kTokenFly)
        .Ease(Ease::InOutQuad)
        .OnComplete([ref, to, targetScale] {
          if (Object* w = to.Get()) Pulse(*w, targetScale);
          if (Object* t = ref.Get()) {
            Tw().Scale(*t, glm::vec3(0), kShrink).Ease(Ease::InQuad);
            Destroy(*t, kShrink + kGone);
          }
        });
  });
}

Object* CollectionTokens::CreateRewardBoxOnProgressBar(Object& progressInfoButton, int boxVersion) {
  Object& bar = progressInfoButton.At("progress_bar");
  Object& marker = bar.At("reward_box");
  // The marker only supplies the position; it stays hidden from here on, even when no box can be
  // made.
  marker.SetActive(false);
  RewardContainer* box = InventoryView::CreateRewardContainer(ERewardContainerType::Box_1, boxVersion);
  if (!box) return nullptr;
  Object& o = box->object();
  // Parented before the position is set, because the marker's local position is relative to the
  // same bar.
  o.SetParent(&bar);
  o.transform().SetLocalPosition(marker.transform().LocalPosition());
  o.transform().SetLocalScale(glm::vec3(kBoxScale));
  o.SetActive(true);
  return &o;
}

void CollectionTokens::CollectBoxRewardForTier(Object& box, Object& root) {
  Object& row = root.At("rewards_root");
  int before = row.ChildCount();
  // Taken before the box changes parent, to work out the local scale that keeps its apparent size
  // in the row.
  glm::vec3 worldScale = box.transform().LossyScale();
  SortingGroup* existing = box.Get<SortingGroup>();
  auto& group = existing ? *existing : box.Add<SortingGroup>();
  // A new group is drawn with the window it joins, not beneath the end screen.
  if (!existing) group.layer = Layer::UI;
  // Later boxes are drawn over earlier ones: with two already in the row, the third gets order 52.
  group.order = before + kBoxOrder;
  glm::vec3 b = box.transform().WorldPosition();
  box.SetParent(&row, true);
  glm::vec3 r = row.transform().WorldPosition();
  // The count now includes this box, so the first one lands 0.1 to the right of the row's origin
  // and the third 0.3.
  int n = row.ChildCount();
  glm::vec3 t{r.x + kBoxStep * static_cast<float>(n), r.y, r.z};
  // The distance is always subtracted, so the first point lies left of the box whichever side the
  // row is on. From x 0 to a target at x 2 it is at -1, and the box swings outwards before turning
  // to the row.
  const glm::vec3 path[] = {{b.x - std::abs(t.x - b.x) / 2, r.y - 1, 0}, t, t};
  box.transform().SetWorldPosition(b);
  Tw().Path(box, path, kBoxFly).Ease(Ease::InOutQuad);
  glm::vec3 parentScale = row.transform().LossyScale();
  // World scale divided by the row's scale: 0.275 in a row scaled 0.5 starts at 0.55 locally. The
  // lower limit avoids a division by zero when the row is scaled to nothing.
  glm::vec3 local = worldScale / glm::max(parentScale, glm::vec3(1e-6f));
  TweenEx::Scale(box, local, glm::vec3(kBoxSmall), kBoxShrink);
}

void CollectionTokens::PopCounter(Object& window, int tokens) {
  Object& counter = window.At("counter");
  if (auto* text = counter.Get<TextRenderer>()) text->SetText("+" + std::to_string(tokens));
  counter.SetActive(true);
  TweenEx::MoveLocalY(counter, 0, 1, kCounterRise).Ease(Ease::InOutQuad);
  // Two loops of 0.75 s match the 1.5 s rise, so the counter is brightest halfway up and
  // transparent again at the top. That is why nothing has to hide it afterwards.
  TweenEx::Alpha(counter, 0, 1, kCounterPulse).Loops(2, LoopType::Yoyo);
  if (counter.ChildCount() > 0)
    TweenEx::Alpha(counter.Child(0), 0, kCounterGlow, kCounterPulse).Loops(2, LoopType::Yoyo);
  TweenEx::Scale(counter, glm::vec3(1), glm::vec3(kCounterScale), kCounterPulse)
      .Ease(Ease::InOutSine)
      .Loops(2, LoopType::Yoyo);
}

void CollectionTokens::SlideBarIn(Object& bar) {
  bar.SetActive(true);
  TweenEx::AlphaTree(bar, 0, 1, kBarIn);
  TweenEx::MoveLocalX(bar, 0, kBarX, kBarIn);
}

void CollectionTokens::SlideBarOut(Object& bar) {
  // The bar stays active and merely becomes transparent, which lets the tier loop change its range
  // and value unseen before it slides in again.
  TweenEx::AlphaTree(bar, 1, 0, kBarIn);
  TweenEx::MoveLocalX(bar, kBarOutFrom, 0, kBarIn);
}

Object* CollectionTokens::BoxForTotal(Object& window, int total) const {
  const CollectionEventState* state = Player::State().CollectionEvent();
  const CollectionEventData* data = state ? GameData::GetCollectionEventById(state->EventId()) : nullptr;
  // An empty reward list must stop here, since its size is the divisor below.
  if (!data || data->eventRewards.empty()) return nullptr;
  // Tiers past the end of the list start over: with 5 rewards, tier 7 uses the reward at index 2.
  int tier = GameData::EventCountCurrentRewardTier(*data, total) % static_cast<int>(data->eventRewards.size());
  int version = GameData::EventRewardBoxVersion(data->eventRewards[static_cast<std::size_t>(tier)].RewardType);
  return CreateRewardBoxOnProgressBar(window, version);
}

// The lesson of the step runs until the player ends it; without the lesson machine there is none to wait for.
Routine CollectionTokens::RunTutorialStep(int step, bool holdsDiscard) {
  Tutorial* tutorial = Tutorial::Instance();
  // Any step other than 1 means the second lesson.
  auto lesson = step == 1 ? ETutorial::CollectionEvent_1 : ETutorial::CollectionEvent_2;
  if (!tutorial || Player::State().IsTutorialCompleted(lesson)) co_return;
  if (holdsDiscard && levelEnd) levelEnd->collectionTokensTutorialRunning = true;
  // Subscribed before the step runs, so that even an immediate completion is recorded. The wait
  // below looks at the player's state, which this handler updates.
  Subscription done = tutorial->OnTutorialCompleted.Subscribe([lesson] {
    if (!Player::State().IsTutorialCompleted(lesson)) Player::State().CompleteTutorial(lesson);
  });
  tutorial->RunStep(step == 1 ? TutorialBase::EStep::CollectionEvent_1 : TutorialBase::EStep::CollectionEvent_2);
  co_await Until([lesson] { return Player::State().IsTutorialCompleted(lesson); });
  if (holdsDiscard && levelEnd) levelEnd->collectionTokensTutorialRunning = false;
}

Routine CollectionTokens::CollectTokensFromDeckCards(int tokensFromCards, int tokensFromPet) {
  LevelEnd& end = *levelEnd;
  Object& window = *collectionInfoWindow;
  window.SetActive(true);
  TweenEx::AlphaTree(window, 0, 1, kWindowIn);

  CollectionEventState* state = Player::State().CollectionEvent();
  const CollectionEventData* data = state ? GameData::GetCollectionEventById(state->EventId()) : nullptr;
  // Must be read before the credit below; the whole presentation starts from this old total.
  const int tokensOnStart = state ? state->Tokens() : 0;
  const int total = tokensFromCards + tokensFromPet;
  // Credited before the first wait, so the tokens count even if the presentation is cut short.
  if (state) state->SetTokens(SaturatingAdd(tokensOnStart, total));
  end.level->summary.eventTokens = total;
  if (!data) {
    // Both ways out of this routine clear the flag, so whatever waits on it can go on.
    end.isEventAnimRunning = false;
    co_return;
  }

  auto& bar = window.At("progress_bar").Need<ProgressBar>();
  bar.Hide();
  Ref<Object> box = Ref<Object>();
  // The old total decides the box, because the bar first shows the tier the player was in before
  // this level.
  if (Object* b = BoxForTotal(window, tokensOnStart)) box = *b;
  int barValue = GameData::EventCountValueProgressBar(*data, tokensOnStart);
  int barMaxValue =
      GameData::EventCountMaxValueProgressBar(*data, GameData::EventCountCurrentRewardTier(*data, tokensOnStart));
  bar.SetMinMaxValues(0, static_cast<float>(barMaxValue));
  bar.UpdateBar(static_cast<float>(barValue));
  end.ShowGroups({kWindowGroup});
  if (Object* icon = window.Find("icon"))
    if (auto* ref = icon->Get<ABSpriteReference>()) ref->Set(end.events.eventAtlasAssetName, "icon_dashboard");
  // remainingTokens is what the bar has yet to show, and tokensTotal the total it has reached.
  int remainingTokens = total, tokensTotal = tokensOnStart;

  // The first lesson comes before the wait for the discarded cards because it holds the discard
  // back while it runs. The second follows once cards and pet are done, and holds nothing.
  if (tokensFromCards > 0) co_await RunTutorialStep(1, true);
  if (tokensFromCards > 0) co_await Until([&end] { return end.areDeckCardsDiscarded; });
  if (tokensFromPet > 0) co_await Until([&end] { return !end.isDolphinAnimRunning; });
  co_await Seconds(kSettle);
  if (tokensFromCards > 0) co_await RunTutorialStep(2, false);

  CollectionTokens::PopCounter(window, total);
  co_await Seconds(kCounterWait);

  Object& barObject = bar.object();
  CollectionTokens::SlideBarIn(barObject);
  co_await Seconds(kBarWait);
  co_await Seconds(kShortWait);

  bool isTokensRemaining = false, max = false;
  // At 3 of 10, 4 tokens stop at 7 and no box is won. Exactly 7 tokens fill the tier and take the
  // other branch.
  if (remainingTokens + barValue < barMaxValue) {
    tokensTotal = SaturatingAdd(tokensOnStart, remainingTokens);
    remainingTokens = 0;
    barValue = GameData::EventCountValueProgressBar(*data, tokensTotal);
    bar.UpdateBarInTime(static_cast<float>(barValue), kBarFill);
    co_await Seconds(kLong);
  } else {
    bar.UpdateBarInTime(static_cast<float>(barMaxValue), kBarFill);
    co_await Seconds(kLong);
    if (Object* b = box.Get()) CollectBoxRewardForTier(*b, window);
    isTokensRemaining = true;
    // Each pass books the tier just filled and prepares the next. From 8 of 10 with 25 tokens and
    // tiers of 10, the first pass books 2 and leaves 23, the second books 10 and leaves 13, and
    // the third books 10 and leaves 3. The first two passes each fill another tier and send its
    // box off, while the third fills the bar to 3 and ends the loop.
    while (isTokensRemaining) {
      max = false;
      // Must be computed before barValue and barMaxValue are replaced by those of the next tier.
      int filled = barMaxValue - barValue;
      remainingTokens -= filled;
      tokensTotal = SaturatingAdd(tokensTotal, filled);
      barValue = GameData::EventCountValueProgressBar(*data, tokensTotal);
      barMaxValue =
          GameData::EventCountMaxValueProgressBar(*data, GameData::EventCountCurrentRewardTier(*data, tokensTotal));
      if (barValue + remainingTokens < barMaxValue) {
        isTokensRemaining = false;
        tokensTotal = SaturatingAdd(tokensTotal, remainingTokens);
        barValue = GameData::EventCountValueProgressBar(*data, tokensTotal);
      } else {
        max = true;
      }
      co_await Seconds(kHalf);
      CollectionTokens::SlideBarOut(barObject);
      // The tokens ended exactly on a tier's edge: the bar has slid away and no empty tier is
      // shown after it.
      if (remainingTokens == 0) {
        co_await Seconds(kLong);
        break;
      }
      // Matches the 0.5 s slide out, so the new range and the jump to 0 happen once the bar has
      // faded.
      co_await Seconds(kHalf);
      bar.SetMinMaxValues(0, static_cast<float>(barMaxValue));
      bar.UpdateBar(0);
      co_await Seconds(kLong);
      // Cleared first, so that if no new box can be made the one already collected is not sent off
      // a second time.
      box = Ref<Object>();
      // The credited total minus the tokens yet to show is the total at the new tier's start: 33
      // less 23 gives 10 in the example above.
      if (Object* b = BoxForTotal(window, (state ? state->Tokens() : 0) - remainingTokens)) box = *b;
      CollectionTokens::SlideBarIn(barObject);
      bar.UpdateBarInTime(static_cast<float>(max ? barMaxValue : barValue), kBarFill);
      if (max) {
        co_await Seconds(kLong);
        if (Object* b = box.Get()) CollectBoxRewardForTier(*b, window);
      }
    }
    // A last, partly filled tier gets its second to finish here; full tiers have already waited
    // inside the loop.
    if (!max && remainingTokens > 0) co_await Seconds(kLong);
  }
  if (end.events.isCollectionEventDrawnByDolphin) co_await Seconds(kDolphinExtra);
  end.isEventAnimRunning = false;
}

}  // namespace ambrel
