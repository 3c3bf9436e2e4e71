// The collection event's tokens at the end of a won story level: every card left in the deck turns into
// a token that rises and flies into the level's collection window, the tokens are added to the event at
// once, and the window's bar fills tier by tier, each completed tier's reward box flying off it. Also the
// single token flights that the pets use, and the reward boxes on a bar, which the small event's claim
// shares.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class ABSpriteReference;
class Card;
class LevelEnd;

class CollectionTokens : public Component {
 public:
  static constexpr int kCollectionBoxVersion = 0;  // a tier's box comes from its reward type

  Ref<LevelEnd> levelEnd;
  // The level's collection window: "progress_bar" (a bar with the box marker "reward_box"), "counter",
  // "rewards_root" and its picture.
  Ref<Object> collectionInfoWindow;
  // A flying token: a picture with a trail.
  Ref<Object> flyingItemWithTrailPrefab;

  void Fields(FieldVisitor& f) override;

  // Credits the tokens to the running event at once, then presents them.
  Routine CollectTokensFromDeckCards(int tokensFromCards, int tokensFromPet);
  void GenerateCollectionTokenOnDeckCardDicard(int cardCounter, Card& card);
  void GenerateTokenAtPosition(glm::vec3 position, Object& flyTo, const ABSpriteReference& tokenSpriteRef);
  void GenerateTokenAtPosition(glm::vec3 position, Object& flyTo, const std::string& atlasName,
                               const std::string& spriteName);

  // A reward box of that version put on the window's bar where its marker stands.
  static Object* CreateRewardBoxOnProgressBar(Object& progressInfoButton, int boxVersion);
  // The box leaves the bar for the window's row of collected boxes.
  static void CollectBoxRewardForTier(Object& box, Object& root);
  // The window's "+N" rises from its badge, glowing and swelling once.
  static void PopCounter(Object& window, int tokens);
  // The bar slides out of the badge and fades in, or slides back and fades away.
  static void SlideBarIn(Object& bar);
  static void SlideBarOut(Object& bar);

 protected:
  // The two lessons of the collection event belong to this screen.
  void Start() override;

 private:
  Object* MakeToken(glm::vec3 at, const std::string& atlas, const std::string& sprite);
  // The lesson's step until the player ends it; the first holds the deck's discard meanwhile.
  Routine RunTutorialStep(int step, bool holdsDiscard);
  Object* BoxForTotal(Object& window, int total) const;
};

}  // namespace ambrel
