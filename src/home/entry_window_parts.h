// What the two entry windows share, the story level's and a challenge's: the price row (a ticket, coins,
// or the trophy's free entry with its countdown), the ad offer and the discount that a watched ad brings,
// and the three booster slots. Each window owns one, naming its window, the component its flows run on,
// and the lock value the window holds while it is open.
#pragma once

#include <optional>
#include <vector>

#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "home/home_lock.h"
#include "state/names.h"

namespace ambrel {

class BoosterButton;
class Component;
class WindowBaseOld;

class EntryWindowParts {
 public:
  static constexpr float kDiscountAnimation = 0.6f;
  static constexpr float kPriceRoll = 1.0f;
  static constexpr float kPriceFade = 0.5f;
  static constexpr const char* kCoinsPrefix = "<size=120%><sprite name=coins></size> ";
  static constexpr const char* kAdPlace = "location_entry";
  static constexpr EBooster kSlotBoosters[] = {EBooster::Fan, EBooster::Magnet, EBooster::Joker};

  EntryWindowParts(Component& host, const Ref<WindowBaseOld>& window, HomeLock::EState openState)
      : host(host), window(window), openState(openState) {}

  // Entering costs nothing while the trophy's free entry runs.
  static bool FreeEntryRuns();

  // The price row: a held ticket wins over coins, and the free entry over both.
  void FillPrice();
  // Fades a window's price row in or out (at once when `instant`): a slot's quick shop takes its place.
  static void ShowPrice(WindowBaseOld& window, bool instant);
  static void HidePrice(WindowBaseOld& window, bool instant);

  // The opening's ad row: the offer when an ad is ready and nothing else lowers the price, and a running
  // discount's badge, which stands still while tickets or a free entry hold the discount.
  void FillAds();
  void SetupAdsButton();
  void HandleEnterWindowAfterAd(bool isSuccess);
  Routine AnimateDiscountAppearing(float time);
  Routine AnimateDiscountDisappearing(float time);

  // The slots "1" to "3" under "root/normal/boosters", those the window has.
  std::vector<BoosterButton*> Slots() const;
  void SetupSlots(bool unlockAllowed, bool forceOff);
  void HideQuickShopsInstantly();
  // The boosters chosen on the slots, in slot order, each slot's bubble hidden on the way; none while
  // a slot's free pack is still flying in, when the entry must wait.
  std::optional<std::vector<EBooster>> ChosenBoosters();

  // The window is open and its opening is over.
  bool IsOpenForPresses() const;

 private:
  void HandleValentinesTrophy();
  void OnFreeEntryEnded();
  Routine AdRoutine();
  void StartDiscountCountdown();
  void OnDiscountEnded();
  void RollPrice(bool fromZero);

  Component& host;
  const Ref<WindowBaseOld>& window;
  HomeLock::EState openState;
  Subscription freeEntryEnd;
};

}  // namespace ambrel
