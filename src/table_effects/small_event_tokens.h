// The small event's tokens on the table of a story level: a generator beside the table drops five onto
// cards as the level starts and up to three each time the streak meter pays out. A token rides on its
// card and goes to the level's panel when the card leaves the table.
#pragma once

#include <functional>
#include <vector>

#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Card;
class CollectablesContainer;
class LevelEnd;
class Object;
class TableAccess;

class SmallEventTokens {
 public:
  static constexpr int kStartTokens = 5, kStreakTokens = 3;

  explicit SmallEventTokens(const TableAccess& access) : access(access) {}

  Ref<LevelEnd> levelEnd;
  // The generator (its "icon" shows the token and is where tokens start), the badge shown while the
  // level starts, and the flying token's template.
  Ref<Object> tokenGenerator;
  Ref<Object> smallEventInfoIcon;
  Ref<Object> flyingItemWithTrailPrefab;

  bool Enabled() const;
  // The cards that may take a token: none that has one, no standalone key, no deck power-up.
  std::vector<Card*> FindSuitableCardsForTokens(const std::vector<Card*>& availableCards) const;
  Routine LevelStart();
  // A full meter's share: up to three tokens, started and not awaited.
  void MeterPaidOut();
  Routine GenerateTokens(std::vector<Card*> suitableCards, int tokensQuantity);
  void ShowTokenGenerator();
  void HideTokenGenerator(std::function<void()> onComplete);
  void OnAvailableCardsForTokensChange();
  void AttachTokenToCardAtDocking(Card& card, Object& token, float time);
  static void TokenParticle(Object& token, float time);
  void SendTokenToContainer(Object& token);
  // A card leaving the table gives its token to the panel.
  void HandOverToken(Card& card);
  // The generator fades with the reward an undo takes back, and returns as it is armed again.
  void FadeGenerator(float alpha, float time, float delay);

 private:
  CollectablesContainer* Panel() const;
  bool Moving() const;
  // The card takes the token once it is still, if it is still on the table then; else the panel does.
  Routine DockWhenStill(Ref<Card> card, Ref<Object> token);

  const TableAccess& access;
  Subscription tableChanged;
};

}  // namespace ambrel
