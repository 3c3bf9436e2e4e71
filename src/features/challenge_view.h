// The challenges section of the home screen, in two modes: a carousel of the locations, each thumbnail
// telling whether the place offers challenges, how far the player has come and what its sets lead to;
// and the board of one location, a page a set of ten, drawn as a pyramid, with the play button of the
// next challenge. The house loads it beside itself in place of the rooms. Its windows and the flows
// behind them are the collaborators: ChallengeEntry, ChallengeUnlocks and ChallengeRewards.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/tween_ex.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "features/challenge_entry.h"
#include "features/challenge_rewards.h"
#include "features/challenge_unlocks.h"
#include "state/init_options.h"

namespace ambrel {

class ButtonStandard;
class Dashboard;
class DashboardController;
class HouseController;
class LocalizedLabel;
class Object;
class SpriteRenderer;
class UiPager;
class UiSlidePager;
class WindowBaseOld;
struct ChallengesSetState;

class ChallengeView : public Component {
 public:
  static constexpr const char* kSelectorAtlas = "challenges_selector";
  static constexpr const char* kRewardsAtlas = "challenges_rewards";
  static constexpr const char* kSceneName = "challenges";
  static constexpr const char* kPlayGroup = "$down_challenges_play_btn";
  static constexpr const char* kPetGroup = "$down_pet_btn";
  static constexpr const char* kTrophyGroup = "$down_trophy_btn";
  // The overlay's groups that make no sense over the challenges.
  static inline const std::vector<std::string> kHiddenHomeGroups = {
      kPetGroup,   "$top_collecting_button", "$left_event_button", "$left_small_event_btn", "$top_special_offer",
      kTrophyGroup};
  static constexpr float kBoardPageSpacing = 20;
  static constexpr float kTransitionTime = 0.5f;
  static constexpr float kSelectorZoom = 5;
  static constexpr float kPointerLift = 0.75f;

  std::vector<Ref<Object>> locations;
  Ref<WindowBaseOld> unlockChallengesSetWindow;
  Ref<WindowBaseOld> enterChallengeWindow;
  Ref<WindowBaseOld> notEnoughStarsWindow;
  Ref<WindowBaseOld> unlockLocationWindow;
  Ref<WindowBaseOld> congratulationsWindow;
  Ref<WindowBaseOld> challengesHelpWindow;
  Ref<Object> playButton;
  Ref<Object> backButton;
  Ref<Object> helpButton;
  Ref<Object> challengesSelector;
  Ref<Object> mainViewBkg;
  Ref<Object> challengesPyramidBoard;
  Ref<Object> challengesSetBkg;
  Ref<Object> pyramidBoardBottomTitle;
  Ref<Object> boardPageTemplate;
  Ref<UiSlidePager> selectorPager;
  Ref<UiPager> pyramidBoardPager;
  Ref<SpriteRenderer> challengeBkg;
  Ref<SpriteRenderer> challengeBkgLeft;
  Ref<SpriteRenderer> challengeBkgRight;
  std::string sfxCongratulations;
  std::string sfxStamp;
  std::vector<Ref<Object>> dashboardObjects;

  void Fields(FieldVisitor& f) override;

  static void InitWith(ChallengeViewInitOptions options);

  void SetupLocationsThumbnails();
  // The current page of the carousel, counted from 0.
  void HandleLocationsThumbnails(int currentLocationIndex);
  // Index in `locations` of the last thumbnail of that location; 0 when none.
  int FindIndexOfLocationGO(const std::string& location) const;
  // The first place with a set left to play: one whose set is open first, else one still to buy.
  int FindIndexOfLocationWithAnyChallenge() const;
  Object* FindChallengesSetLocationGO(const std::string& location) const;

  // Opens a location's board on that set, counted from 1; below 1, on the set under way.
  Routine TransitionToPyramid(std::string location, int setToShow, bool instant);
  Routine TransitionToSelector();
  void MoveToNextPyramid();
  void MoveToPreviousPyramid();
  void HandlePlayButtonActivation();
  // The location of the selector's page now.
  std::string SelectedLocation() const;
  // The board page on show.
  Object* CurrentPyramid() const { return currentPyramid.Get(); }
  // The board's location, while it shows.
  const std::string& BoardLocation() const { return boardLocation; }
  bool IsBoardShown() const;

  void HelpButton();
  void CloseHelpWindow();
  void CloseEnterChallengeWindow() { entry.CloseEnterChallengeWindow(); }
  // The pets screen, opened from here, comes back to the location shown now.
  void InitPetsViewWithCurrentLocation();

  // Fades that bring every picture of a tree back to its own alpha (a half-clear glow stays half-clear,
  // a button's highlight stays off); in activates first, and the hiding one deactivates at its end.
  void FadeIn(Object& o, float time);
  void FadeOut(Object& o, float time);
  void FadeOutAndHide(Object& o, float time);

  Dashboard* Overlay() const { return dashboard.Get(); }
  DashboardController* Groups() const;
  HouseController* House() const { return houseController.Get(); }

  // The collaborators, one a family of flows.
  ChallengeEntry entry{*this};
  ChallengeUnlocks unlocks{*this};
  ChallengeRewards rewards{*this};

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  Routine Run();
  Routine RunPetTutorialIfNeeded();
  void SetupThumbnail(Object& thumbnail);
  void ShowCurrentThumbnail(Object& thumbnail, int index);
  void HideThumbnailButtons(Object& thumbnail);
  void SetupBackButton(bool isInSelector);
  void SetupChallengesBackground(const std::string& location);
  void CreatePyramids(const std::string& location);
  void ShowPyramids(float time);
  void HidePyramids(float time);
  void OnSelectorPagerPageChange();
  void OnPyramidPagerPageChange();
  void HandleArrows(int currentSet);
  void HandlePyramidBoardBottomTitle(bool isLastPage);
  std::vector<Object*> OwnGroups() const;

  Ref<HouseController> houseController;
  Ref<Dashboard> dashboard;
  Ref<LocalizedLabel> challengesBoardTitle;
  Ref<Object> currentPyramid;
  ChallengeViewInitOptions initOptions;
  std::string boardLocation;
  TreeFade fades;
  // The carousel's own size, which the way to a board grows fivefold and the way back restores.
  glm::vec3 selectorScale{1};
  // Whether each thumbnail's bar has filled on this visit; made at the first page change.
  std::vector<bool> locationProgessBarAnimationShown;
};

// What the board shows of a set, for any page: the ten cells' numbers and the look of the cells up to
// the one under way.
void ShowCellNumbers(Object& pyramid, int firstNumber);
void SetCellDone(Object& cell, bool done);

}  // namespace ambrel
