// The small event's claim after a won story level: the tokens of the level (and the dolphin's) are
// written to the event in one go, the suitcase's token flies to the event's window, and its bar of 50
// tokens a tier fills, each full bar's reward box flying into the window. The tier rewards themselves
// are drawn later by the home screen.
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class LevelEnd;

class SmallEventClaim : public Component {
 public:
  static constexpr int kTierTokens = 50;
  static constexpr int kBoxVersion = 6;

  Ref<LevelEnd> levelEnd;
  // The event's window: "counter" (a text with one child), "progress_bar" (with the marker "reward_box"),
  // "rewards_root" and the event's picture "icon".
  Ref<Object> smallEventProgressInfo;
  Ref<Object> flyingItemWithTrailPrefab;
  // Raised once the claim has shown everything.
  Event<> OnSmallEventProgressShown;

  void Fields(FieldVisitor& f) override;

  // Adds the tokens to the small event; with no slot in the suitcase to fly from, only that.
  static void WriteTokens(int tokensToCollect);
  Routine CollectTokensForSmallEvent(int tokensToCollect);
};

}  // namespace ambrel
