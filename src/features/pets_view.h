// The pets screen: every pet of the game on a carousel, each with its food state. Here the player
// chooses which of the pets held goes along to the table, feeds the chosen one with the day's free food
// or with premium food, reads what a pet does, and buys food in the shop. The first visit after the
// first pet was won runs its lesson. Back leads to the house, to the challenges board it came from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/init_options.h"

namespace ambrel {

class ButtonStandard;
class DashboardController;
class Object;
class ShopProduct;
class UiSlidePager;
class WindowBaseOld;

class PetsView : public Component {
 public:
  static constexpr const char* kFreeFoodButton = "bottom_panel/$down_free_food_button";
  static constexpr const char* kPremiumFoodButton = "bottom_panel/$down_premium_food_button";
  static constexpr const char* kInfoWindow = "windows_root/pet_info_window";
  static constexpr const char* kBackButton = "UI/top_panel/$top_back_btn/back_btn";
  static constexpr float kElementFade = 0.35f;
  static constexpr float kAfterFeeding = 0.3f;
  static constexpr float kAfterSelecting = 0.35f;
  static constexpr float kBeforeFeedLesson = 0.75f;
  static constexpr int kPurchaseContainerVersion = 0;

  std::vector<Ref<Object>> petThumbnailsGO;
  Ref<Object> uiElements;
  std::vector<Ref<Object>> dashboardObjects;
  std::vector<std::string> petSfx;

  ~PetsView() override;
  void Fields(FieldVisitor& f) override;

  static void InitWith(PetsViewInitOptions options);
  const PetsViewInitOptions& Options() const { return initOptions; }

  void SetupPetsThumbnails(bool init);
  void HandlePetsThumbnails(int index);
  void HandlePetThumbnail(const std::string& current, bool instant);
  void ShowNecessaryUIButtons(const std::string& pet, bool animated);
  void SetupFeedButtonsActions(const std::string& pet);
  void SetupFeedButtonsTimerAndCounter();

  void FreeFeedButtonAction(const std::string& pet);
  void PremiumFeedButtonAction(const std::string& pet);
  void ActivatePetButtonAction(const std::string& pet);
  void ShowInfoWindowButton(const std::string& pet);
  void ShowInfoWindow(const std::string& pet);
  void CloseInfoWindow();
  void LoadShop();
  void OnPurchaseCompleted(const ShopProduct& product);
  void BackButton();

  // What the lessons point at.
  ButtonStandard* GetFirstUnlockedPetInfoButtonForTutorial() const;
  std::vector<ButtonStandard*> GetFeedButtonsForTutorial() const;

  Object* FindPetThumbnailGO(const std::string& pet) const;
  int FindIndexOfPetThumbnailGO(const std::string& pet) const;
  // The pet of the page at the centre; empty when there is none.
  std::string CentredPet() const;
  DashboardController* Groups() const { return dashboardController.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update(float dt) override;

 private:
  Routine Run();
  void SetupUIButtons();
  void SetupPetInfo();
  void SetupThumbnail(Object& thumbnail, const std::string& selected);
  void SetupInfoWindow(const std::string& pet);
  Routine Feed(std::string pet, bool premium);
  Routine Activate(std::string pet);
  Routine InfoWindowFlow();
  Routine ShopFlow();
  Routine PurchaseFlow(ShopProduct product);
  Routine RunPetTutorialIfNeeded();
  void PetActivationAnim(const std::string& pet, const std::string& last, bool wasHungry);
  void FeedPetAnim(const std::string& pet);
  void PlayPetSound(const std::string& pet);
  WindowBaseOld* InfoWindow() const;

  Ref<Object> freeFeedButtonGO;
  Ref<Object> premiumFeedButtonGO;
  Ref<UiSlidePager> pager;
  std::unique_ptr<DashboardController> dashboardController;
  PetsViewInitOptions initOptions;
  Subscription pageChanged;
  std::vector<Subscription> countdowns;
  Subscription freeFoodCountdown;
  bool lessonInfoOpened = false;
};

}  // namespace ambrel
