// The challenges section of the home screen: a carousel of the locations, each thumbnail telling
// whether the place offers challenges and how far the player has come there. The house loads it
// beside itself in place of the rooms; its back button leads to the rooms again.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/init_options.h"

namespace ambrel {

class ButtonStandard;
class Dashboard;
class HouseController;
class Object;
class UiSlidePager;

class ChallengeView : public Component {
 public:
  static constexpr const char* kSelectorAtlas = "challenges_selector";
  static constexpr const char* kSceneName = "challenges";
  // The overlay's groups that make no sense over the challenges.
  static inline const std::vector<std::string> kHiddenHomeGroups = {"$down_pet_btn",      "$top_collecting_button",
                                                                    "$left_event_button", "$left_small_event_btn",
                                                                    "$top_special_offer", "$down_trophy_btn"};

  std::vector<Ref<Object>> locations;
  Ref<Object> backButton;
  Ref<UiSlidePager> selectorPager;
  std::vector<Ref<Object>> dashboardObjects;

  void Fields(FieldVisitor& f) override;

  static void InitWith(ChallengeViewInitOptions options);

  void SetupLocationsThumbnails();
  // Index in `locations` of the last thumbnail of that location; 0 when none.
  int FindIndexOfLocationGO(const std::string& location) const;
  // The first place with a set left to play: one whose set is open first, else one still to buy.
  int FindIndexOfLocationWithAnyChallenge() const;
  void BackButton();
  // The pets screen, opened from here, comes back to the location shown now.
  void InitPetsViewWithCurrentLocation();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  Routine Run();
  Routine RunPetTutorialIfNeeded();
  void SetupThumbnail(Object& thumbnail);
  std::vector<Object*> Groups() const;

  Ref<HouseController> houseController;
  Ref<Dashboard> dashboard;
  ChallengeViewInitOptions initOptions;
};

}  // namespace ambrel
