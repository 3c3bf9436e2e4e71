/*
 * Translates between the game's enums and their text ids, using one constant table per set, so
 * both directions of a conversion read the same pairs. There are two ways to fail: NameOr and
 * ValueOr log and return an empty text or None, while the game and atlas conversions call
 * ProgrammingError, which throws. A caller of the first kind must therefore check the result, and
 * a caller of the second must pass a value from the set.
 */
#include "state/names.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/log.h"
#include "state/enum_names.h"

namespace ambrel {
namespace {

// None has no row in these tables, so it is handled like an unknown value: Location::ToName(None)
// warns and returns an empty text. The row order is also the order of lookups, and changing an id
// here changes both what is written and what is recognised.
constexpr std::pair<ELocation, const char*> kLocations[] = {
    {ELocation::Alps, "alps"},       {ELocation::Greece, "greece"},    {ELocation::Hawaii, "hawaii"},
    {ELocation::Japan, "japan"},     {ELocation::NewYork, "new_york"}, {ELocation::Paris, "paris"},
    {ELocation::Savanna, "savanna"}, {ELocation::Siberia, "siberia"}};

constexpr std::pair<EPet, const char*> kPets[] = {
    {EPet::Dog, "dog"}, {EPet::Falcon, "falcon"}, {EPet::Dolphin, "dolphin"}, {EPet::Seal, "seal"},
    {EPet::Cat, "cat"}, {EPet::Fish, "fish"},     {EPet::Hippo, "hippo"},     {EPet::Tiger, "tiger"}};

// A challenge playlist has the same id as its location, "paris" for both Challenge_Paris and
// ELocation::Paris, so the id alone does not tell which set it came from.
constexpr std::pair<EPlaylist, const char*> kPlaylists[] = {{EPlaylist::Normal, "normal"},
                                                            {EPlaylist::Idle, "idle"},
                                                            {EPlaylist::Challenge_Alps, "alps"},
                                                            {EPlaylist::Challenge_Greece, "greece"},
                                                            {EPlaylist::Challenge_Hawaii, "hawaii"},
                                                            {EPlaylist::Challenge_Japan, "japan"},
                                                            {EPlaylist::Challenge_NewYork, "new_york"},
                                                            {EPlaylist::Challenge_Paris, "paris"},
                                                            {EPlaylist::Challenge_Savanna, "savanna"},
                                                            {EPlaylist::Challenge_Siberia, "siberia"}};

// A game added to the enum needs a row here, or converting it throws.
constexpr std::pair<EGame, const char*> kGames[] = {
    {EGame::Ambrel, "ambrel"}, {EGame::Tessaly, "tessaly"}, {EGame::Venmark, "venmark"}};

// The ids cannot be derived from the enumerators: SupplyCard is "supply_cards", UnlockChallenges_1
// is "challenges_1" and ChallengesTutorial is "tutorial_challenges".
constexpr std::pair<ETutorial, const char*> kTutorials[] = {{ETutorial::Tutorial_1, "tutorial_1"},
                                                            {ETutorial::Tutorial_2, "tutorial_2"},
                                                            {ETutorial::SingleLock, "single_lock"},
                                                            {ETutorial::MultiLock, "multi_lock"},
                                                            {ETutorial::SupplyCard, "supply_cards"},
                                                            {ETutorial::FreezeLock, "freeze_lock"},
                                                            {ETutorial::CyclingLock, "cycling_lock"},
                                                            {ETutorial::SpreadingLock, "spreading_lock"},
                                                            {ETutorial::Undo, "undo"},
                                                            {ETutorial::BoosterActivation, "booster_activation"},
                                                            {ETutorial::NoMoreMoves, "no_more_moves"},
                                                            {ETutorial::CollectionEvent_1, "collection_event_1"},
                                                            {ETutorial::CollectionEvent_2, "collection_event_2"},
                                                            {ETutorial::HourlyCoins, "hourly_coins"},
                                                            {ETutorial::EnterLocation, "enter_location"},
                                                            {ETutorial::UnlockChallenges_1, "challenges_1"},
                                                            {ETutorial::UnlockChallenges_2, "challenges_2"},
                                                            {ETutorial::ChallengesTutorial, "tutorial_challenges"},
                                                            {ETutorial::Pet_1, "pet_1"},
                                                            {ETutorial::Pet_2, "pet_2"}};

// Picks the direction at compile time from the key's type: an enum key yields its name, a text key
// yields its enum value. Callers spell out E because it cannot be deduced from a plain array
// passed as a NameTable. Nothing is logged on a miss, which leaves the response to the caller.
template <class E, class Key>
auto Find(NameTable<E> table, const Key& key) {
  if constexpr (std::is_same_v<Key, E>)
    return FindName(table, key);
  else
    return FindValue(table, std::string_view(key));
}

// The name of a value, or a warning and the empty text.
template <class E>
std::string NameOr(NameTable<E> table, E value, const char* warning) {
  if (auto n = FindName(table, value)) return *n;
  Log::Warning("{}", warning);
  return "";
}

// The enum must have a None member, which stands for an unknown name. Since None is also a valid
// enum value, the log entry is the only sign that the lookup failed.
template <class E>
E ValueOr(NameTable<E> table, const std::string& name, const char* warning, bool asInfo = false) {
  if (auto v = FindValue(table, std::string_view(name))) return *v;
  // asInfo lowers the level for lookups where an unknown name is no cause for a warning.
  asInfo ? Log::Info("{}", warning) : Log::Warning("{}", warning);
  return E::None;
}

}  // namespace

// Logging comes before the throw so that the message is recorded even if a caller catches the
// exception. It never returns, which is why the functions that end with this call need no return
// value after it.
void ProgrammingError(const std::string& what) {
  Log::Error("{}", what);
  throw std::logic_error(what);
}

std::string Location::ToName(ELocation location) {
  return NameOr<ELocation>(kLocations, location, "Location name missing!");
}

ELocation Location::FromName(const std::string& name) {
  return ValueOr<ELocation>(kLocations, name, "Location type missing!");
}

std::vector<ELocation> Location::AvailableLocations() { return Values(NameTable<ELocation>(kLocations)); }

std::string Pet::ToName(EPet pet) { return NameOr<EPet>(kPets, pet, "Pet name missing"); }

EPet Pet::FromName(const std::string& name) { return ValueOr<EPet>(kPets, name, "Pet name missing"); }

std::vector<std::string> Pet::AvailablePets() {
  std::vector<std::string> out;
  // The lookup is dereferenced unchecked because each pet comes from the very table that is
  // searched.
  for (EPet p : Values(NameTable<EPet>(kPets))) out.push_back(*Find<EPet>(kPets, p));
  return out;
}

// Tells whether the id is in the pet table, not whether a player has the pet. An unknown name
// gives false without the warning that FromName would log.
bool Pet::IsThisPetAvailable(const std::string& name) { return Find<EPet>(kPets, name).has_value(); }

std::string Playlist::ToName(EPlaylist playlist) {
  return NameOr<EPlaylist>(kPlaylists, playlist, "Playlist name not found!");
}

EPlaylist Playlist::FromName(const std::string& name) {
  // The last argument makes an unknown playlist name an info entry; the result is still None.
  return ValueOr<EPlaylist>(kPlaylists, name, "Playlist type not found!", true);
}

// EGame::None throws as well, since it has no row.
std::string EGameHelper::ToName(EGame game) {
  if (auto n = Find<EGame>(kGames, game)) return *n;
  ProgrammingError(fmt::format("EGameHelper: no name for game {}", static_cast<int>(game)));
}

EGame EGameHelper::FromName(const std::string& name) {
  if (auto v = Find<EGame>(kGames, name)) return *v;
  ProgrammingError("EGameHelper: unknown game name " + name);
}

// None is left out, so each listed game can be passed to ToName without throwing.
std::vector<EGame> EGameHelper::ToList() { return Values(NameTable<EGame>(kGames)); }

std::string ENotificationTypeExtensions::ToName(ENotificationType type) {
  // A single id needs no table; a new notification type needs its own branch here, or it gets the
  // warning and an empty text.
  if (type == ENotificationType::HourlyCoins) return "hourly_coins";
  Log::Warning("Notification name missing");
  return "";
}

std::string ETutorialNameExtensions::ToName(ETutorial tutorial) {
  return NameOr<ETutorial>(kTutorials, tutorial, "Tutorial name missing");
}

std::string AtlasName::GetContainerAtlas(ERewardContainerType type, int variant) {
  // A negative variant becomes empty text, while 0 is a real number. With variant 3, Box_1 gives
  // "box_3" and Box_2 gives "box_new_3"; Bag ignores the variant.
  std::string number = variant < 0 ? "" : std::to_string(variant);
  switch (type) {
    case ERewardContainerType::Bag: return "bag";
    case ERewardContainerType::Box_1: return "box_" + number;
    case ERewardContainerType::Box_2: return "box_new_" + number;
    // None and CoinJar end up here and throw, so callers must deal with a coin jar before asking
    // for an atlas.
    default: ProgrammingError(fmt::format("AtlasName: no atlas for container {}", static_cast<int>(type)));
  }
}

}  // namespace ambrel
