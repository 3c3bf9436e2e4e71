// The home screen's controller: adopts the hand-over record, loads the rooms beside the overlay, shows
// the items of finished quests, runs the start-up steps one after another (the story's progress, the
// new quest, the daily reward, offers, the review request) and then the main loop that presents an
// offer once a run, asks whether the game may send reminders, shows the other games now and then, and
// opens the level entry after a won level.
#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/init_options.h"

namespace ambrel {

class Dashboard;
class HouseSteps;
class Object;
class RoomsView;
struct QuestData;

class HouseController : public Component {
 public:
  enum class EHouseState {
    None = 0,
    Loader,
    UpdateCheck,
    UpdateInfo,
    Intro,
    EventInfo,
    EventReward,
    Opening,
    SpecialOffer,
    ReviewRequest,
    Shop,
    Ready,
    DailyReward,
    WaitingForDashboard,
    ReadyForMainLoop,
    Closing
  };

  static constexpr float kOpeningWait = 0.5f;
  static constexpr float kSyncWait = 0.3f;
  static constexpr float kMainLoopPause = 0.15f;
  static constexpr float kBeforePlayPress = 0.05f;
  static constexpr int kReviewSpacing = 24;
  static constexpr int kReviewSpacingLater = 30;
  static constexpr int kReviewSpacingLevel = 74;

  static EHouseState state;

  Ref<Dashboard> dashboard;

  void Fields(FieldVisitor& f) override;

  static ESection CurrentSection() { return currentSection; }
  static void InitWith(HouseInitOptions options);
  // Back to the values of a fresh run.
  static void Reset();

  // The rooms' challenges button: only once the house is Ready, never between start-up steps.
  void MoveToChallengesSceneButton();
  void MoveToChallengesScene();
  // Back to the rooms from the named section: the button form only while the lock is Ready.
  void MoveToRoomsSceneButton(const std::string& unload);
  void MoveToRoomsScene(const std::string& unload);

  RoomsView* Rooms() const;
  void SetAvailableRooms();
  void CheckAndShowQuestItems();
  void SetupQuestModeObjects(bool idleQuestRunning);

  // Registers the house's own start-up steps and main-loop checks.
  static void RegisterSteps(HouseSteps& steps);

  // A step that presents something keeps the level entry from opening by itself after it.
  void SkipPlayLevelWindow() { initOptions.showPlayLevelWindow = false; }
  // The level entry must not open by itself any more during this visit.
  void MarkEnterLocationWindowShown() { enterLocationWindowShown = true; }

  // The challenges were introduced on this visit: no offer opens over the rooms after it.
  void MarkChallengesTutorialShown() { wasChallengesTutorialShown = true; }

  // Coins were collected on this visit: a good moment to ask whether the game may send reminders.
  void RightTimeToShowPermissionRequest() { isRightTimeToShowPermissionRequest = true; }

  // The developers' panel asks for the day's reward check again, as at the start; the house's state is
  // as before once it ends.
  void RunDailyRewardCheck();
  // The developers' panel runs the dialogue between locations again, outside the start-up steps.
  void CheatRunMiddleDialog();

  // Offered for a later use: nothing starts them.
  Routine CheckIfGameIsUpToDate();
  Routine ShowSpecialUpgradeInfo();
  Object* ShowGameUpdatedMessage();
  static void OpenAppStore();

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  Routine Run();
  Routine SwitchSection(std::string load, std::string unload);
  Routine StartingSequence();
  Routine MainLoop();
  void SetupRoomsScene();
  void SetStartingRoom();
  void OnQuestStart(const QuestData& quest);

  // The start-up steps, in the order they run.
  Routine Opening();
  Routine NewContent();
  Routine DailyReward();
  Routine DailyRewardAgain();
  Routine CompleteQuestAndShowIfNeeded();
  Routine CheckForEndGameInfo();
  void ToggleQuestMode();
  void CheckAndStartQuestIfNeeded();
  Routine ShowNewQuest();
  Routine RunDialogBetweenLocationsIfNeeded();
  Routine RequestReviewIfNeeded();
  Routine SyncAndHandOver();

  // The main loop's checks.
  Routine PresentActiveOffer();
  Routine RequestPermissionIfNeeded();
  Routine ShowCrossPromoIfNeeded();
  Object* CreateInfoDialog();

  static ESection currentSection;
  HouseInitOptions initOptions;
  bool enterLocationWindowShown = false;
  bool isRightTimeToShowPermissionRequest = false;
  bool wasChallengesTutorialShown = false;
};

}  // namespace ambrel
