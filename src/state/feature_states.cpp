/*
 * Keeps the player's progress in pets, challenge sets, timed events, trophies and quests, and
 * joins two copies of a record. Times are stored as seconds since 1970 and become DateTime values
 * when they are compared with the clock from Helpers. Methods that change a record also raise its
 * isDirty flag, which the owner reads and clears. Merges mostly keep the larger number and the
 * raised flag, so progress from either copy survives; premium food and the pet selection follow
 * rules of their own.
 */
#include "state/feature_states.h"

#include <algorithm>
#include <numeric>

#include "engine/log.h"
#include "state/analytics_sink.h"
#include "state/authored_records.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/merge_rules.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

int64_t NowSeconds() { return Helpers::CurrentTime().SecondsSinceEpoch(); }

// "easter" and "valentines" run a used bonus to its end even past the deadline.
bool RunsBonusPastDeadline(const std::string& id) { return id == "easter" || id == "valentines"; }

}  // namespace

// Pets.

PetState::PetState(EPet pet) : petId(Pet::ToName(pet)), isDirty(true) {}

int PetState::RemainingSeconds() const { return SaturatingSub(foodSecondsPurchased, foodSecondsEaten); }

// Measured from now, so the result moves along with the clock until SaveRemainingTime charges the
// elapsed time. With 3600 seconds purchased and 600 eaten, it is 3000 seconds from the moment of
// the call.
DateTime PetState::ActiveToTime() const { return Helpers::CurrentTime().AddSeconds(RemainingSeconds()); }

void PetState::FeedPet(int seconds) {
  foodSecondsPurchased = SaturatingAdd(foodSecondsPurchased, seconds);
  isDirty = true;
}

void PetState::SaveRemainingTime(int secondsElapsed) {
  // Time reported while no food is left is not charged, so a pet that went hungry for days doesn't
  // lose that time from its next feeding.
  if (RemainingSeconds() <= 0) return;
  foodSecondsEaten = SaturatingAdd(foodSecondsEaten, secondsElapsed);
  isDirty = true;
}

// The counters are merged separately, not the remaining time. Local 100 eaten of 600 and remote
// 300 eaten of 300 give 300 of 600, so 300 seconds remain: the remote's eating and the local
// purchase both count.
void PetState::MergeWith(const PetState& remote) {
  foodSecondsEaten = std::max(foodSecondsEaten, remote.foodSecondsEaten);
  foodSecondsPurchased = std::max(foodSecondsPurchased, remote.foodSecondsPurchased);
}

const PetState* PetsStates::FindPetState(const std::string& id) const {
  for (auto& p : petsStates)
    if (p.petId == id) return &p;
  return nullptr;
}
PetState* PetsStates::FindPetState(const std::string& id) {
  // Reuses the const search. Dropping const is allowed here because this overload is called on a
  // non-const object.
  return const_cast<PetState*>(std::as_const(*this).FindPetState(id));
}
const PetState* PetsStates::SelectedPet() const { return FindPetState(selectedPetId); }
PetState* PetsStates::SelectedPet() { return FindPetState(selectedPetId); }

bool PetsStates::IsSelectedPetFed() const {
  const PetState* p = SelectedPet();
  return p && p->ActiveToTime() > Helpers::CurrentTime();
}

bool PetsStates::IsThisPetFed(const std::string& id) const {
  const PetState* p = FindPetState(id);
  return p && p->ActiveToTime() > Helpers::CurrentTime();
}

DateTime PetsStates::CanBeActiveTo(const std::string& id) const {
  const PetState* p = FindPetState(id);
  if (!p) return Helpers::CurrentTime();
  return DateTime::FromUnixSeconds(NowSeconds() + p->RemainingSeconds());
}

DateTime PetsStates::NextFreePetFoodTime() const {
  // The factor 60 turns the recharge time into the seconds that AddSeconds takes. A record that
  // never took free food has timestamp 0 and counts from 1970, so its wait is long over.
  return DateTime::FromUnixSeconds(lastFreePetFoodTimestamp).AddSeconds(GameData::PetFoodRechargeTime * 60.0);
}

bool PetsStates::IsFreePetFoodReady() const { return NextFreePetFoodTime() < Helpers::CurrentTime(); }

// Spends one unit of premium food or the free feeding, then credits the pet. The checks return
// before anything is written, so a refused feeding costs nothing and leaves the recharge time as
// it was.
void PetsStates::FeedPet(const std::string& id, bool premium) {
  PetState* pet = FindPetState(id);
  if (!pet) {
    Log::Error("PetState for {} doesn't exist, are you sure you are using correct petId?", id);
    return;
  }
  int seconds;
  if (premium) {
    if (premiumFood <= 0) {
      Log::Info("Not enough premium pet food");
      return;
    }
    --premiumFood;
    StateAnalytics::ResourceEvent("premium_food", -1, id, "");
    seconds = GameData::PremiumPetFoodFeedTime;
  } else {
    if (!IsFreePetFoodReady()) {
      Log::Info("Free pet food is not ready");
      return;
    }
    // The next recharge counts from this feeding, not from the time the food became ready, so
    // waiting longer doesn't store up free feedings.
    lastFreePetFoodTimestamp = Helpers::Now();
    seconds = GameData::FreePetFoodFeedTime;
  }
  pet->FeedPet(seconds);
  isDirty = true;
}

void PetsStates::SelectPet(const std::string& id) {
  if (FindPetState(id))
    selectedPetId = id;
  else
    Log::Warning("PetState not found!!!");
  isDirty = true;
}

void PetsStates::AddPet(EPet pet) {
  // Keeps one record per pet id, which FindPetState relies on, as it stops at the first match. The
  // new pet is not selected here.
  if (HasPet(Pet::ToName(pet))) {
    Log::Warning("Pet already in state!!!");
    return;
  }
  petsStates.emplace_back(pet);
  isDirty = true;
}

void PetsStates::AddPremiumPetFood(int count) {
  premiumFood = SaturatingAdd(premiumFood, count);
  isDirty = true;
}

bool PetsStates::IsDirty() const {
  // Pets can be changed directly through the pointers that FindPetState gives out, which leaves
  // the container's own flag untouched, so their flags are checked as well.
  return isDirty || std::any_of(petsStates.begin(), petsStates.end(), [](auto& p) { return p.IsDirty(); });
}

void PetsStates::SetDirty(bool d) {
  isDirty = d;
  // Clearing must reach the pets too, or IsDirty would still report true after a save.
  for (auto& p : petsStates) p.SetDirty(d);
}

void PetsStates::MergeWith(const PetsStates& remote, const PetsStates* base) {
  // Premium food goes down as well as up, so taking the larger count could bring back food already
  // spent. The count from the common base is passed along, or null when there is no base.
  premiumFood = ThreeWay(premiumFood, remote.premiumFood, base ? &base->premiumFood : nullptr);
  lastFreePetFoodTimestamp = std::max(lastFreePetFoodTimestamp, remote.lastFreePetFoodTimestamp);
  for (const auto& r : remote.petsStates) {
    if (PetState* local = FindPetState(r.petId))
      local->MergeWith(r);
    else
      petsStates.push_back(r);
  }
  // Guards the front() call below. Without pets the local selection is left as it is.
  if (petsStates.empty()) return;
  if (!remote.selectedPetId.empty()) selectedPetId = remote.selectedPetId;
  // The remote selection has just replaced the local one if it was set. An id that matches no
  // merged pet falls back to the first pet, so SelectedPet finds one after a merge that has pets.
  if (!FindPetState(selectedPetId)) selectedPetId = petsStates.front().petId;
}

// Challenges.

ChallengesSetState* ChallengesState::GetChallengesSetState(const std::string& location) {
  // Searches from the back, so with repeated entries for a location the one added last is used.
  // The pointer refers into the vector and may dangle once another set is added.
  for (auto it = challengesSetsState.rbegin(); it != challengesSetsState.rend(); ++it)
    if (it->location == location) return &*it;
  return nullptr;
}

bool ChallengesState::HasChallengesSet(const std::string& location) const {
  return std::any_of(challengesSetsState.begin(), challengesSetsState.end(),
                     [&](auto& s) { return s.location == location; });
}

ChallengesSetState& ChallengesState::CreateChallengesSetState(const std::string& location) {
  challengesSetsState.push_back({location, false, 0, false});
  isDirty = true;
  // The reference holds until the vector grows again; don't keep it across another call that adds
  // a set.
  return challengesSetsState.back();
}

void ChallengesState::CreateNewChallengesStatesIfPossible(const PlayerState& profile) {
  // The check for an existing entry makes repeated calls harmless: a location already listed keeps
  // its progress and gets no second entry.
  for (const auto& location : profile.UnlockedLocations())
    if (!HasChallengesSet(location) && GameData::HasChallengesSetsData(location)) CreateChallengesSetState(location);
}

void ChallengesState::UnlockNewSet(const std::string& location) {
  if (auto* s = GetChallengesSetState(location)) s->isSetUnlocked = true;
  isDirty = true;
}

void ChallengesState::CompleteChallenge(ChallengesSetState& set) {
  ++set.challengesCompleted;
  isDirty = true;
}

// Closes the set and leaves its reward to be collected. The count is not reset, because it runs on
// across sets; UnlockNewSet opens the next ten.
void ChallengesState::CompleteSet(ChallengesSetState& set) {
  set.isSetUnlocked = false;
  set.isRewardWaiting = true;
  isDirty = true;
}

bool ChallengesState::IsSetCompleted(const ChallengesSetState& set) {
  // True at 10, 20, 30 and so on. Zero is excluded because 0 % 10 is also 0. The answer stays true
  // until the next challenge is completed.
  return set.challengesCompleted > 0 && set.challengesCompleted % 10 == 0;
}

// Reports the first waiting set in list order. The location is written only when the result is
// true.
bool ChallengesState::IsAnyRewardWaiting(std::string& location) const {
  for (const auto& s : challengesSetsState) {
    if (s.isRewardWaiting) {
      location = s.location;
      return true;
    }
  }
  return false;
}

void ChallengesState::CollectReward(const std::string& location) {
  if (auto* s = GetChallengesSetState(location)) s->isRewardWaiting = false;
  isDirty = true;
}

void ChallengesState::MergeWith(const ChallengesState& remote) {
  for (const auto& r : remote.challengesSetsState) {
    auto local = std::find_if(challengesSetsState.begin(), challengesSetsState.end(),
                              [&](auto& s) { return s.location == r.location; });
    // The copy with more completed challenges is taken whole, so its flags stay in step with its
    // count: local 12 against remote 20 takes the remote's flags too. Flags are combined only when
    // the counts are equal.
    if (local == challengesSetsState.end()) {
      challengesSetsState.push_back(r);
    } else if (local->challengesCompleted < r.challengesCompleted) {
      *local = r;
    } else if (local->challengesCompleted == r.challengesCompleted) {
      local->isSetUnlocked = local->isSetUnlocked || r.isSetUnlocked;
      local->isRewardWaiting = local->isRewardWaiting || r.isRewardWaiting;
    }
  }
}

// Collection event.

CollectionEventState::CollectionEventState(std::string eventId, int pieceKinds, int deadline)
    : eventId(std::move(eventId)),
      startTimestamp(Helpers::Now()),
      deadlineTimestamp(deadline),
      pieces(static_cast<std::size_t>(std::max(0, pieceKinds)), 0),
      isDirty(true) {}

void CollectionEventState::FinishEvent() {
  eventFinished = true;
  endTimestamp = Helpers::Now();
  isDirty = true;
}

void CollectionEventState::FinishEventAndSkipEndInfo() {
  eventEndInfoShown = true;
  FinishEvent();
}

void CollectionEventState::TempFixFinishEvent() {
  eventEndInfoShown = true;
  eventFinished = true;
  endTimestamp = Helpers::Now();
  isDirty = true;
}

DateTime CollectionEventState::Deadline() const { return DateTime::FromUnixSeconds(deadlineTimestamp); }
bool CollectionEventState::IsEventActive() const { return Deadline() > Helpers::CurrentTime(); }

int CollectionEventState::TimeLeftInSeconds() const {
  // The cast to whole seconds drops the fraction, so with 0.9 seconds left this gives 0 while
  // IsEventActive is still true. After the deadline the result turns negative.
  double left = Deadline().SecondsSinceEpochExact() - Helpers::CurrentTime().SecondsSinceEpochExact();
  return ClampToInt(static_cast<int64_t>(left));
}

void CollectionEventState::AddPiece(int pieceId, int amount) {
  if (!ValidPiece(pieceId)) {
    Log::Warning("Event AddPiece out of range: {}", pieceId);
    return;
  }
  // Piece ids start at 1 and slots at 0, so piece 1 is slot 0. The range check above must come
  // first, as id 0 would wrap to a huge index.
  auto& slot = pieces[static_cast<std::size_t>(pieceId - 1)];
  slot = SaturatingAdd(slot, amount);
  isDirty = true;
}

int CollectionEventState::CountPieces(int pieceId) const {
  if (!ValidPiece(pieceId)) {
    Log::Warning("Event CountPieces out of range: {}", pieceId);
    return 0;
  }
  return pieces[static_cast<std::size_t>(pieceId - 1)];
}

bool CollectionEventState::HasPiece(int pieceId) const {
  if (!ValidPiece(pieceId)) {
    Log::Warning("Event HasPiece out of range: {}", pieceId);
    return false;
  }
  return pieces[static_cast<std::size_t>(pieceId - 1)] > 0;
}

int CollectionEventState::CountAllPieces() const {
  // The int64_t start value makes the sum 64 bits wide, so large counts can't overflow before the
  // clamp.
  return ClampToInt(std::accumulate(pieces.begin(), pieces.end(), int64_t{0}));
}

int CollectionEventState::CountDuplicates() const {
  int64_t sum = 0;
  for (int c : pieces)
    if (c >= 2) sum += c - 1;
  return ClampToInt(sum);
}

int CollectionEventState::CountUniquePieces() const {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](int c) { return c > 0; }));
}

bool CollectionEventState::AllPiecesCollected() const {
  // An event with no pieces counts as complete, since all_of is true for an empty range.
  return std::all_of(pieces.begin(), pieces.end(), [](int c) { return c > 0; });
}

void CollectionEventState::CheatAddPiece() { AddPiece(Helpers::RandomRange(1, TotalRequiredPieces()), 1); }

void CollectionEventState::CheatAddAllPieces() {
  for (int id = 1; id <= TotalRequiredPieces(); ++id) AddPiece(id, 1);
}

// Event ids are neither compared nor merged, so the caller must pass a record of the same event. A
// finished event stays finished and a collected reward stays collected, whichever copy recorded
// it.
void CollectionEventState::MergeWith(const CollectionEventState& r) {
  startTimestamp = std::max(startTimestamp, r.startTimestamp);
  deadlineTimestamp = std::max(deadlineTimestamp, r.deadlineTimestamp);
  endTimestamp = std::max(endTimestamp, r.endTimestamp);
  tokens = std::max(tokens, r.tokens);
  collectedTierReward = std::max(collectedTierReward, r.collectedTierReward);
  Helpers::MergeIntArrays(pieces, r.pieces);
  isMainRewardCollected = isMainRewardCollected || r.isMainRewardCollected;
  eventEndInfoShown = eventEndInfoShown || r.eventEndInfoShown;
  eventFinished = eventFinished || r.eventFinished;
  isDirty = true;
}

// Trophy.

bool EventTrophyState::IsTimeForBonus() const {
  // Zero means the bonus was never used.
  if (lastUseTimestamp == 0) return true;
  // Compares local calendar days, not 24 hours: a bonus used at 23:50 is available again ten
  // minutes later, at midnight. A clock set back to an earlier day doesn't grant one.
  int64_t lastDay = Helpers::ToLocal(DateTime::FromUnixSeconds(lastUseTimestamp)).DayNumber();
  return Helpers::CurrentLocalTime().DayNumber() > lastDay;
}

bool EventTrophyState::HasExpired() const {
  int64_t end = deadlineTimestamp;
  // Adds in 64 bits, so a late timestamp can't overflow int. With deadline 1000, last use 900 and
  // a bonus of 300 seconds, the trophy expires after 1200; other trophies would end at 1000.
  if (RunsBonusPastDeadline(trophyId))
    end = std::max<int64_t>(end, int64_t{lastUseTimestamp} + GameData::GetTrophyBonusValue(trophyId, 0));
  return DateTime::FromUnixSeconds(end) < Helpers::CurrentTime();
}

void EventTrophyState::MergeWith(const EventTrophyState& r) {
  deadlineTimestamp = std::max(deadlineTimestamp, r.deadlineTimestamp);
  lastUseTimestamp = std::max(lastUseTimestamp, r.lastUseTimestamp);
  awardExpired = awardExpired || r.awardExpired;
  isDirty = true;
}

// Small event.

SmallEventState::SmallEventState(std::string id, int deadline)
    : smallEventId(std::move(id)), deadlineTimestamp(deadline), isDirty(true) {}

DateTime SmallEventState::Deadline() const { return DateTime::FromUnixSeconds(deadlineTimestamp); }
bool SmallEventState::IsActive() const { return Deadline() > Helpers::CurrentTime(); }
// Both comparisons are strict, so at the exact moment of the deadline the event is neither active
// nor expired.
bool SmallEventState::HasExpired() const { return Deadline() < Helpers::CurrentTime(); }

void SmallEventState::FinishEvent() {
  eventFinished = true;
  endTimestamp = Helpers::Now();
  isDirty = true;
}

void SmallEventState::MergeWith(const SmallEventState& r) {
  deadlineTimestamp = std::max(deadlineTimestamp, r.deadlineTimestamp);
  endTimestamp = std::max(endTimestamp, r.endTimestamp);
  tokens = std::max(tokens, r.tokens);
  collectedRewards = std::max(collectedRewards, r.collectedRewards);
  eventFinished = eventFinished || r.eventFinished;
  isDirty = true;
}

void CrossPromoState::MergeWith(const CrossPromoState& r) {
  counter = std::max(counter, r.counter);
  lastPromoTimestamp = std::max(lastPromoTimestamp, r.lastPromoTimestamp);
}

// Quest progress.

QuestState::QuestState(const QuestData& quest) : id(quest.Id()), startTimestamp(Helpers::Now()) {}

bool QuestState::IsTaskCompleted(int i) const {
  // The list grows only as tasks are marked, so an index past its end is a task not yet completed
  // rather than an error.
  return i >= 0 && static_cast<std::size_t>(i) < completedTasks.size() && completedTasks[static_cast<std::size_t>(i)];
}

void QuestState::MarkTaskCompleted(int i, bool completed) {
  if (i < 0) return;
  auto at = static_cast<std::size_t>(i);
  if (completedTasks.size() < at + 1) completedTasks.resize(at + 1, false);
  // Setting the value a task already has stops here, so the record isn't flagged and listeners
  // aren't called for nothing.
  if (completedTasks[at] == completed) return;
  completedTasks[at] = completed;
  isDirty = true;
  // Raised last, so listeners that read the quest see the new value.
  ProfileEvents::Instance().OnQuestStateChange.Raise();
}

bool QuestState::AllTasksCompleted(const QuestData& quest) const {
  // Goes by the quest's own task list, because completedTasks may be shorter. A quest without
  // tasks counts as completed.
  for (int i = 0; i < static_cast<int>(quest.tasks.size()); ++i)
    if (!IsTaskCompleted(i)) return false;
  return true;
}

void QuestState::IncreaseTaskCounter(int i) {
  if (i < 0) return;
  auto at = static_cast<std::size_t>(i);
  if (tasksCounters.size() < at + 1) tasksCounters.resize(at + 1, 0);
  ++tasksCounters[at];
  isDirty = true;
}

int QuestState::GetTaskCounter(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < tasksCounters.size() ? tasksCounters[static_cast<std::size_t>(i)] : 0;
}

void QuestState::CheatCompleteQuest(const QuestData& quest) {
  // Goes through MarkTaskCompleted, so the change event is raised once for every task that was
  // still open.
  for (int i = 0; i < static_cast<int>(quest.tasks.size()); ++i) MarkTaskCompleted(i, true);
}

}  // namespace ambrel
