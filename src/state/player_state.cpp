/*
 * Changes the profile in memory and merges another copy into it. A mutator stores its value, sets
 * the dirty flag of the part it belongs to and, for economy values with listeners, raises a
 * run-wide event; PlayerState::IsDirty gathers the flags for the code that saves. In a merge,
 * PlayerState settles the name, the lists and the event records and hands the counters to
 * GlobalState, with the last-synced profile as a base where one applies. Stored times are Unix
 * seconds held in int.
 */
#include "state/player_state.h"

#include <algorithm>
#include <random>

#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/installed.h"
#include "state/merge_rules.h"
#include "state/player.h"

namespace ambrel {
namespace {

// Booster values count from 1 and list slots from 0: value 1 is slot 0, and value 0 gives -1,
// which InRange turns away.
int BoosterIndex(EBooster booster) { return static_cast<int>(booster) - 1; }

template <class V>
bool InRange(const std::vector<V>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size());
}

int Larger(int a, int b) { return std::max(a, b); }

// The offer slot rule: the same name keeps the later time; another name wins only with a later time.
void MergeOffer(std::string& name, int& timestamp, const std::string& remoteName, int remoteTimestamp) {
  // A finished slot has an empty name and its closing time: a remote one closed at 120 clears a
  // local offer that runs to 100, while one closed at 90 leaves it.
  if (name == remoteName) {
    timestamp = Larger(timestamp, remoteTimestamp);
  } else if (timestamp < remoteTimestamp) {
    name = remoteName;
    timestamp = remoteTimestamp;
  }
}

// Takes the remote record of an event kind when it is newer, merges it when it is the same one.
template <class R>
void MergeEventRecord(R& local, const R& remote, const std::string& localId, const std::string& remoteId) {
  // An empty id means no record, so the remote has nothing to give.
  if (remoteId.empty()) return;
  if (localId.empty()) {
    local = remote;
  } else if (localId != remoteId) {
    // Two different events are not combined: the later deadline wins, and a tie keeps the local
    // one.
    if (remote.deadlineTimestamp > local.deadlineTimestamp) local = remote;
  } else {
    local.MergeWith(remote);
  }
}

void KeepLatest(std::vector<std::string>& credited) {
  // Drops from the front, where the oldest are: 23 entries lose 3. Without the size check, end()
  // minus 20 would point before the start of a shorter list.
  if (credited.size() > PlayerState::kCreditedPurchasesKept)
    credited.erase(credited.begin(), credited.end() - PlayerState::kCreditedPurchasesKept);
}

}  // namespace

ProfileEvents& ProfileEvents::Instance() { return Installed<ProfileEvents>::Get(); }

// GlobalState.

void GlobalState::SetLastFarmingTime(DateTime t) {
  lastFarmingTimestamp = Helpers::UnixTimeStampFromDate(t);
  isDirty = true;
}

void GlobalState::InitNewState() {
  initBuildNumber = GameData::gameBuildNumber;
  playedBuildNumber = GameData::gameBuildNumber;
  initTimestamp = Helpers::Now();
}

bool GlobalState::IsBoosterUnlocked(EBooster booster) const {
  int i = BoosterIndex(booster);
  // A booster without a slot counts as unlocked, though BoosterQuantity gives 0 for it and the
  // changing methods ignore it.
  return !InRange(boostersUnlocked, i) || boostersUnlocked[static_cast<std::size_t>(i)];
}

void GlobalState::UnlockBooster(EBooster booster) {
  int i = BoosterIndex(booster);
  if (!InRange(boostersUnlocked, i)) return;
  boostersUnlocked[static_cast<std::size_t>(i)] = true;
  isDirty = true;
}

void GlobalState::LockBooster(EBooster booster) {
  int i = BoosterIndex(booster);
  if (!InRange(boostersUnlocked, i)) return;
  boostersUnlocked[static_cast<std::size_t>(i)] = false;
  isDirty = true;
}

int GlobalState::BoosterQuantity(EBooster booster) const {
  int i = BoosterIndex(booster);
  return InRange(boostersQuantity, i) ? boostersQuantity[static_cast<std::size_t>(i)] : 0;
}

void GlobalState::AddBooster(EBooster booster, int quantity) {
  int i = BoosterIndex(booster);
  if (!InRange(boostersQuantity, i)) return;
  auto& slot = boostersQuantity[static_cast<std::size_t>(i)];
  slot = SaturatingAdd(slot, quantity);
  isDirty = true;
  OnBoostersChange().Raise();
}

bool GlobalState::HasActivatedOffer(const std::string& id) const {
  return std::find(activatedOffers.begin(), activatedOffers.end(), id) != activatedOffers.end();
}

namespace {
int Deadline(int timeoutInSeconds) {
  // An absolute time, so the offer runs down while the game is closed: 3600 seconds from 1000000
  // ends at 1003600.
  return Helpers::UnixTimeStampFromDate(Helpers::CurrentTime().AddSeconds(timeoutInSeconds));
}
}  // namespace

void GlobalState::ActivateMainOffer(const std::string& id, int timeoutInSeconds) {
  activeOfferName = id;
  activeOfferTimestamp = Deadline(timeoutInSeconds);
  // The history takes an id once, however often the offer comes back, and FinishOffer does not
  // remove it.
  if (!HasActivatedOffer(id)) activatedOffers.push_back(id);
  isDirty = true;
  OnOfferChange().Raise();
}

void GlobalState::ActivateEventOffer(const std::string& id, int timeoutInSeconds) {
  activeEventOfferName = id;
  activeEventOfferTimestamp = Deadline(timeoutInSeconds);
  if (!HasActivatedOffer(id)) activatedOffers.push_back(id);
  isDirty = true;
  OnOfferChange().Raise();
}

void GlobalState::FinishOffer(const std::string& id) {
  // Both comparisons come before the clearing, because id may be a reference to one of these very
  // names, as ActiveMainOfferName() returns; clearing that name would empty id too.
  bool main = id == activeOfferName, event = id == activeEventOfferName;
  if (!main && !event) return;
  int now = Helpers::Now();
  if (main) {
    activeOfferName.clear();
    // The planned deadline gives way to the closing time, which CurrentOrPreviousMainOfferDeadline
    // then returns and MergeOffer compares.
    activeOfferTimestamp = now;
  }
  if (event) {
    activeEventOfferName.clear();
    activeEventOfferTimestamp = now;
  }
  isDirty = true;
  LocalState::Instance().offerWasActiveInCurrentSession = true;
  OnOfferChange().Raise();
}

// Forgets the history only; offers now in the two slots stay active.
void GlobalState::ClearActivatedOffers() {
  LocalState::Instance().offerWasActiveInCurrentSession = false;
  activatedOffers.clear();
  isDirty = true;
}

DateTime GlobalState::ActiveMainOfferDeadline() const {
  // Without an offer the answer is the present moment, so a countdown to it has nothing left.
  return HasActiveMainOffer() ? DateTime::FromUnixSeconds(activeOfferTimestamp) : Helpers::CurrentTime();
}
DateTime GlobalState::ActiveEventOfferDeadline() const {
  return HasActiveEventOffer() ? DateTime::FromUnixSeconds(activeEventOfferTimestamp) : Helpers::CurrentTime();
}

void GlobalState::DisableReviewRequest() {
  // MergeWith keeps the larger level, so a copy that still has the default 50 does not undo this.
  reviewRequestAtLevel = 99999999;
  isDirty = true;
}

void GlobalState::PermissionDenied() {
  lastPermissionDeniedTimestamp = Helpers::Now();
  isDirty = true;
}

bool GlobalState::IsTimeToRequestPermissionAgain() const {
  // If nothing was denied yet the timestamp is 0, the start of 1970, and an ordinary interval from
  // there is long over.
  return Helpers::CurrentTime() >
         DateTime::FromUnixSeconds(lastPermissionDeniedTimestamp).AddDays(GameData::RequestPermissionIntervalInDays);
}

// The discount has two forms: a running deadline, or seconds set aside that do not run down.
// Either one counts as active.
bool GlobalState::IsEnterLevelDiscountActive() const {
  return enterLevelDiscountSecondsRemaining > 0 || Helpers::Now() < enterLevelDiscountTimestamp;
}

bool GlobalState::IsRemainingEnterLevelDiscountSavingNeeded() const {
  if (levelTickets > 0) return true;
  for (const char* trophy : {"valentines", "easter"}) {
    if (!Game::IsThisTrophyActive(trophy)) continue;
    // Read from the installed player's profile, which need not be the one that holds this
    // GlobalState.
    const EventTrophyState* t = Player::State().EventTrophy();
    // Widened before the addition, so a timestamp near the int limit cannot overflow.
    int64_t bonusEnd = int64_t{t->LastUseTimestamp()} + GameData::GetTrophyBonusValue(trophy, 0);
    if (DateTime::FromUnixSeconds(bonusEnd) > Helpers::CurrentTime()) return true;
  }
  return false;
}

void GlobalState::SaveRemainingEnterLevelDiscountTimeIfNeeded() {
  // Seconds already set aside must not be taken again: the deadline stays where it was, so a later
  // call would compute fewer.
  if (!IsRemainingEnterLevelDiscountSavingNeeded() || enterLevelDiscountSecondsRemaining != 0) return;
  int64_t left = int64_t{enterLevelDiscountTimestamp} - Helpers::Now();
  // A deadline of 1000 at time 940 sets aside 60; one that has passed gives a negative difference
  // and so 0.
  enterLevelDiscountSecondsRemaining = static_cast<int>(std::clamp<int64_t>(left, 0, GameData::AdsDiscountTime));
  isDirty = true;
}

void GlobalState::ReactivateEnterLevelDiscountIfNeeded() {
  if (IsRemainingEnterLevelDiscountSavingNeeded() || enterLevelDiscountSecondsRemaining <= 0) return;
  // The reverse step: 60 seconds set aside and resumed at 5000 give a deadline of 5060. Zeroing
  // the seconds afterwards leaves one form in use and lets the next saving take a new value.
  enterLevelDiscountTimestamp = SaturatingAdd(Helpers::Now(), enterLevelDiscountSecondsRemaining);
  enterLevelDiscountSecondsRemaining = 0;
  isDirty = true;
}

// Folds r into this part; b is the last-synced state, or null when there is none. The dirty flag
// is left to PlayerState::MergeWith, which sets its own.
void GlobalState::MergeWith(const GlobalState& r, const GlobalState* b) {
  auto three = [&](int& field, int remote, const int* base) { field = ThreeWay(field, remote, base); };
  auto base = [&](int GlobalState::* f) { return b ? &(b->*f) : nullptr; };

  // Must run before lastSessionTimestamp is raised to the larger value below, after which it could
  // no longer be the smaller one. The streak comes whole from the later session: 3 days at time
  // 100 against 5 days at 200 gives 5.
  if (lastSessionTimestamp < r.lastSessionTimestamp) daysPlayedInARow = r.daysPlayedInARow;
  if (levelsCompleted < r.levelsCompleted) {
    levelsCompleted = r.levelsCompleted;
    // The quest flag goes with the level count: the side that is further ahead decides it, even if
    // that turns it off. At equal counts, true on either side is enough.
    isIdleQuestStarted = r.isIdleQuestStarted;
  } else if (levelsCompleted == r.levelsCompleted) {
    isIdleQuestStarted = isIdleQuestStarted || r.isIdleQuestStarted;
  }

  // Spent coins would come back if the larger value simply won, so the last-synced value goes in
  // as a third input.
  for (int GlobalState::* f :
       {&GlobalState::coins, &GlobalState::deckRestores, &GlobalState::shuffles, &GlobalState::undos,
        &GlobalState::jokers, &GlobalState::levelTickets, &GlobalState::sessionCount, &GlobalState::totalStars,
        &GlobalState::idleLevelsCompleted, &GlobalState::totalLevelsCompleted, &GlobalState::coinsFromGameplay})
    three(this->*f, r.*f, base(f));

  hourlyCoinsEnabled = hourlyCoinsEnabled || r.hourlyCoinsEnabled;
  lastFarmingTimestamp = Larger(lastFarmingTimestamp, r.lastFarmingTimestamp);
  lastSessionTimestamp = Larger(lastSessionTimestamp, r.lastSessionTimestamp);
  initBuildNumber = std::min(initBuildNumber, r.initBuildNumber);
  initTimestamp = std::min(initTimestamp, r.initTimestamp);
  playedBuildNumber = Larger(playedBuildNumber, r.playedBuildNumber);
  Helpers::MergeStringLists(activatedOffers, r.activatedOffers);
  MergeOffer(activeOfferName, activeOfferTimestamp, r.activeOfferName, r.activeOfferTimestamp);
  MergeOffer(activeEventOfferName, activeEventOfferTimestamp, r.activeEventOfferName, r.activeEventOfferTimestamp);
  reviewRequestAtLevel = Larger(reviewRequestAtLevel, r.reviewRequestAtLevel);
  lastPermissionDeniedTimestamp = Larger(lastPermissionDeniedTimestamp, r.lastPermissionDeniedTimestamp);
  Helpers::MergeBoolArrays(boostersUnlocked, r.boostersUnlocked);
  if (b) {
    // A slot absent from the remote or the base list keeps its local quantity.
    for (std::size_t i = 0; i < boostersQuantity.size(); ++i)
      if (i < r.boostersQuantity.size() && i < b->boostersQuantity.size())
        boostersQuantity[i] = ThreeWay(boostersQuantity[i], r.boostersQuantity[i], &b->boostersQuantity[i]);
  } else {
    Helpers::MergeIntArrays(boostersQuantity, r.boostersQuantity);
  }
  challengesEnabled = challengesEnabled || r.challengesEnabled;
  // Deadline and set-aside seconds come as a pair from the side with the later deadline; picking
  // them separately could join one side's deadline to the other's seconds.
  if (enterLevelDiscountTimestamp == r.enterLevelDiscountTimestamp) {
    enterLevelDiscountSecondsRemaining =
        Larger(enterLevelDiscountSecondsRemaining, r.enterLevelDiscountSecondsRemaining);
  } else if (enterLevelDiscountTimestamp < r.enterLevelDiscountTimestamp) {
    enterLevelDiscountTimestamp = r.enterLevelDiscountTimestamp;
    enterLevelDiscountSecondsRemaining = r.enterLevelDiscountSecondsRemaining;
  }
  coinJarType = Larger(coinJarType, r.coinJarType);
  hourlyCoinsTakenCount = Larger(hourlyCoinsTakenCount, r.hourlyCoinsTakenCount);
  coinJarOfferedAt = Larger(coinJarOfferedAt, r.coinJarOfferedAt);

  // Raised after the fields above are merged, so listeners read settled economy values, and raised
  // even where nothing changed. PlayerState is still to merge its other parts at this point.
  for (Event<>* e :
       {&OnCoinsChange(), &OnDeckRestoresChange(), &OnShufflesChange(), &OnUndosChange(), &OnBoostersChange()})
    e->Raise();
}

// PlayerState.

PlayerState::PlayerState() : guid(Helpers::NewGuid()) {}

// Overwrites the previous record in place. Earlier references and pointers from CollectionEvent()
// lead to the same member, so after this call they show the new event.
CollectionEventState& PlayerState::CreateCollectionEvent(const std::string& eventId, int pieceKinds, int deadline) {
  collectionEvent = CollectionEventState(eventId, pieceKinds, deadline);
  isDirty = true;
  return collectionEvent;
}

SmallEventState& PlayerState::CreateSmallEvent(const std::string& id, int deadline) {
  smallEvent = SmallEventState(id, deadline);
  isDirty = true;
  return smallEvent;
}

void PlayerState::ActivateEventTrophy(const std::string& trophyId, int days) {
  activeEventTrophy = EventTrophyState(trophyId, Helpers::UnixTimeStampFromDate(Helpers::CurrentTime().AddDays(days)));
  isDirty = true;
}

void PlayerState::AddPurchasedCoins(int amount) {
  global.coins = SaturatingAdd(global.coins, amount);
  global.SetDirty(true);
  GlobalState::OnCoinsChange().Raise();
}

void PlayerState::AddEarnedCoins(int amount) {
  global.coins = SaturatingAdd(global.coins, amount);
  GlobalState::OnCoinsChange().Raise();
  global.coinsFromGameplay = SaturatingAdd(global.coinsFromGameplay, amount);
  global.SetDirty(true);
}

// Reports no shortage, so whether the balance covers the amount has to be settled before the call.
void PlayerState::SpendCoins(int amount) {
  global.coins = SaturatingSub(global.coins, amount);
  global.SetDirty(true);
  GlobalState::OnCoinsChange().Raise();
}

void PlayerState::EnableFeature(const std::string& id) {
  if (IsFeatureEnabled(id)) return;
  enabledFeatures.push_back(id);
  isDirty = true;
}

bool PlayerState::IsFeatureEnabled(const std::string& id) const {
  return std::find(enabledFeatures.begin(), enabledFeatures.end(), id) != enabledFeatures.end();
}

void PlayerState::DisableFeature(const std::string& id) {
  auto it = std::find(enabledFeatures.begin(), enabledFeatures.end(), id);
  if (it == enabledFeatures.end()) return;
  enabledFeatures.erase(it);
  isDirty = true;
}

bool PlayerState::IsTutorialCompleted(ETutorial tutorial) const {
  if (isDummy) return true;
  std::string name = ETutorialNameExtensions::ToName(tutorial);
  return std::find(completedTutorials.begin(), completedTutorials.end(), name) != completedTutorials.end();
}

void PlayerState::CompleteTutorial(ETutorial tutorial) {
  if (IsTutorialCompleted(tutorial)) return;
  completedTutorials.push_back(ETutorialNameExtensions::ToName(tutorial));
  isDirty = true;
}

void PlayerState::RemoveCompletedTutorial(const std::string& name) {
  auto it = std::find(completedTutorials.begin(), completedTutorials.end(), name);
  if (it == completedTutorials.end()) return;
  completedTutorials.erase(it);
  isDirty = true;
}

void PlayerState::ClearCompletedTutorials() {
  completedTutorials.clear();
  isDirty = true;
}

bool PlayerState::IsLocationUnlocked(const std::string& id) const {
  return std::find(unlockedLocations.begin(), unlockedLocations.end(), id) != unlockedLocations.end();
}

void PlayerState::UnlockLocation(const std::string& id) {
  if (IsLocationUnlocked(id)) return;
  unlockedLocations.push_back(id);
  isDirty = true;
}

void PlayerState::InitNewState(const std::string* id) {
  guid = id ? *id : Helpers::NewGuid();
  global.InitNewState();
  syncSnapshotId = Helpers::NewGuid();
}

bool PlayerState::IsDirty() const {
  // Must name the same parts as MarkAsClean. A part missing here would not trigger a save; one
  // missing there would stay dirty and have the file written again after every frame.
  return isDirty || global.IsDirty() || collectionEvent.IsDirty() || activeEventTrophy.IsDirty() ||
         smallEvent.IsDirty() || challenges.IsDirty() || pets.IsDirty() || crossPromo.IsDirty();
}

void PlayerState::MarkAsClean() {
  isDirty = false;
  global.SetDirty(false);
  collectionEvent.SetDirty(false);
  activeEventTrophy.SetDirty(false);
  smallEvent.SetDirty(false);
  challenges.SetDirty(false);
  pets.SetDirty(false);
  crossPromo.SetDirty(false);
}

bool PlayerState::IsPurchaseCredited(const std::string& purchaseKey) const {
  return std::find(creditedPurchases.begin(), creditedPurchases.end(), purchaseKey) != creditedPurchases.end();
}

void PlayerState::NoteCreditedPurchase(const std::string& purchaseKey) {
  // A repeated key keeps its old place in the list, so it does not count as recent again.
  if (IsPurchaseCredited(purchaseKey)) return;
  creditedPurchases.push_back(purchaseKey);
  KeepLatest(creditedPurchases);
  isDirty = true;
}

std::string PlayerState::CutName(std::string name) {
  // Counted in UTF-8 characters, and cut only where one begins.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Continuation bytes have the form 10xxxxxx. In the pair C3 A9, C3 & C0 is C0 and begins a
    // character, while A9 & C0 is 80 and does not.
    bool begins = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
    if (begins && ++characters > kMaxNameCharacters) {
      // Here i is the first byte of character 65, so 64 whole ones remain.
      name.resize(i);
      break;
    }
  }
  return name;
}

void PlayerState::MergeWith(const PlayerState& remote, const PlayerState* lastSynced) {
  // Differences against a profile with another guid would mean nothing, so such a base is dropped
  // and the merge goes on without one.
  const PlayerState* base = lastSynced && lastSynced->guid == guid ? lastSynced : nullptr;

  if (remote.name != unknownName) {
    // A name unchanged here since the sync yields to the remote: base A, local A and remote B give
    // B, while a local C stays. A remote with the default name replaces nothing.
    if (base && base->name == name)
      name = remote.name;
    else if (name == unknownName)
      name = remote.name;
  }
  global.MergeWith(remote.global, base ? &base->global : nullptr);
  Helpers::MergeStringLists(completedTutorials, remote.completedTutorials);
  Helpers::MergeStringLists(enabledFeatures, remote.enabledFeatures);
  Helpers::MergeStringLists(unlockedLocations, remote.unlockedLocations);
  MergeEventRecord(collectionEvent, remote.collectionEvent, collectionEvent.eventId, remote.collectionEvent.eventId);
  MergeEventRecord(activeEventTrophy, remote.activeEventTrophy, activeEventTrophy.trophyId,
                   remote.activeEventTrophy.trophyId);
  MergeEventRecord(smallEvent, remote.smallEvent, smallEvent.smallEventId, remote.smallEvent.smallEventId);
  challenges.MergeWith(remote.challenges);
  pets.MergeWith(remote.pets, base ? &base->pets : nullptr);
  crossPromo.MergeWith(remote.crossPromo);
  Helpers::MergeStringLists(creditedPurchases, remote.creditedPurchases);
  // Two full lists of 20 can join into as many as 40, so the limit is applied again.
  KeepLatest(creditedPurchases);
  isDirty = true;
}

}  // namespace ambrel
