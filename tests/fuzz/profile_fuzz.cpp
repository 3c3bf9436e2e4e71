// A profile from the device or the server, and the merge of three of them (the local profile, the server's
// copy, the last synced base), separated by zero bytes. Whatever reads must write back and read again to
// the same profile, merged or not, and every feature's record must answer the questions that the screens
// ask of it at the game clock's now.
#include "engine/log.h"
#include "fuzz_world.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/record_json.h"

using namespace ambrel;

namespace {

void ExpectRoundTrip(const PlayerState& profile) {
  std::string written = WriteRecord(profile, true);
  auto again = Player::LoadAndUpgradeProfileFromJson(written);
  if (!again) fuzz::Fail("a written profile does not read back");
  if (WriteRecord(*again, true) != written) fuzz::Fail("a profile read back differs from the one written");
}

// What the house, the table and the features' screens read of each record, whatever it holds.
void AskTheRecords(PlayerState& profile) {
  const GlobalState& global = profile.Global();
  (void)global.IsEnterLevelDiscountActive();
  (void)global.ActiveMainOfferDeadline();
  (void)global.ActiveEventOfferDeadline();
  (void)global.IsTimeToRequestPermissionAgain();
  for (auto booster : {EBooster::Fan, EBooster::Magnet, EBooster::Joker}) (void)global.BoosterQuantity(booster);
  if (const CollectionEventState* event = profile.CollectionEvent()) {
    (void)event->IsEventActive();
    (void)event->TimeLeftInSeconds();
    (void)event->CountAllPieces();
    (void)event->CountDuplicates();
    (void)event->CountUniquePieces();
    (void)event->AllPiecesCollected();
    for (int piece = 0; piece <= event->TotalRequiredPieces() + 1; ++piece) (void)event->CountPieces(piece);
  }
  if (const SmallEventState* small = profile.SmallEvent()) (void)small->IsActive(), (void)small->HasExpired();
  if (const EventTrophyState* trophy = profile.EventTrophy())
    (void)trophy->IsTimeForBonus(), (void)trophy->HasExpired();
  const PetsStates& pets = profile.Pets();
  (void)pets.IsSelectedPetFed();
  (void)pets.IsFreePetFoodReady();
  (void)pets.NextFreePetFoodTime();
  for (const PetState& pet : pets.petsStates) (void)pets.CanBeActiveTo(pet.Id()), (void)pet.ActiveToTime();
  for (const ChallengesSetState& set : profile.Challenges().ChallengeSetStates())
    (void)set.CompletedSets(), (void)set.CurrentChallenge(), (void)set.CurrentChallengeInCurrentSet();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::StartWorld();
  Log::Clear();
  auto texts = fuzz::Split(data, size, 3);
  auto local = Player::LoadAndUpgradeProfileFromJson(texts[0]);
  if (!local) return 0;
  ExpectRoundTrip(*local);
  AskTheRecords(*local);
  if (texts.size() < 2) return 0;
  auto remote = Player::LoadAndUpgradeProfileFromJson(texts[1]);
  if (!remote) return 0;
  auto base = texts.size() > 2 ? Player::LoadAndUpgradeProfileFromJson(texts[2]) : nullptr;
  local->MergeWith(*remote, base.get());
  ExpectRoundTrip(*local);
  AskTheRecords(*local);
  return 0;
}
