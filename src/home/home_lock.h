// The one interaction that the home side lets run at a time. A flow starts only while the lock is
// Ready, writes its own value while it runs and gives the value back; setting never refuses, and a
// mismatch is only logged, so any flow can always force the lock free again.
#pragma once

#include <span>
#include <vector>

namespace ambrel {

struct EnumName;

class HomeLock {
 public:
  enum class EState {
    None = 0,
    Ready,
    ChallengesProgress,
    TransitionToPyramid,
    TransitionToSelector,
    CollectingHourlyCoins,
    EnterChallengeWindow,
    UnlockChallengeWindow,
    EnterLocationWindow,
    OpenAwardInfoWindow,
    PauseWindow,
    SettingsWindow,
    AwardExpiration,
    QuestWindow,
    QuestCompleted,
    IdleQuestCompleted,
    MoveToChallenges,
    MoveToPets,
    SmallEventWindow,
    Shop,
    PermissionWindow,
    CheckSmallEventMainReward,
    HourlyCoinsTutorial,
    ShowSmallEvent,
    NewQuest,
    DialogBetweenLocations,
    DailyReward,
    EventMainReward,
    CollectingResources,
    EventReward,
    SmallEventReward,
    NotEnoughStarsWindow,
    UnlockLocationAnim,
    UnlockPyramidAnim,
    Inventory,
    UnlockLocationWindow,
    UnlockChallengesDialog,
    UnlockChallengesTutorial2,
    UnlockPetTutorial_1,
    UnlockPetTutorial_2,
    PetInfoWindow,
    FeedPetFree,
    FeedPetPremium,
    ActivatePet,
    UnlockPet,
    Purchase,
    BigUpdate,
    SpecialOffer,
    UnlockEventInfo,
    ReviewRequest,
    EndGameWindow,
    BoughtBoostersAnim,
    PetActivation,
    PlayAd,
    CollectionWindow,
    EnterLocation,
    EnterChallenge,
    ReviewRequestWindow,
    MoveToRooms,
    CoinJarTip,
    CrossPromoWindow
  };

  // Written directly by a few flows (the overlay's start writes Ready without a log line).
  static EState state;
  static EState previousState;

  static bool IsReady() { return state == EState::Ready; }
  static bool IsState(EState s) { return state == s; }
  static void Ready() { state = EState::Ready; }
  static void SetState(EState next);
  // The values a flow started from inside another flow expects to find; recorded only off Ready.
  static void Assert(std::vector<EState> expected);
  static void SetReadyIf(EState match);
  static void SetToPreviousState();
  static void SetToPreviousStateIf(EState match);
  // Back to the values of a fresh run.
  static void Reset();

 private:
  static std::vector<EState> currentAssertStates;
};

std::span<const EnumName> EnumNames(HomeLock::EState);

}  // namespace ambrel
