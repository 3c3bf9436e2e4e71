// The hourly coins: a head-up button that charges over an hour and then pays a fixed amount, through a
// window that shows the amount, the claim and, when an ad is ready, an ad that doubles it. Once the coin
// jar is owned, the same button and window pay the jar's units. Every claim reschedules the reminder,
// counts itself, may start the jar's offer and tells the house that coins were just collected.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class CoinCounter;
class CoinJar;
class HouseController;
class Object;
class TimeCounter;
class WindowBaseOld;

class CollectingButton : public Component {
 public:
  static constexpr const char* kGroup = "$top_collecting_button";
  static constexpr const char* kPlace = "hourly_coins";
  static constexpr float kShowTime = 0.75f;
  static constexpr float kCrossFadeEvery = 5;
  static constexpr float kFadeShort = 0.33f;
  static constexpr float kFadeLong = 0.66f;
  static constexpr float kCoinsSpread = 1.5f;
  static constexpr float kCoinsShown = 1;
  static constexpr float kBeforeTrophy = 0.5f;
  static constexpr float kWindowJarScale = 0.6f;
  static constexpr float kWindowJarDrop = 0.27f;
  static constexpr float kClaimTextDrop = 0.4f;

  // Raised once a claim, after its coins are credited.
  Event<> OnHourlyCoinsCollected;

  Ref<WindowBaseOld> collectingWindow;
  Ref<HouseController> houseController;
  Ref<CoinJar> coinJar;
  float collectButtonNoAdXPos = 0;
  float collectTextNoAdYPos = -0.2f;

  void Fields(FieldVisitor& f) override;

  void ShowCollectingWindow();
  void ShowCollectingWindowTutorial();
  void ShowCollectingButton();
  void ForceRefreshButton() { UpdateButton(); }
  void ShowOnlyCountingTimer();
  void CollectCoinsButton();
  void CollectCoins(bool adReward);
  bool IsReadyToCollect() const;
  void UpdateButton();
  // The window's ad press: only while the window is open and holds the lock.
  void WatchAdButton();
  // Both timer labels back as a claim leaves them: the countdown shown, the claim text clear.
  void ResetFadeObjects();

  static std::string GetBonusString();
  static int GetBonusCoins();
  static std::string GetResourceEventTrophyPlace(const std::string& trophyId);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  bool JarOwned() const;
  int JarCapacity() const;
  // The moment the next claim is due.
  int DueAt() const;
  void PrepareWindow();
  Routine WindowFlow();
  Routine PresentCoins(int amount, int bonus);
  Routine TrophyFlight(int bonus);
  Routine AdFlow();
  Routine TimerCrossFade();
  void ShowJarPicture(Object& where);
  CoinCounter* Counter() const;
  void RescheduleNotification();

  Ref<TimeCounter> timer;
  Ref<Object> normalGO, claimGO, normalCoins, normalJar, claimCoins, claimJar, claimText, claimJarText;
  Ref<Object> fadingCountingTimer, fadingClaimTimer;
  glm::vec3 collectButtonInitPos{0}, collectTextInitPos{0}, collectBonusInitPos{0}, initialCoinJarSpritePos{0};
  bool isNextFadeToClaim = true;
  Subscription offerChanged, capacityChanged;
};

}  // namespace ambrel
