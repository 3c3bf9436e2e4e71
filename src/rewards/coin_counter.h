// The coin display at the top of the home screen, the level screen and the reward overlay: an icon, a
// rolling number and a plus button. Every grant of coins is made pending and credited first, then shown
// as a pile of coins that flies here; while anything is pending the counter ignores the profile's coin
// changes, so the number rises only as the coins arrive. The shown and pending counts are shared by
// every counter on screen and outlive the scenes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class RollingCounter;
class TextRenderer;

// A staged coin sprite and the coins it carries.
struct Coin {
  Ref<Object> go;
  int value = 0;
};

// How an amount is staged as coin sprites: up to fifty, ten coins apiece below 510, and the first
// sprite carrying what does not divide evenly. Nothing for less than ten.
struct CoinSplit {
  int count = 0, worth = 0, remainder = 0;
  static CoinSplit Of(int amount);
  int ValueOf(int index) const { return worth + (index == 0 ? remainder : 0); }
};

class CoinCounter : public Component {
 public:
  static constexpr int kMaxCoinSprites = 50;
  static constexpr int kCoinWorth = 10;
  static constexpr float kLabelDrop = 2.25f;
  static constexpr float kLabelFade = 0.5f;
  static constexpr float kLabelLife = 1.0f;
  static constexpr float kPopSeconds = 0.25f;
  static constexpr float kFlySeconds = 0.25f;
  static constexpr float kRollSeconds = 0.75f;
  static constexpr float kChangeRollSeconds = 0.05f;
  static constexpr float kCoinVolume = 0.4f;
  static constexpr float kCoinSoundSpacing = 0.1f;
  static constexpr int kFirstCoinOrder = 100;

  Ref<Object> coinPrefab;
  Ref<Object> targetPosition;
  std::string sfxCoinCollected;

  void Fields(FieldVisitor& f) override;

  static void AddPendingCoins(int amount);
  static void ResetPendingCoins();
  static int PendingCoins();
  static int CoinsToDisplay();
  void UpdatePendingCoinsFromEventIfNeeded(int coinsCollectedFromEvent);

  // The profile's coins changed: shown at once unless coins are on their way.
  void UpdateCounter();
  void GenerateCoins(int amount, glm::vec3 centre, float width, float height, float interval, bool showValue);
  void FlyToCounter();
  void FlyToCounterWithFixedValue(int coinsValue);
  void FlySingleCoin(glm::vec3 start, Object& target, std::function<void()> onArrival);
  void ShowCoinValue();
  void HideCoinValue();
  void AddActionToPlusButton(std::function<void()> action);

  int StagedCoins() const { return static_cast<int>(coinsAtStage.size()); }
  const std::vector<Coin>& Stage() const { return coinsAtStage; }
  RollingCounter& Number() { return *rollingCounter; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Fly(int value);
  void PlayCoinSound();

  Ref<RollingCounter> rollingCounter;
  Ref<TextRenderer> coinValueText;
  Ref<Object> coinIconGO;
  std::vector<Coin> coinsAtStage;
  std::vector<Ref<TextRenderer>> coinValueTextList;
  Subscription coinsChanged;
  double lastCoinSound = -1;
};

}  // namespace ambrel
