// The level screen's tally of what the player collects in one level: coins and, while the small event
// runs, its tokens. Coins and tokens fly in from the table and the numbers grow when they land. Nothing
// is credited here: the level end reads the counts, and waits until nothing is in flight.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/tween.h"

namespace ambrel {

class RollingCounter;

enum class ECollectable { None = 0, Coins = 1, SmallTokens = 2 };

struct Collectable {
  ECollectable type = ECollectable::None;
  std::string spriteAtlasName;
  std::string spriteName;  // empty keeps the template's icon
};

class CollectablesContainer : public Component {
 public:
  static constexpr float panelBaseXPosition = 0.3f;
  static constexpr float collectableBaseXPosition = -1.05f;
  static constexpr float collectableBasYPosition = 0.035f;
  static constexpr float baseXIncrement = 1.1f;
  static constexpr float collectablesBaseScale = 0.55f;
  static constexpr int kFlyingCoinsPerGrant = 5;

  Ref<Object> flyingCoinPrefab;
  Ref<Object> superStreakPrefab;
  Ref<Object> flyingCoinNoValuePrefab;
  std::string coinsCollectedSfx;

  void Fields(FieldVisitor& f) override;

  void SetupContainer(std::span<const Collectable> kinds);
  int GetQuantity(ECollectable kind) const;
  bool IsReady() const { return flyingCollectables <= 0; }
  void GenerateFlyingCoinUp(glm::vec3 point, int value, bool onlyInfo);
  void GenerateFlyingCoins(glm::vec3 point, int value);
  void GenerateSuperStreakCoin(glm::vec3 point, int value, bool showParticle);
  void GrabCoin(Object& coin, int value, float flyingTime);
  void GrabSmallToken(Object& token);
  void BumpIcon(ECollectable kind);
  Object* Icon(ECollectable kind) const;

 private:
  void RiseAndFade(Object& label, glm::vec3 point, std::span<const char* const> fading);
  void Count(ECollectable kind, int amount, float rollSeconds);
  // Dives below the icon and rises into it, growing to `scale` and turning upright.
  Tween FlyToIcon(Object& item, ECollectable kind, float seconds, Ease ease, float scale);

  int flyingCollectables = 0;
  std::vector<Ref<Object>> collectablesGO;
  std::map<ECollectable, int> collectablesDic;
  std::map<ECollectable, Ref<Object>> iconGoDic;
  std::map<ECollectable, Ref<RollingCounter>> rollingCountersDic;
};

}  // namespace ambrel
