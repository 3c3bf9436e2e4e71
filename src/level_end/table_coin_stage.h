// The end screen's own coin stage: the extra coins that a pet or a season's trophy pays at the end of a
// level pop up as a small heap around what pays them and fly one by one into the suitcase's counter,
// which rolls up by their worth. It only shows coins that were credited elsewhere; what it has been told
// of and not flown yet is kept for the whole run, apart from the coin counter's own.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "rewards/coin_counter.h"

namespace ambrel {

class RollingCounter;
class TextRenderer;

class TableCoinStage : public Component {
 public:
  static constexpr float kPopSeconds = 0.25f, kMinPopDelay = 0.1f, kMaxPopDelay = 1.0f;
  static constexpr float kMaxFlyDelay = 0.5f, kFlySeconds = 0.25f, kRollSeconds = 0.75f;
  static constexpr float kIconPulse = 1.1f, kIconPulseSeconds = 0.1f;
  static constexpr float kLabelDrop = 2.25f, kLabelFade = 0.5f, kLabelLife = 1.0f;
  static constexpr float kCoinVolume = 0.4f, kCoinSoundSpacing = 0.1f;
  static constexpr int kFirstCoinOrder = 100;

  // The coin sprite and the "+N" label that the stage copies.
  Ref<Object> coinTemplate;
  Ref<TextRenderer> valueLabelTemplate;
  std::string sfxCoinCollected;

  void Fields(FieldVisitor& f) override;

  // Every caller tells of its amount before it stages it; only that lets the coins fly.
  static void AddPendingCoinsForFlyingCoins(int value);
  static void ResetPendingCoinsForFlyingCoins();
  static int PendingCoinsForFlyingCoins();

  // The amount as coins around `centre`, within the half extents; each pops up `interval` after the one
  // before, or after its own random moment when the interval is 0.
  void GenerateCoins(int coinsCollected, glm::vec3 centre, float width, float height, float interval, bool showValue);
  // Every staged coin flies to where `target` stands as it sets off, and the counter rolls up by their sum
  // from the number it shows. Nothing happens while nothing was told of.
  void FlyToRollingCounter(RollingCounter& counter, Object& target);
  // The amount beside what pays it: a copy of `prefab` (a label with a rolling counter) at `at`, which
  // fades in, rolls up to the amount and fades away.
  static void ShowCoinLabel(Object& prefab, glm::vec3 at, int amount);
  void ShowCoinValue();
  void HideCoinValue();

  const std::vector<Coin>& Stage() const { return coinsAtStage; }

 private:
  void UpdateCoinText(float alpha);
  void DelayedScale(float delay, Ref<Object> coin);
  void DelayedFly(float delay, Ref<Object> coin, Ref<Object> icon, glm::vec3 iconScale);
  void PlayCoinSound();

  std::vector<Coin> coinsAtStage;
  std::vector<Ref<TextRenderer>> coinValueTextList;
};

}  // namespace ambrel
