// The profile's records of the features beside the economy: pets, challenge sets, the collection event,
// the seasonal trophy, the small event and cross-promotion; and the quest progress, which has the same
// shape but is rebuilt at every start and never saved. Each keeps an unsaved dirty flag that its setters set.
#pragma once

#include <string>
#include <vector>

#include "state/date_time.h"
#include "state/names.h"

namespace ambrel {

// Holds a pet's food as two running totals, seconds purchased and seconds eaten; what is left is
// their difference. Separate totals let a merge keep the purchases of one copy and the eating of
// another, which a single remaining value could not.
class PetState {
 public:
  PetState() = default;
  explicit PetState(EPet pet);

  const std::string& Id() const { return petId; }
  void SetId(std::string id) { petId = std::move(id), isDirty = true; }
  int RemainingSeconds() const;
  DateTime ActiveToTime() const;
  // The pet is due for food exactly when the current supply ends, so both names give one moment.
  DateTime NextFeedingTime() const { return ActiveToTime(); }
  bool IsThisPetFed() const { return RemainingSeconds() > 0; }
  void FeedPet(int seconds);
  // Takes the seconds passed since the previous call, not a total, as they are added to what was
  // eaten before.
  void SaveRemainingTime(int secondsElapsed);
  void MergeWith(const PetState& remote);
  bool IsDirty() const { return isDirty; }
  void SetDirty(bool d) { isDirty = d; }

  // Hands the visitor a name and a reference for each stored field. The quoted names are separate
  // from the C++ names: a member can be renamed freely, but a changed string no longer matches
  // data kept under the old one. The dirty flag is left out on purpose of the list, so it
  // describes only the copy in memory.
  template <class V>
  void Fields(V& v) {
    v("petId", petId);
    v("foodSecondsEaten", foodSecondsEaten);
    v("foodSecondsPurchased", foodSecondsPurchased);
  }

  std::string petId;
  int foodSecondsEaten = 0;
  int foodSecondsPurchased = 0;

 private:
  bool isDirty = false;
};

// Owns the pets, the selection and the food shared between them. The selection is kept as an id
// and looked up on demand, so it stays valid when the vector moves its elements.
class PetsStates {
 public:
  // Null when the selected id is empty or matches no owned pet; callers must check.
  const PetState* SelectedPet() const;
  PetState* SelectedPet();
  const std::string& SelectedPetId() const { return selectedPetId; }
  bool IsThisPetSelected(const std::string& id) const { return selectedPetId == id; }
  // Points into petsStates, so AddPet or a merge that adds a pet may invalidate it. Changes made
  // through it raise the pet's flag, which IsDirty here takes into account.
  PetState* FindPetState(const std::string& id);
  const PetState* FindPetState(const std::string& id) const;
  bool HasPet(const std::string& id) const { return FindPetState(id) != nullptr; }
  bool HasAnyPet() const { return !petsStates.empty(); }
  int PremiumPetFoodCount() const { return premiumFood; }
  bool IsSelectedPetFed() const;
  bool IsThisPetFed(const std::string& id) const;
  // For a pet that isn't owned this is the current time, which reads as no food left.
  DateTime CanBeActiveTo(const std::string& id) const;
  bool IsFreePetFoodReady() const;
  DateTime NextFreePetFoodTime() const;
  void FeedPet(const std::string& id, bool premium);
  void SelectPet(const std::string& id);
  void AddPet(EPet pet);
  void AddPremiumPetFood(int count);
  bool IsDirty() const;
  void SetDirty(bool d);
  // Pass null for base when the two copies have no known common state.
  void MergeWith(const PetsStates& remote, const PetsStates* base);

  template <class V>
  void Fields(V& v) {
    v("selectedPetId", selectedPetId);
    v("petsStates", petsStates);
    v("lastFreePetFoodTimestamp", lastFreePetFoodTimestamp);
    v("premiumFood", premiumFood);
  }

  std::string selectedPetId;
  std::vector<PetState> petsStates;
  // Seconds since 1970 of the last free feeding; 0 if there was none.
  int lastFreePetFoodTimestamp = 0;
  int premiumFood = 0;

 private:
  bool isDirty = false;
};

// Progress of one location. Sets have ten challenges, but a single count runs through them and the
// position is derived from it: 23 completed means 2 full sets, 3 done in the current one, and next
// is challenge 24 overall, the 4th in its set.
struct ChallengesSetState {
  std::string location;
  // Raised by UnlockNewSet and lowered by CompleteSet, which raises isRewardWaiting in the same
  // step.
  bool isSetUnlocked = false;
  int challengesCompleted = 0;
  bool isRewardWaiting = false;

  int CompletedSets() const { return challengesCompleted / 10; }
  int ChallengesCompletedInCurrentSet() const { return challengesCompleted % 10; }
  int CurrentChallenge() const { return challengesCompleted + 1; }
  int CurrentChallengeInCurrentSet() const { return challengesCompleted % 10 + 1; }

  template <class V>
  void Fields(V& v) {
    v("location", location);
    v("isSetUnlocked", isSetUnlocked);
    v("challengesCompleted", challengesCompleted);
    v("isRewardWaiting", isRewardWaiting);
  }
};

// A forward declaration is enough, as the class is only taken by reference here.
class PlayerState;

// Holds the sets by location and the one dirty flag they share. An entry has no flag of its own,
// which is why CompleteChallenge and CompleteSet are methods here that take the set as an
// argument.
class ChallengesState {
 public:
  // Writing through this reference doesn't raise the dirty flag; a caller that changes an entry
  // must also call SetDirty(true).
  std::vector<ChallengesSetState>& ChallengeSetStates() { return challengesSetsState; }
  const std::vector<ChallengesSetState>& ChallengeSetStates() const { return challengesSetsState; }
  ChallengesSetState* GetChallengesSetState(const std::string& location);
  bool HasChallengesSet(const std::string& location) const;
  ChallengesSetState& CreateChallengesSetState(const std::string& location);
  // For every unlocked location of the profile that has challenge data and no entry yet.
  void CreateNewChallengesStatesIfPossible(const PlayerState& profile);
  void UnlockNewSet(const std::string& location);
  void CompleteChallenge(ChallengesSetState& set);
  void CompleteSet(ChallengesSetState& set);
  // Only tests the count and changes nothing. Call it after CompleteChallenge, and CompleteSet if
  // it is true.
  static bool IsSetCompleted(const ChallengesSetState& set);
  bool IsAnyRewardWaiting(std::string& location) const;
  void CollectReward(const std::string& location);
  void MergeWith(const ChallengesState& remote);
  bool IsDirty() const { return isDirty; }
  void SetDirty(bool d) { isDirty = d; }

  template <class V>
  void Fields(V& v) {
    v("challengesSetsState", challengesSetsState);
  }

  std::vector<ChallengesSetState> challengesSetsState;

 private:
  bool isDirty = false;
};

// Progress in one collection event: tokens, the copies owned of each piece, rewards taken and how
// the event ended. The deadline is compared with the clock on demand, while eventFinished is set
// only by the finish methods or a merge, so an event can be past its deadline and not yet
// finished.
class CollectionEventState {
 public:
  CollectionEventState() = default;
  // The number of piece kinds fixes the size of the list and with it the valid ids: 9 kinds allow
  // ids 1 to 9. A negative number is treated as none. The deadline is in seconds since 1970.
  CollectionEventState(std::string eventId, int pieceKinds, int deadline);

  const std::string& EventId() const { return eventId; }
  int Tokens() const { return tokens; }
  // Replaces the total; to add tokens, pass the old total plus the gain.
  void SetTokens(int v) { tokens = v, isDirty = true; }
  const std::vector<int>& Pieces() const { return pieces; }
  int StartTimestamp() const { return startTimestamp; }
  int EndTimestamp() const { return endTimestamp; }
  int DeadlineTimestamp() const { return deadlineTimestamp; }
  void SetDeadlineTimestamp(int v) { deadlineTimestamp = v, isDirty = true; }
  bool IsMainRewardCollected() const { return isMainRewardCollected; }
  void SetIsMainRewardCollected(bool v) { isMainRewardCollected = v, isDirty = true; }
  int CollectedTierReward() const { return collectedTierReward; }
  void SetCollectedTierReward(int v) { collectedTierReward = v, isDirty = true; }
  bool EventEndInfoShown() const { return eventEndInfoShown; }
  void SetEventEndInfoShown(bool v) { eventEndInfoShown = v, isDirty = true; }
  bool EventFinished() const { return eventFinished; }

  void FinishEvent();
  // Also marks the end information as shown, so it won't count as still pending.
  void FinishEventAndSkipEndInfo();
  void TempFixFinishEvent();
  DateTime Deadline() const;
  bool IsEventActive() const;
  int TimeLeftInSeconds() const;
  void AddPiece(int pieceId, int amount);
  int CountPieces(int pieceId) const;
  bool HasPiece(int pieceId) const;
  int TotalRequiredPieces() const { return static_cast<int>(pieces.size()); }
  int CountAllPieces() const;
  int CountDuplicates() const;
  int CountUniquePieces() const;
  bool AllPiecesCollected() const;
  void CheatAddPiece();
  void CheatAddAllPieces();
  void MergeWith(const CollectionEventState& remote);
  bool IsDirty() const { return isDirty; }
  void SetDirty(bool d) { isDirty = d; }

  template <class V>
  void Fields(V& v) {
    v("eventId", eventId);
    v("startTimestamp", startTimestamp);
    v("deadlineTimestamp", deadlineTimestamp);
    v("endTimestamp", endTimestamp);
    v("tokens", tokens);
    v("pieces", pieces);
    v("collectedTierReward", collectedTierReward);
    v("isMainRewardCollected", isMainRewardCollected);
    v("eventEndInfoShown", eventEndInfoShown);
    v("eventFinished", eventFinished);
  }

  std::string eventId;
  int startTimestamp = 0;
  int deadlineTimestamp = 0;
  // Stays 0 until a finish method stamps it, or a merge brings in the other copy's time.
  int endTimestamp = 0;
  int tokens = 0;
  // Copies owned of each piece, with piece id n at index n - 1. Pieces not found yet hold 0, so
  // the size is the number of kinds, not of pieces owned.
  std::vector<int> pieces;
  int collectedTierReward = 0;
  bool isMainRewardCollected = false;
  bool eventEndInfoShown = false;
  bool eventFinished = false;

 private:
  bool ValidPiece(int pieceId) const { return pieceId >= 1 && pieceId <= TotalRequiredPieces(); }
  bool isDirty = false;
};

// A trophy that gives a bonus once per local day until it expires. The deadline and the last use
// are in seconds since 1970, and for some trophies the last use can push the expiry past the
// deadline.
class EventTrophyState {
 public:
  EventTrophyState() = default;
  EventTrophyState(std::string trophyId, int deadline) : trophyId(std::move(trophyId)), deadlineTimestamp(deadline) {}

  const std::string& Id() const { return trophyId; }
  void SetId(std::string v) { trophyId = std::move(v), isDirty = true; }
  int DeadlineTimestamp() const { return deadlineTimestamp; }
  int LastUseTimestamp() const { return lastUseTimestamp; }
  void SetLastUseTimestamp(int v) { lastUseTimestamp = v, isDirty = true; }
  bool AwardExpired() const { return awardExpired; }
  void SetAwardExpired(bool v) { awardExpired = v, isDirty = true; }
  bool IsTimeForBonus() const;
  bool HasExpired() const;
  void MergeWith(const EventTrophyState& remote);
  bool IsDirty() const { return isDirty; }
  void SetDirty(bool d) { isDirty = d; }

  template <class V>
  void Fields(V& v) {
    v("trophyId", trophyId);
    v("deadlineTimestamp", deadlineTimestamp);
    v("lastUseTimestamp", lastUseTimestamp);
    v("awardExpired", awardExpired);
  }

  std::string trophyId;
  int deadlineTimestamp = 0;
  // 0 until the first use, which IsTimeForBonus takes as ready at once.
  int lastUseTimestamp = 0;
  bool awardExpired = false;

 private:
  bool isDirty = false;
};

// A lighter event record with tokens and rewards but no pieces. As in the collection event, being
// past the deadline and being finished are separate: IsActive and HasExpired look at the clock,
// EventFinished at the stored flag.
class SmallEventState {
 public:
  SmallEventState() = default;
  SmallEventState(std::string id, int deadline);

  const std::string& Id() const { return smallEventId; }
  void SetId(std::string v) { smallEventId = std::move(v), isDirty = true; }
  int DeadlineTimestamp() const { return deadlineTimestamp; }
  void SetDeadlineTimestamp(int v) { deadlineTimestamp = v, isDirty = true; }
  int EndTimestamp() const { return endTimestamp; }
  int Tokens() const { return tokens; }
  void SetTokens(int v) { tokens = v, isDirty = true; }
  int CollectedRewards() const { return collectedRewards; }
  void SetCollectedRewards(int v) { collectedRewards = v, isDirty = true; }
  bool EventFinished() const { return eventFinished; }
  bool IsActive() const;
  bool HasExpired() const;
  DateTime Deadline() const;
  void FinishEvent();
  // There is no end information flag in this record, so skipping it is the same as finishing.
  void FinishEventAndSkipEndInfo() { FinishEvent(); }
  void MergeWith(const SmallEventState& remote);
  bool IsDirty() const { return isDirty; }
  void SetDirty(bool d) { isDirty = d; }

  template <class V>
  void Fields(V& v) {
    v("smallEventId", smallEventId);
    v("deadlineTimestamp", deadlineTimestamp);
    v("endTimestamp", endTimestamp);
    v("tokens", tokens);
    v("collectedRewards", collectedRewards);
    v("eventFinished", eventFinished);
  }

  std::string smallEventId;
  int deadlineTimestamp = 0;
  int endTimestamp = 0;
  int tokens = 0;
  int collectedRewards = 0;
  bool eventFinished = false;

 private:
  bool isDirty = false;
};

// A count and the time of the last promotion. A merge takes the larger of each on its own, so the
// two may come from different copies.
class CrossPromoState {
 public:
  int Counter() const { return counter; }
  void SetCounter(int v) { counter = v, isDirty = true; }
  int LastPromoTimestamp() const { return lastPromoTimestamp; }
  void SetLastPromoTimestamp(int v) { lastPromoTimestamp = v, isDirty = true; }
  void MergeWith(const CrossPromoState& remote);
  bool IsDirty() const { return isDirty; }
  void SetDirty(bool d) { isDirty = d; }

  template <class V>
  void Fields(V& v) {
    v("counter", counter);
    v("lastPromoTimestamp", lastPromoTimestamp);
  }

  int counter = 0;
  int lastPromoTimestamp = 0;

 private:
  bool isDirty = false;
};

struct QuestData;

// Progress of one quest, with tasks addressed by their index in QuestData::tasks. The record
// doesn't keep the quest, so methods that need the number of tasks take it as an argument, and the
// caller must pass the quest this state was made from.
class QuestState {
 public:
  explicit QuestState(const QuestData& quest);

  const std::string& Id() const { return id; }
  void SetId(std::string v) { id = std::move(v), isDirty = true; }
  bool IsTaskCompleted(int i) const;
  void MarkTaskCompleted(int i, bool completed);
  bool AllTasksCompleted(const QuestData& quest) const;
  // Raises the counter only; it never marks the task completed, which is left to
  // MarkTaskCompleted.
  void IncreaseTaskCounter(int i);
  int GetTaskCounter(int i) const;
  int GetStartTimestamp() const { return startTimestamp; }
  void CheatCompleteQuest(const QuestData& quest);
  bool IsDirty() const { return isDirty; }

  std::string id;
  int startTimestamp = 0;
  // Starts with one open task and grows when a higher index is marked, so its size is not the
  // quest's number of tasks.
  std::vector<bool> completedTasks{false};
  // Grows separately from completedTasks, so the two lists can differ in length.
  std::vector<int> tasksCounters{0};

 private:
  bool isDirty = false;
};

}  // namespace ambrel
