// One of the three booster slots of an entry window: it shows the stock of its booster, chooses it for
// the next level, sells a pack through its quick shop when the stock is out, tells in a bubble when a
// locked booster opens, and runs the ceremony that gives the first pack free at the unlock level.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "home/home_lock.h"
#include "state/names.h"

namespace ambrel {

class Object;
class TextRenderer;
class WindowBaseOld;

class BoosterButton : public Component {
 public:
  static constexpr const char* kAtlas = "boosters";
  static constexpr float kBumpScale = 1.1f;
  static constexpr float kBumpTime = 0.1f;
  static constexpr float kSquash = 0.95f;
  static constexpr float kInfoGrow = 0.3f;
  static constexpr float kInfoShown = 3;
  static constexpr float kQuickShopShade = 0.8f;
  static constexpr float kQuickShopFade = 0.4f;

  EBooster boosterType = EBooster::None;
  Ref<TextRenderer> amountText;
  Ref<Object> greenBkg, brownBkg, bwBkg;
  Ref<Object> plus;
  Ref<Object> checkmark;
  Ref<Object> hover;
  Ref<WindowBaseOld> quickShop;
  Ref<Object> unlockInfo;
  Ref<Object> unlockParticle;
  Ref<Object> unlockView;
  Ref<WindowBaseOld> enterLevelWindow;
  std::string sfxBoosterUnlock;

  // One ceremony at a time in the whole game; it blocks the entry windows' close, ad and play presses.
  static bool isAnyBoosterUnlocking;

  void Fields(FieldVisitor& f) override;

  EBooster BoosterType() const { return boosterType; }
  bool IsActive() const { return isActive; }
  bool IsSelected() const { return isSelected; }
  bool IsUnlocking() const { return isUnlocking; }

  void SetButtonType(EBooster booster, bool unlockAllowed);
  void Refresh();
  void ToggleButton();
  void ShowQuickShop();
  void HideQuickShop();
  void HideQuickShopInstantly();
  void QuickShopBuyButton();
  Routine ShowBoughtBoosters(int quantity);
  void ShowUnlockInfo();
  void HideUnlockInfo();
  Routine UnlockIfNeeded(bool unlockAllowed);
  void ShowUnlockView();
  void HideUnlockView();
  void ForceDisable();
  void Bump();
  bool UnlockViewOpen() const;
  bool QuickShopOpen() const;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::string Name() const;
  void SetSprites(const std::string& sprite);
  void FillWindow(Object& root, const std::string& buttonText);
  Routine LookForStateChange(HomeLock::EState initialState);
  Routine UnlockHandOver();
  void GiveUpUnlock();

  bool isActive = false;
  bool isBuying = false;
  bool isSelected = false;
  int boosterPrice = 0;
  bool isUnlockAllowed = true;
  bool isUnlocking = false;
  bool unlockInfoReady = false;
  bool isBoosterUnlockingAnimationDone = true;
  // Counts the ceremonies begun on this slot, so that one left behind by a closed window knows it is over.
  int ceremonies = 0;
  // This slot opened the shared quick shop, or the shared unlock window, and it is still up.
  bool ownsQuickShop = false;
  Ref<Object> flightRow;
};

}  // namespace ambrel
