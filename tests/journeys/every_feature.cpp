/*
 * Gives a profile something running in nearly every feature of the home, and judges states the
 * game makes of a profile. FillEveryFeature writes the JSON around a given now. ImpossibleCount
 * looks at one state alone for values out of range, while PaidMarks keeps a snapshot of what was
 * paid and compares it with an earlier one, for payments undone and for payments made twice. Each
 * check returns a message on the first breach it meets and an empty string when there is none.
 */
#include "every_feature.h"

#include <fmt/format.h>

#include "state/game_data.h"
#include "state/player_state.h"

namespace ambrel {

namespace {
constexpr int kDay = 86400;
}  // namespace

// Works on an existing profile and leaves the fields it does not name as they were. Times are Unix
// seconds set around now; the collection event's deadline is a fixed moment instead, so that event
// runs only for a now before it.
void FillEveryFeature(nlohmann::json& profile, int now) {
  nlohmann::json& global = profile["global"];
  global["levelsCompleted"] = 60;
  global["totalLevelsCompleted"] = 60;
  global["totalStars"] = 150;
  global["coins"] = 20000;
  global["lastSessionTimestamp"] = now;
  global["challengesEnabled"] = true;
  global["boostersUnlocked"] = {true, true, true};
  global["boostersQuantity"] = {2, 1, 3};
  global["enterLevelDiscountTimestamp"] = now + 300;
  global["hourlyCoinsEnabled"] = true;
  global["lastFarmingTimestamp"] = now - 1800;
  global["hourlyCoinsTakenCount"] = 6;
  global["coinJarType"] = 1;
  global["coinJarOfferedAt"] = 4;
  global["coinJarSavedCapacity"] = 1;
  global["coinJarLastSavedCapacityTimestamp"] = now - 600;
  profile["completedTutorials"] = {"tutorial_1",     "tutorial_2",          "single_lock",         "multi_lock",
                                   "enter_location", "unlock_challenges_1", "unlock_challenges_2", "pet_1",
                                   "pet_2",          "hourly_coins"};
  profile["unlockedLocations"] = {"paris", "new_york"};
  profile["challenges"]["challengesSetsState"] = {
      {{"location", "paris"}, {"isSetUnlocked", true}, {"challengesCompleted", 4}, {"isRewardWaiting", false}}};
  // The first tier takes 30 tokens and the second 50 more, so 45 tokens with one tier collected
  // leave no box due, and the next comes at 80.
  profile["collectionEvent"] = {{"eventId", "christmas"},
                                {"startTimestamp", now - 3 * kDay},
                                {"deadlineTimestamp", 1801785600},  // the end of 2027-02-03
                                {"endTimestamp", 0},
                                {"tokens", 45},
                                {"pieces", {1, 0, 2, 0, 0, 0, 0, 0, 0}},
                                {"collectedTierReward", 1},
                                {"isMainRewardCollected", false},
                                {"eventEndInfoShown", false},
                                {"eventFinished", false}};
  profile["activeEventTrophy"] = {{"trophyId", "valentines"},
                                  {"deadlineTimestamp", now + 5 * kDay},
                                  {"lastUseTimestamp", now - kDay},
                                  {"awardExpired", false}};
  // The first box comes at 50 tokens, so 20 tokens and no box collected agree.
  profile["smallEvent"] = {{"smallEventId", "olivia_lost_dog"},
                           {"deadlineTimestamp", now + kDay},
                           {"endTimestamp", 0},
                           {"tokens", 20},
                           {"collectedRewards", 0},
                           {"eventFinished", false}};
  profile["pets"] = {{"selectedPetId", "dog"},
                     {"petsStates",
                      {{{"petId", "dog"}, {"foodSecondsEaten", 100}, {"foodSecondsPurchased", 3600}},
                       {{"petId", "falcon"}, {"foodSecondsEaten", 0}, {"foodSecondsPurchased", 0}}}},
                     {"lastFreePetFoodTimestamp", now - 2 * kDay},
                     {"premiumFood", 2}};
}

// Reports the first value that cannot be, so a profile with several gives only one message. Zero
// passes in each test.
std::string ImpossibleCount(const PlayerState& profile) {
  auto below = [](const char* what, int64_t value) {
    return value < 0 ? fmt::format("{} is {}", what, value) : std::string();
  };
  const GlobalState& g = profile.Global();
  std::string fault;
  // Only the first entry is spelled as a std::pair: it gives the list its element type, to which
  // the braced entries after it convert.
  for (auto [what, value] : {std::pair{"coins", g.Coins()},
                             {"deck restores", g.DeckRestores()},
                             {"shuffles", g.Shuffles()},
                             {"undos", g.Undos()},
                             {"jokers", g.Jokers()},
                             {"level tickets", g.LevelTickets()},
                             {"the hourly claims", g.HourlyCoinsTakenCount()},
                             {"the coin jar's last save", g.CoinJarLastSavedCapacityTimestamp()},
                             {"the discount's end", g.EnterLevelDiscountTimestamp()},
                             {"the last farming", g.lastFarmingTimestamp}})
    if (fault = below(what, value); !fault.empty()) return fault;
  for (int quantity : g.boostersQuantity)
    if (fault = below("a booster's stock", quantity); !fault.empty()) return fault;
  if (g.CoinJarSavedCapacity() < 0 || g.CoinJarSavedCapacity() > GameData::CoinJarMaxCapacity)
    return fmt::format("the coin jar holds {}", g.CoinJarSavedCapacity());
  // The upper bound catches time added on top of a running discount: 300 seconds left plus a full
  // new span would exceed it.
  if (g.EnterLevelDiscountTimeRemaining() < 0 || g.EnterLevelDiscountTimeRemaining() > GameData::AdsDiscountTime)
    return fmt::format("the discount keeps {} s", g.EnterLevelDiscountTimeRemaining());
  const CollectionEventState& event = profile.collectionEvent;
  if (fault = below("the event's tokens", event.Tokens()); !fault.empty()) return fault;
  if (fault = below("the event's paid tiers", event.CollectedTierReward()); !fault.empty()) return fault;
  for (int count : event.Pieces())
    if (fault = below("an event piece", count); !fault.empty()) return fault;
  const SmallEventState& small = profile.smallEvent;
  if (fault = below("the small event's tokens", small.Tokens()); !fault.empty()) return fault;
  if (fault = below("the small event's boxes", small.CollectedRewards()); !fault.empty()) return fault;
  const EventTrophyState& trophy = profile.activeEventTrophy;
  if (fault = below("the trophy's last use", trophy.LastUseTimestamp()); !fault.empty()) return fault;
  if (fault = below("the trophy's deadline", trophy.DeadlineTimestamp()); !fault.empty()) return fault;
  const PetsStates& pets = profile.Pets();
  if (fault = below("the premium food", pets.PremiumPetFoodCount()); !fault.empty()) return fault;
  if (fault = below("the free food's last feeding", pets.lastFreePetFoodTimestamp); !fault.empty()) return fault;
  for (const PetState& pet : pets.petsStates) {
    if (fault = below("a pet's food eaten", pet.foodSecondsEaten); !fault.empty()) return fault;
    if (fault = below("a pet's food left", pet.RemainingSeconds()); !fault.empty()) return fault;
  }
  return "";
}

// The values go into the fields by position, so a mark added to the type needs its place here in
// the same order; two neighbouring counts put the wrong way round would still compile.
PaidMarks PaidMarks::Of(const PlayerState& p) {
  const CollectionEventState& e = p.collectionEvent;
  const SmallEventState& s = p.smallEvent;
  int sets = 0;
  // An unlocked set counts one beyond its completed ones. If finishing it raises CompletedSets and
  // locks it again, 2 + 1 becomes 3 + 0 and the sum holds, so it grows by a purchase alone.
  for (const ChallengesSetState& set : p.Challenges().ChallengeSetStates())
    sets += set.CompletedSets() + (set.isSetUnlocked ? 1 : 0);
  return {e.EventId(),
          e.Tokens(),
          e.CollectedTierReward(),
          e.IsMainRewardCollected(),
          e.EventFinished(),
          s.Id(),
          s.Tokens(),
          s.CollectedRewards(),
          s.EventFinished(),
          p.activeEventTrophy.Id(),
          p.activeEventTrophy.AwardExpired(),
          p.Global().HourlyCoinsTakenCount(),
          sets};
}

std::string PaidMarks::TakenBackFrom(const PaidMarks& before) const {
  // Tokens, tiers and flags are compared only within one event, since a new event starts its own
  // count.
  if (eventId == before.eventId) {
    if (eventTokens < before.eventTokens) return "the event's tokens went back";
    if (eventTiers < before.eventTiers) return "the event's paid tiers went back";
    if (before.eventMainReward && !eventMainReward) return "the event's prize is due again";
    if (before.eventFinished && !eventFinished) return "a finished event runs again";
  }
  if (smallEventId == before.smallEventId) {
    if (smallEventTokens < before.smallEventTokens) return "the small event's tokens went back";
    if (smallEventBoxes < before.smallEventBoxes) return "the small event's boxes went back";
    if (before.smallEventFinished && !smallEventFinished) return "a finished small event runs again";
  }
  if (trophyId == before.trophyId && before.trophyExpired && !trophyExpired) return "a departed trophy is back";
  // These two counts belong to no event, so no change of id excuses a drop.
  if (hourlyClaims < before.hourlyClaims) return "the hourly claims went back";
  if (setsBought < before.setsBought) return "a bought challenge set went back";
  return "";
}

// One step forward between two snapshots is allowed: tiers going from 1 to 2 pass, from 1 to 3 are
// reported. Snapshots must therefore be taken close enough together that two rightful payments
// never fall between them. The event's main prize is a flag and can show no second payment, so it
// is not compared.
std::string PaidMarks::PaidTwiceSince(const PaidMarks& before) const {
  if (eventId == before.eventId && eventTiers > before.eventTiers + 1) return "two event tiers paid at once";
  if (smallEventId == before.smallEventId && smallEventBoxes > before.smallEventBoxes + 1)
    return "two small event boxes paid at once";
  if (hourlyClaims > before.hourlyClaims + 1) return "the hourly coins claimed twice at once";
  if (setsBought > before.setsBought + 1) return "two challenge sets bought at once";
  return "";
}

}  // namespace ambrel
