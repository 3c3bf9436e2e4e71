// The player's profile: everything the game remembers about one player, written whenever it changed,
// merged with the server's copy after a sync conflict. GlobalState is its economy and progress part.
// Field order here is the order of the profile file; each record lists its fields once, in Fields().
#pragma once

#include <string>
#include <vector>

#include "engine/event.h"
#include "state/date_time.h"
#include "state/feature_states.h"
#include "state/names.h"

namespace ambrel {

// The change events of the economy. They belong to the run, not to one profile, so that counters keep
// hearing them when a sync replaces the profile.
struct ProfileEvents {
  Event<> OnCoinsChange, OnDeckRestoresChange, OnShufflesChange, OnUndosChange, OnJokersChange, OnOfferChange,
      OnBoostersChange, OnStarsChange;
  Event<> OnQuestStateChange;
  static ProfileEvents& Instance();
};

// The economy and progress part of a profile. Its fields are public, and a direct write to one
// skips the dirty flag and the change event that go with the setters; the writer then has to see
// to both, as PlayerState::SpendCoins does.
class GlobalState {
 public:
  GlobalState() = default;

  // Static, so a counter can subscribe without holding a profile.
  static Event<>& OnCoinsChange() { return ProfileEvents::Instance().OnCoinsChange; }
  static Event<>& OnDeckRestoresChange() { return ProfileEvents::Instance().OnDeckRestoresChange; }
  static Event<>& OnShufflesChange() { return ProfileEvents::Instance().OnShufflesChange; }
  static Event<>& OnUndosChange() { return ProfileEvents::Instance().OnUndosChange; }
  static Event<>& OnJokersChange() { return ProfileEvents::Instance().OnJokersChange; }
  static Event<>& OnOfferChange() { return ProfileEvents::Instance().OnOfferChange; }
  static Event<>& OnBoostersChange() { return ProfileEvents::Instance().OnBoostersChange; }
  static Event<>& OnStarsChange() { return ProfileEvents::Instance().OnStarsChange; }

  int Coins() const { return coins; }
  // Stores the value as given, with no range check, and raises the event even if it is unchanged.
  void SetCoins(int v) { SetAndRaise(coins, v, OnCoinsChange()); }
  int DeckRestores() const { return deckRestores; }
  void SetDeckRestores(int v) { SetAndRaise(deckRestores, v, OnDeckRestoresChange()); }
  int Shuffles() const { return shuffles; }
  void SetShuffles(int v) { SetAndRaise(shuffles, v, OnShufflesChange()); }
  int Undos() const { return undos; }
  void SetUndos(int v) { SetAndRaise(undos, v, OnUndosChange()); }
  int Jokers() const { return jokers; }
  void SetJokers(int v) { SetAndRaise(jokers, v, OnJokersChange()); }
  int TotalStars() const { return totalStars; }
  void SetTotalStars(int v) { SetAndRaise(totalStars, v, OnStarsChange()); }

// Makes a getter and a setter from one line: LevelTickets gives LevelTickets() and
// SetLevelTickets(). The setter marks this part dirty but raises no event, so a value that
// listeners watch needs SetAndRaise instead.
#define AMBREL_PLAIN_PROPERTY(Type, Name, field) \
  Type Name() const { return field; }            \
  void Set##Name(Type v) { field = v, isDirty = true; }
  AMBREL_PLAIN_PROPERTY(int, LevelTickets, levelTickets)
  AMBREL_PLAIN_PROPERTY(int, DaysPlayedInARow, daysPlayedInARow)
  AMBREL_PLAIN_PROPERTY(int, SessionCount, sessionCount)
  AMBREL_PLAIN_PROPERTY(int, LastSessionTimestamp, lastSessionTimestamp)
  AMBREL_PLAIN_PROPERTY(int, PlayedBuildNumber, playedBuildNumber)
  AMBREL_PLAIN_PROPERTY(int, CoinsFromGameplay, coinsFromGameplay)
  AMBREL_PLAIN_PROPERTY(int, CoinJarType, coinJarType)
  AMBREL_PLAIN_PROPERTY(int, HourlyCoinsTakenCount, hourlyCoinsTakenCount)
  AMBREL_PLAIN_PROPERTY(int, CoinJarOfferedAt, coinJarOfferedAt)
  AMBREL_PLAIN_PROPERTY(bool, HourlyCoinsEnabled, hourlyCoinsEnabled)
  AMBREL_PLAIN_PROPERTY(bool, ChallengesEnabled, challengesEnabled)
  AMBREL_PLAIN_PROPERTY(int, ReviewRequestAtLevel, reviewRequestAtLevel)
  AMBREL_PLAIN_PROPERTY(int, LastPermissionDeniedTimestamp, lastPermissionDeniedTimestamp)
  AMBREL_PLAIN_PROPERTY(int, EnterLevelDiscountTimestamp, enterLevelDiscountTimestamp)
  AMBREL_PLAIN_PROPERTY(int, LevelsCompleted, levelsCompleted)
  AMBREL_PLAIN_PROPERTY(int, IdleLevelsCompleted, idleLevelsCompleted)
  AMBREL_PLAIN_PROPERTY(int, TotalLevelsCompleted, totalLevelsCompleted)
  AMBREL_PLAIN_PROPERTY(bool, IsIdleQuestStarted, isIdleQuestStarted)
#undef AMBREL_PLAIN_PROPERTY

  // The coin jar writes these two without marking; they reach the file with the next other change.
  int CoinJarSavedCapacity() const { return coinJarSavedCapacity; }
  void SetCoinJarSavedCapacity(int v) { coinJarSavedCapacity = v; }
  int CoinJarLastSavedCapacityTimestamp() const { return coinJarLastSavedCapacityTimestamp; }
  void SetCoinJarLastSavedCapacityTimestamp(int v) { coinJarLastSavedCapacityTimestamp = v; }

  // A stored 0 reads as the start of 1970.
  DateTime LastFarmingTime() const { return DateTime::FromUnixSeconds(lastFarmingTimestamp); }
  void SetLastFarmingTime(DateTime t);
  // This value and the next have no setter: InitNewState fills them, and a merge keeps the smaller
  // of two.
  int InitBuildNumber() const { return initBuildNumber; }
  int InitTimestamp() const { return initTimestamp; }
  int EnterLevelDiscountTimeRemaining() const { return enterLevelDiscountSecondsRemaining; }
  bool CoinJarEnabled() const { return coinJarType > 0; }
  bool IsDirty() const { return isDirty; }
  void SetDirty(bool d) { isDirty = d; }

  void InitNewState();
  bool IsBoosterUnlocked(EBooster booster) const;
  void UnlockBooster(EBooster booster);
  void LockBooster(EBooster booster);
  int BoosterQuantity(EBooster booster) const;
  void AddBooster(EBooster booster, int quantity);

  // Asks the history, not the slots: true for an offer that has ended, until ClearActivatedOffers.
  bool HasActivatedOffer(const std::string& id) const;
  // The timeout counts from now, and the resulting end time is what gets stored. An offer already
  // in the slot is replaced.
  void ActivateMainOffer(const std::string& id, int timeoutInSeconds);
  void ActivateEventOffer(const std::string& id, int timeoutInSeconds);
  void FinishOffer(const std::string& id);
  void ClearActivatedOffers();
  // Judged by the name alone: an offer past its deadline still counts as active until FinishOffer
  // clears the name.
  bool HasActiveMainOffer() const { return !activeOfferName.empty(); }
  bool HasActiveEventOffer() const { return !activeEventOfferName.empty(); }
  bool HasAnyActiveOffer() const { return HasActiveMainOffer() || HasActiveEventOffer(); }
  const std::string& ActiveMainOfferName() const { return activeOfferName; }
  const std::string& ActiveEventOfferName() const { return activeEventOfferName; }
  DateTime ActiveMainOfferDeadline() const;
  DateTime ActiveEventOfferDeadline() const;
  // Unlike ActiveMainOfferDeadline, this reads the stored time even with no offer active; after
  // FinishOffer that is the moment of closing.
  DateTime CurrentOrPreviousMainOfferDeadline() const { return DateTime::FromUnixSeconds(activeOfferTimestamp); }
  DateTime CurrentOrPreviousEventOfferDeadline() const { return DateTime::FromUnixSeconds(activeEventOfferTimestamp); }

  void DisableReviewRequest();
  void PermissionDenied();
  bool IsTimeToRequestPermissionAgain() const;
  bool IsEnterLevelDiscountActive() const;
  // True while level tickets are held or the bonus of a listed trophy still runs. The next two
  // methods use the answer in opposite ways: true lets the first set the discount's seconds aside,
  // false lets the second turn them back into a deadline.
  bool IsRemainingEnterLevelDiscountSavingNeeded() const;
  void SaveRemainingEnterLevelDiscountTimeIfNeeded();
  void ReactivateEnterLevelDiscountIfNeeded();

  void MergeWith(const GlobalState& remote, const GlobalState* base);

  // One list serves whatever visitor is passed, so reading and writing agree on keys and order.
  // The strings are the keys in the file: renaming one cuts existing files off from its value, and
  // a field not listed here is not saved.
  template <class V>
  void Fields(V& v) {
    v("coins", coins);
    v("hourlyCoinsEnabled", hourlyCoinsEnabled);
    v("lastFarmingTimestamp", lastFarmingTimestamp);
    v("deckRestores", deckRestores);
    v("shuffles", shuffles);
    v("undos", undos);
    v("jokers", jokers);
    v("levelTickets", levelTickets);
    v("daysPlayedInARow", daysPlayedInARow);
    v("sessionCount", sessionCount);
    v("lastSessionTimestamp", lastSessionTimestamp);
    v("initBuildNumber", initBuildNumber);
    v("playedBuildNumber", playedBuildNumber);
    v("initTimestamp", initTimestamp);
    v("activatedOffers", activatedOffers);
    v("activeOfferName", activeOfferName);
    v("activeOfferTimestamp", activeOfferTimestamp);
    v("activeEventOfferName", activeEventOfferName);
    v("activeEventOfferTimestamp", activeEventOfferTimestamp);
    v("reviewRequestAtLevel", reviewRequestAtLevel);
    v("lastPermissionDeniedTimestamp", lastPermissionDeniedTimestamp);
    v("boostersUnlocked", boostersUnlocked);
    v("boostersQuantity", boostersQuantity);
    v("totalStars", totalStars);
    v("isIdleQuestStarted", isIdleQuestStarted);
    v("levelsCompleted", levelsCompleted);
    v("idleLevelsCompleted", idleLevelsCompleted);
    v("totalLevelsCompleted", totalLevelsCompleted);
    v("coinsFromGameplay", coinsFromGameplay);
    v("challengesEnabled", challengesEnabled);
    v("enterLevelDiscountTimestamp", enterLevelDiscountTimestamp);
    v("enterLevelDiscountSecondsRemaining", enterLevelDiscountSecondsRemaining);
    v("coinJarType", coinJarType);
    v("hourlyCoinsTakenCount", hourlyCoinsTakenCount);
    v("coinJarOfferedAt", coinJarOfferedAt);
    v("coinJarSavedCapacity", coinJarSavedCapacity);
    v("coinJarLastSavedCapacityTimestamp", coinJarLastSavedCapacityTimestamp);
  }

  int coins = 5000;
  bool hourlyCoinsEnabled = false;
  // Unix seconds, as in the other timestamp fields; 0 is the unset value.
  int lastFarmingTimestamp = 0;
  int deckRestores = 0;
  int shuffles = 0;
  int undos = 0;
  int jokers = 0;
  int levelTickets = 0;
  int daysPlayedInARow = 0;
  int sessionCount = 0;
  int lastSessionTimestamp = 0;
  int initBuildNumber = 0;
  int playedBuildNumber = 0;
  int initTimestamp = 0;
  // Ids of offers started since the history was last cleared, running or not.
  std::vector<std::string> activatedOffers;
  // Empty means the slot is free; the timestamp below then keeps the time the last offer was
  // closed, or 0 if there was none.
  std::string activeOfferName;
  int activeOfferTimestamp = 0;
  std::string activeEventOfferName;
  int activeEventOfferTimestamp = 0;
  int reviewRequestAtLevel = 50;
  int lastPermissionDeniedTimestamp = 0;
  // Three slots, for booster values 1 to 3; boostersQuantity uses the same positions.
  std::vector<bool> boostersUnlocked = std::vector<bool>(3, false);
  std::vector<int> boostersQuantity = std::vector<int>(3, 0);
  int totalStars = 0;
  bool isIdleQuestStarted = false;
  int levelsCompleted = 0;
  int idleLevelsCompleted = 0;
  int totalLevelsCompleted = 0;
  // Grows with AddEarnedCoins; SpendCoins and AddPurchasedCoins leave it alone, so it can differ
  // widely from the balance.
  int coinsFromGameplay = 0;
  bool challengesEnabled = false;
  // May already have passed while the discount is still active, if seconds are set aside in the
  // field below.
  int enterLevelDiscountTimestamp = 0;
  int enterLevelDiscountSecondsRemaining = 0;
  // 0 is off and a value above it turns the jar on; a merge keeps the larger, so a sync does not
  // turn it off.
  int coinJarType = 0;
  int hourlyCoinsTakenCount = 0;
  int coinJarOfferedAt = 0;
  int coinJarSavedCapacity = 0;
  int coinJarLastSavedCapacityTimestamp = 0;

 private:
  // Stores and marks before raising, so a listener that reads the value back gets the new one.
  void SetAndRaise(int& field, int v, const Event<>& changed) {
    field = v;
    isDirty = true;
    changed.Raise();
  }
  // Not listed in Fields, so it does not reach the file; a newly built part starts clean.
  bool isDirty = false;
};

// One player's whole profile. The parts are held by value, so destroying the profile also ends the
// pointers and references its accessors gave out. Parts with their own dirty flag report changes
// themselves; isDirty here covers the name, the lists and the creation of a new event record.
class PlayerState {
 public:
  // Used twice: in the name of the profile file and as the formatVersion stored inside it.
  static constexpr int currentProfileFormatVersion = 1;
  // Stands for having no name: a player who really types it counts as unnamed, in IsNameSet as in
  // a merge.
  static constexpr const char* unknownName = "Anonymous";

  // A profile of defaults with a fresh guid and no snapshot id; InitNewState completes a brand-new one.
  PlayerState();

  GlobalState& Global() { return global; }
  const GlobalState& Global() const { return global; }
  PetsStates& Pets() { return pets; }
  const PetsStates& Pets() const { return pets; }
  ChallengesState& Challenges() { return challenges; }
  const ChallengesState& Challenges() const { return challenges; }
  CrossPromoState& CrossPromo() { return crossPromo; }

  // No player types a longer name: one from a sign-in, a server or a file is cut to this many characters.
  static constexpr std::size_t kMaxNameCharacters = 64;
  static std::string CutName(std::string name);
  const std::string& Name() const { return name; }
  void SetName(std::string v) { name = CutName(std::move(v)), isDirty = true; }
  bool IsNameSet() const { return name != unknownName; }
  const std::string& Guid() const { return guid; }
  void ChangeGuid(std::string id) { guid = std::move(id); }
  const std::string& SyncSnapshotId() const { return syncSnapshotId; }
  void SetSyncSnapshotId(std::string v) { syncSnapshotId = std::move(v), isDirty = true; }

  // The running or last records; none when their id is empty.
  CollectionEventState* CollectionEvent() { return collectionEvent.eventId.empty() ? nullptr : &collectionEvent; }
  const CollectionEventState* CollectionEvent() const {
    return collectionEvent.eventId.empty() ? nullptr : &collectionEvent;
  }
  // An empty id would make CollectionEvent() return null for the record just created.
  CollectionEventState& CreateCollectionEvent(const std::string& eventId, int pieceKinds, int deadline);
  SmallEventState* SmallEvent() { return smallEvent.smallEventId.empty() ? nullptr : &smallEvent; }
  const SmallEventState* SmallEvent() const { return smallEvent.smallEventId.empty() ? nullptr : &smallEvent; }
  SmallEventState& CreateSmallEvent(const std::string& id, int deadline);
  EventTrophyState* EventTrophy() { return activeEventTrophy.trophyId.empty() ? nullptr : &activeEventTrophy; }
  const EventTrophyState* EventTrophy() const {
    return activeEventTrophy.trophyId.empty() ? nullptr : &activeEventTrophy;
  }
  // The end is counted in days from now, and the previous trophy record is overwritten.
  void ActivateEventTrophy(const std::string& trophyId, int days);

  void AddPurchasedCoins(int amount);
  void AddEarnedCoins(int amount);
  void SpendCoins(int amount);
  void EnableFeature(const std::string& id);
  bool IsFeatureEnabled(const std::string& id) const;
  void DisableFeature(const std::string& id);
  // An ordinary feature id, so it is saved and merged with the profile like the others.
  bool IsDevMode() const { return IsFeatureEnabled("dev_mode"); }
  bool IsTutorialCompleted(ETutorial tutorial) const;
  void CompleteTutorial(ETutorial tutorial);
  // Takes the saved name, where the two methods before it take the enum value.
  void RemoveCompletedTutorial(const std::string& name);
  void ClearCompletedTutorials();
  // Gives out the list itself: a change made through it sets no dirty flag and needs MarkDirty()
  // to make the profile due for saving.
  std::vector<std::string>& UnlockedLocations() { return unlockedLocations; }
  const std::vector<std::string>& UnlockedLocations() const { return unlockedLocations; }
  std::vector<std::string>& GetUnlockedLocation() { return unlockedLocations; }
  bool IsLocationUnlocked(const std::string& id) const;
  void UnlockLocation(const std::string& id);
  void InitNewState(const std::string* guid);
  // The store's purchases whose goods are in this profile, by a digest of each receipt, the latest few:
  // the store may deliver one again when it was not told of the crediting before a kill.
  static constexpr std::size_t kCreditedPurchasesKept = 20;
  // False can also mean an old purchase: once 20 newer keys have come in, the first one is
  // forgotten.
  bool IsPurchaseCredited(const std::string& purchaseKey) const;
  void NoteCreditedPurchase(const std::string& purchaseKey);

  bool IsDirty() const;
  void MarkAsClean();
  void MarkDirty() { isDirty = true; }
  void MergeWith(const PlayerState& remote, const PlayerState* lastSynced);
  // A name read from a file does not pass through SetName, so the limit is applied here.
  void OnAfterDeserialize() { name = CutName(std::move(name)); }
  // The dummy profile of the level analyzer counts every tutorial as completed.
  void SetIsDummy(bool dummy) { isDummy = dummy; }

  // A nested record such as global is passed whole under its own key. isDirty and isDummy are left
  // out, as they describe this run and not the player.
  template <class V>
  void Fields(V& v) {
    v("formatVersion", formatVersion);
    v("name", name);
    v("guid", guid);
    v("syncSnapshotId", syncSnapshotId);
    v("global", global);
    v("completedTutorials", completedTutorials);
    v("enabledFeatures", enabledFeatures);
    v("unlockedLocations", unlockedLocations);
    v("challenges", challenges);
    v("collectionEvent", collectionEvent);
    v("activeEventTrophy", activeEventTrophy);
    v("smallEvent", smallEvent);
    v("pets", pets);
    v("crossPromo", crossPromo);
    v("creditedPurchases", creditedPurchases);
  }

  int formatVersion = currentProfileFormatVersion;
  std::string name = unknownName;
  // Decides whether a last-synced profile can serve as the base of a merge: the two guids must
  // match.
  std::string guid;
  std::string syncSnapshotId;
  GlobalState global;
  // Names rather than enum numbers, so saved entries keep their meaning when ETutorial is
  // reordered.
  std::vector<std::string> completedTutorials;
  std::vector<std::string> enabledFeatures;
  std::vector<std::string> unlockedLocations;
  ChallengesState challenges;
  CollectionEventState collectionEvent;
  EventTrophyState activeEventTrophy;
  SmallEventState smallEvent;
  PetsStates pets;
  CrossPromoState crossPromo;
  // Newest at the back; the trimming to the latest few takes entries from the front.
  std::vector<std::string> creditedPurchases;

 private:
  bool isDirty = false;
  // Not saved, so Player::ReplaceState has to set it again on an incoming profile.
  bool isDummy = false;
};

}  // namespace ambrel
