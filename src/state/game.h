// The rules over the profile: the current level, the start of play, the story and idle quest lines, rooms
// and locations, boosters, the tutorial a layout needs, event and trophy timing, the crediting of rewards
// and the reward draws. Quest progress is never stored: it is rebuilt at each start from the level counters.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "state/authored_records.h"
#include "state/feature_states.h"
#include "state/init_options.h"
#include "state/layout_data.h"
#include "state/names.h"
#include "state/resource.h"

namespace ambrel {

// The rules' values of one run.
struct GameRulesState {
  // A plain counter without an upper bound: 72 is still a quest to play, and 73 or more is what
  // AreAllQuestsComplete takes as finished.
  int CurrentQuest = 0;
  int CurrentIdleQuest = 0;
  // Owns the state of the quest in play and is null until one is assigned. A raw pointer taken
  // from it dangles as soon as another state takes its place.
  std::unique_ptr<QuestState> ActiveQuestState;
  std::vector<int> lastPickedLayouts;
  Event<const QuestData&> OnQuestStarted, OnQuestCompleted, OnTaskCompleted;

  static GameRulesState& Instance();
};

// Holds no data of its own, since its members are static functions; the accessors at the top
// mirror the fields of GameRulesState by name.
class Game {
 public:
  // Returns a reference, so a caller can set the quest number through it as well as read it.
  static int& CurrentQuest();
  static int& CurrentIdleQuest();
  static QuestState* ActiveQuestState();
  static Event<const QuestData&>& OnQuestStarted();
  static Event<const QuestData&>& OnQuestCompleted();
  static Event<const QuestData&>& OnTaskCompleted();

  // Progress and quests.
  static int CurrentLevel();
  static void StartPlaying();
  // The count is passed by non-const reference here and in CheckCurrentIdleQuest, so the caller's
  // variable may be changed; pass a copy if the original value is still needed.
  static int GetCurrentNormalQuest(int& levels);
  static int CheckCurrentIdleQuest(int& levels);
  static int RequiredTaskSteps(const std::string& questName);
  static std::unique_ptr<QuestState> GenerateQuestState(int levels);
  static bool AreAllQuestsComplete() { return CurrentQuest() > 72; }
  static void StartQuest(const QuestData& quest);
  static void UnlockLocation(const std::string& location);
  static void CompleteQuest(const QuestData& quest);
  static void CollectCoinsForQuest(const QuestData& quest);
  static int QuestRewardValue();
  static const LocationData* GetCurrentLocation();
  static int GetAvailableRooms();
  static bool IsChallengeMainRewardCollected(ELocation location);
  static void UnlockBooster(EBooster booster);
  static bool IsBoosterUnlocked(EBooster booster);
  static bool CanUnlockBoosterNow(EBooster booster);
  static TutorialBase::EStep GetTutorialStepIfNeeded(const LayoutData& layout);
  static void CompleteTutorialFromTutorialLevel(TutorialBase::EStep firstStep);
  static void LoadShopScene(ShopInitOptions options);
  static bool CheckAndUpdateBuildInfo();
  static bool IsPetActive();
  static bool IsThisPetActive(EPet pet);
  // The division comes first and drops the remainder, so the step is 20 plus 2 for each full 20 in
  // last: 0 gives 20, 100 gives 100 + 10 + 20 = 130, and 119 still adds only 30 and gives 149.
  static int NextCoinJarOfferAt(int last) { return last + last / 20 * 2 + 20; }
  static bool CanStartServingAds();
  // The namespace qualifier is needed: an unqualified call would find this member first and
  // recurse without end.
  static EResource BoosterToResource(EBooster booster) { return ambrel::BoosterToResource(booster); }
  // Goes through the resource, so a booster is named exactly as the resource that stands for it.
  static std::string BoosterName(EBooster booster) { return Resource::ToName(BoosterToResource(booster)); }

  // Events and trophies.
  static bool IsEventActive();
  static bool IsSmallEventActive();
  static bool IsTrophyActive();
  static bool IsThisTrophyActive(const std::string& trophyId);
  static bool EventEndInfoShown();
  static std::optional<std::string> CurrentEventId();
  static bool IsTimeForCollectionEvent(const std::string& eventId);
  static void StartEvent(const std::string& eventId);
  static bool IsTimeForSmallEvent();
  static std::string PickNewSmallEventId();
  static void StartSmallEvent(const std::string& id);
  static bool FinishActiveCollectionEventSilentlyIfNeeded();
  static bool FinishActiveSmallEventSilentlyIfNeeded();
  static bool CanActivateEventOffers();

  // Crediting and draws.
  static void AddPendingResource(const Resource& item);
  static void AddResourceToPlayerState(const Resource& item, const std::string& source, const std::string& extraTag,
                                       bool boughtWithRealMoney);
  static std::vector<Resource> DrawDailyRewards();
  static std::vector<Resource> DrawSmallEventReward();
  static std::vector<Resource> DrawChallengeReward();
  static std::vector<Resource> DrawEventTierReward(EventRewardTier::ERewardType type, const CollectionEventData& event);
  static int PickUniqueEventPiece(const CollectionEventState& event);
  static int PickDuplicateEventPiece(const CollectionEventState& event);
};

}  // namespace ambrel
