/*
 * Loads authored content from JSON folders into one shared store, then answers lookups, prices,
 * event reward tiers and link requests. A file that cannot be read or parsed is reported and
 * skipped, and loading carries on with the rest. Lookups by id, name or path return pointers into
 * the store's lists, so loading a list again invalidates what was handed out before. Layouts have
 * to be stored before the playlists, which turn their layout paths into such pointers. Prices
 * follow the buy-in, which depends on the current level.
 */
#include "state/game_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>
#include <type_traits>

#include "engine/files.h"
#include "engine/log.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/helpers.h"
#include "state/installed.h"
#include "state/merge_rules.h"
#include "state/player.h"
#include "state/record_json.h"
#include "state/state_services.h"

namespace ambrel {
namespace {

GameDataStore& Store() { return GameDataStore::Instance(); }

struct LoadedFile {
  std::string name;  // the asset name: the file name without ".json"
  // The path below the content folder, used in error reports and, for layouts, as the source of
  // the record's path.
  std::string relative;
  std::string text;
};

// The ".json" files of a folder of the shipped content in name order, with those of its sub-folders
// after them when asked. A missing folder has none.
std::vector<LoadedFile> ReadFolder(const std::string& folder, bool recursive) {
  namespace fs = std::filesystem;
  std::vector<LoadedFile> out;
  const fs::path root = fs::path(Store().contentFolder) / folder;
  std::error_code ec;
  // With an error code passed in, a missing folder gives false here instead of an exception, and
  // the caller gets an empty list.
  if (!fs::is_directory(root, ec)) return out;
  std::vector<fs::path> files, folders;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (entry.is_directory(ec))
      folders.push_back(entry.path());
    else if (entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  // Directory iteration has no guaranteed order. Sorting makes the load order repeatable, which
  // matters because the lookups by name and prefix return the first match.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& f : files) {
    auto text = Files::ReadText(f.string());
    std::string relative = (fs::path(folder) / f.filename()).string();
    if (!text.ok()) {
      Store().errors.push_back({relative, "cannot be read: " + text.error.message});
      Log::Error("GameData: {} cannot be read: {}", relative, text.error.message);
      continue;
    }
    out.push_back({f.stem().string(), relative, std::move(*text.value)});
  }
  if (recursive)
    for (const auto& sub : folders) {
      // The sub-folder is passed relative to the content folder, not as a full path, because each
      // call puts the content folder in front again.
      auto more = ReadFolder((fs::path(folder) / sub.filename()).string(), true);
      std::move(more.begin(), more.end(), std::back_inserter(out));
    }
  return out;
}

// Keeps the problem in the store, where LoadErrors can list it, as well as writing it to the log.
void Report(const std::string& file, const std::string& problem) {
  Store().errors.push_back({file, problem});
  Log::Error("GameData: {}: {}", file, problem);
}

// Parses each file of a folder into a record of type R. A failed parse drops that file alone, so
// the result can be shorter than the folder's file list.
template <class R>
std::vector<R> LoadRecords(const std::string& folder, bool recursive = false) {
  std::vector<R> records;
  for (auto& file : ReadFolder(folder, recursive)) {
    R record;
    if (auto error = ReadRecord(file.text, record)) {
      Report(file.relative, error->Describe());
      continue;
    }
    // Set after parsing, so the file name decides the record's name whatever the text held.
    record.name = file.name;
    // Cuts the five characters of ".json", which ReadFolder guarantees are there:
    // "layouts/alps/001.json" becomes "layouts/alps/001". Playlists refer to layouts by this form.
    if constexpr (std::is_same_v<R, LayoutData>) record.path = file.relative.substr(0, file.relative.size() - 5);
    records.push_back(std::move(record));
  }
  return records;
}

// A linear search that gives the first match, or null. The pointer aims into the list itself, so
// the list must outlive it and not be reassigned meanwhile.
template <class List>
const typename List::value_type* ByName(const List& list, const std::string& name) {
  for (const auto& r : list)
    if (r.name == name) return &r;
  return nullptr;
}

// Lets a quest be found by its number alone: "0012" matches a record named "0012_garden". The
// first match in load order wins, and an empty id matches the first record.
const QuestData* ByPrefix(const std::vector<QuestData>& list, const std::string& id) {
  for (const auto& q : list)
    if (q.name.starts_with(id)) return &q;
  return nullptr;
}

// Pads with zeros to the width used in quest file names, so 7 becomes "0007"; a number of four or
// more digits is left as it is.
std::string FourDigits(int number) {
  std::string s = std::to_string(number);
  return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

// Tiers repeat in a cycle, and adding n before the second remainder brings negative positions into
// range: with 5 tiers, 7 gives tier 2 and -1 gives tier 4. The list must not be empty, since n is
// the divisor; the callers check that first.
const EventRewardTier& Tier(const CollectionEventData& event, int k) {
  int n = static_cast<int>(event.eventRewards.size());
  return event.eventRewards[static_cast<std::size_t>(((k % n) + n) % n)];
}

// Ends with a slash, so callers append a file name directly. The build number in the path keeps
// the bundles of different builds apart.
std::string BundlePrefix(const std::string& platform) {
  return StateEnvironment::Instance().build.contentBaseUrl + "asset-bundles/ambrel/" +
         std::to_string(GameData::gameBuildNumber) + "/" + platform + "/";
}

// Turns a success share into a grade from 1, the highest share, to 7, the lowest. Limits belong to
// the better grade, so exactly 0.4 is grade 3, and the checks must stay in falling order.
int Grade(float share) {
  if (share >= 0.9f) return 1;
  if (share >= 0.65f) return 2;
  if (share >= 0.4f) return 3;
  if (share >= 0.1f) return 4;
  if (share >= 0.05f) return 5;
  if (share >= 0.02f) return 6;
  return 7;
}

}  // namespace

GameDataStore& GameDataStore::Instance() { return Installed<GameDataStore>::Get(); }

int RoundedProduct(float a, float b) {
  float product = a * b;
  // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  return static_cast<int>(std::nearbyint(static_cast<double>(product)));
}

int TruncatedProduct(float a, float b) {
  // Keeping the product in a float matters before the cut: 0.7f times 10 rounds to 7 as a float,
  // while in double precision it stays just below 7 and would be cut to 6.
  float product = a * b;
  return static_cast<int>(std::trunc(static_cast<double>(product)));
}

int GameData::BoostersPrice() { return Store().boostersPrice; }

// The first four limits are exclusive and the last is inclusive: level 13 costs 500 and level 14
// costs 1000, but level 208 still costs 2500 and 209 is the first at 3000.
int GameData::BuyInAtLevel(int level) {
  if (level < 14) return 500;
  if (level < 38) return 1000;
  if (level < 74) return 1500;
  if (level < 104) return 2000;
  if (level <= 208) return 2500;
  return 3000;
}

int GameData::CurrentBuyInAmount() { return BuyInAtLevel(Game::CurrentLevel()); }

// The discount scales the buy-in only while it is active for the player; a fraction of a coin is
// dropped in the player's favour.
int GameData::LevelEntryCost() {
  float factor = Player::State().Global().IsEnterLevelDiscountActive() ? AdsEnterLevelDiscountMultiplier : 1.0f;
  return TruncatedProduct(static_cast<float>(CurrentBuyInAmount()), factor);
}

int GameData::GetCurrentJokerPrice() { return 3 * CurrentBuyInAmount(); }

int GameData::GetCurrentUndoPrice(int bought) {
  // The price rises in a straight line: with bought at 0 just the base multiplier applies, and
  // each further unit adds the same share of the buy-in. The deck restore price is built the same
  // way from its own constants.
  float factor = BaseUndoMultiplier + BaseUndoIncrement * static_cast<float>(bought);
  return TruncatedProduct(factor, static_cast<float>(CurrentBuyInAmount()));
}

int GameData::GetCurrentDeckRestorePrice(int bought) {
  float factor = BaseDeckRestoreMultiplier + BaseDeckRestoreIncrement * static_cast<float>(bought);
  return TruncatedProduct(factor, static_cast<float>(CurrentBuyInAmount()));
}

// Picks the coins to lay out from the buy-in and the difficulty: 1 to 3 take a random number of
// hundreds off, 4 to 6 add some, and 0 uses the buy-in itself. Repeated calls can therefore
// differ.
int GameData::TotalCoinsToScatter(int difficulty, int tableCards) {
  int buyIn = CurrentBuyInAmount();
  // Integer division cuts to whole hundreds: a buy-in of 1000 less 430 for the table cards leaves
  // 570, which gives 500.
  int floor = (buyIn - DiscardedCardBaseValue * tableCards) / 100 * 100;
  int d = 0;
  switch (difficulty) {
    case 0: d = buyIn; break;
    case 1: d = buyIn - 100 * Helpers::RandomRange(1, 4); break;
    case 2: d = buyIn - 100 * Helpers::RandomRange(1, 3); break;
    case 3: d = buyIn - 100 * Helpers::RandomRange(0, 2); break;
    case 4: d = buyIn + 100 * Helpers::RandomRange(0, 2); break;
    case 5: d = buyIn + 100 * Helpers::RandomRange(2, 4); break;
    case 6: d = buyIn + 100 * Helpers::RandomRange(3, 5); break;
    default: d = 0;
  }
  // The lower bound applies to every difficulty. An unknown difficulty has d at 0, so it gets the
  // bound itself, or 0 when the cards are worth more than the buy-in.
  return std::max(d, floor);
}

int GameData::BoosterUnlockLevel(EBooster booster) {
  if (booster != EBooster::Fan && booster != EBooster::Magnet && booster != EBooster::Joker)
    ProgrammingError("GameData: no unlock level for booster " + std::to_string(static_cast<int>(booster)));
  // The level comes from the enum's numeric value, five levels apart, so renumbering EBooster
  // would move the unlock levels.
  return 20 + 5 * static_cast<int>(booster);
}

int GameData::BoosterEffectCounter(EBooster booster) {
  switch (booster) {
    case EBooster::Fan: return 3;
    case EBooster::Magnet: return 2;
    case EBooster::Joker: return 2;
    // This call must not return, because the function has no value to give after it.
    default: ProgrammingError("GameData: no effect counter for booster " + std::to_string(static_cast<int>(booster)));
  }
}

std::vector<Resource> GameData::ResourcesForBuyInUpdate() {
  return {{EResource::Coins, BuyInUpdateCoinsReward},           {EResource::BoosterFan, BuyInUpdateBoostersReward},
          {EResource::BoosterJoker, BuyInUpdateBoostersReward}, {EResource::BoosterMagnet, BuyInUpdateBoostersReward},
          {EResource::Joker, BuyInUpdatePowerUpsReward},        {EResource::Undo, BuyInUpdatePowerUpsReward},
          {EResource::DeckRestore, BuyInUpdatePowerUpsReward}};
}

int GameData::FarmingChargeTimeInSeconds() {
  // The trophy replaces the default charge time with 2700 seconds, which is 45 minutes.
  return Game::IsThisTrophyActive("vacation") ? GetTrophyBonusValue("vacation", 0) : DefaultFarmingChargeTimeInSeconds;
}

// The meaning of extra depends on the trophy: some ids ignore it, some switch to a higher value
// from 5 on, some multiply it by 1000 and some return it unchanged. An unknown id gives 0, and the
// units differ between ids, so the caller must know which one it asks for.
int GameData::GetTrophyBonusValue(const std::string& id, int extra) {
  auto is = [&](std::initializer_list<const char*> ids) {
    return std::any_of(ids.begin(), ids.end(), [&](const char* i) { return id == i; });
  };
  if (id == "vacation") return 2700;
  if (is({"easter", "valentines"})) return 900;
  if (is({"apple_picking", "strawberry", "cozy_season"})) return 300;
  if (id == "farmers_market") return extra < 5 ? 100 : 300;
  if (id == "thanksgiving") return extra < 5 ? 1 : 2;
  if (is({"casino", "st_patricks"})) return extra * 1000;
  if (is({"cinco_de_mayo", "renaissance_fair"})) return extra;
  if (id == "summer_solstice") return 1;
  if (is({"bicycle_trip", "earthday", "spring", "autumn_walk", "chinese_new_year"})) return 2;
  // Takes a random 5 to 15 percent of the buy-in, rounded to tens. At a buy-in of 500 a draw of 5
  // makes 2.5 tens and gives 20, while a draw of 7 makes 3.5 tens and gives 40, as halves go to
  // the even neighbour. Each call draws again, so an amount that is shown and then credited must
  // come from a single call.
  if (id == "new_year") {
    float p = static_cast<float>(Helpers::RandomRange(5, 15));
    float tenth = p / 100.0f * static_cast<float>(CurrentBuyInAmount()) / 10.0f;
    return static_cast<int>(std::nearbyint(static_cast<double>(tenth))) * 10;
  }
  return 0;
}

int GameData::GetPetBonusValue(const std::string& petId, int extra) {
  // The dog has two bonuses behind one id: zero or less in extra asks for the coin amount, and a
  // positive value gives 1.
  if (petId == "dog") return extra <= 0 ? Pet::DogRewardCoins : 1;
  if (petId == "dolphin") return 5;
  return 0;
}

// Loading.

void GameData::LoadOtherResources() {
  auto& s = Store();
  s.locations = LoadRecords<LocationData>("data/locations");
  // The flag says that the folder has been gone through, not that its records were valid; broken
  // files show up only in the error list.
  s.locationsLoaded = true;
  s.items = LoadRecords<ItemData>("data/items");
  s.itemsLoaded = true;
  s.quests = LoadRecords<QuestData>("data/quests");
  s.questsLoaded = true;
  s.idleQuests = LoadRecords<QuestData>(std::string("data/idle_quests/") + IdleQuestSet);
  s.idleQuestsLoaded = true;
  s.collectionEvents = LoadRecords<CollectionEventData>("data/events");
  // Runs on the stored records by reference, after the assignment, so whatever OnEnable changes
  // stays in the store.
  for (auto& e : s.collectionEvents) e.OnEnable();
  s.smallEvents = GetSmallEventsIds();
}

bool GameData::AreResourcesLoaded() {
  auto& s = Store();
  // Collection events, layouts and playlists are not part of this answer.
  return s.itemsLoaded && s.locationsLoaded && s.questsLoaded && s.idleQuestsLoaded;
}

void GameData::LoadLayoutsResources() {
  auto& s = Store();
  auto layouts = LoadRecords<LayoutData>("layouts", true);
  // The layouts sit in a deque, which keeps the addresses of its elements when more are added at
  // the end. Playlists hold such addresses, so they are loaded only after this assignment, which
  // replaces the earlier elements.
  s.layouts.assign(std::make_move_iterator(layouts.begin()), std::make_move_iterator(layouts.end()));
  s.playlists = LoadRecords<LayoutsPlaylistData>("data/playlists");
  for (auto& playlist : s.playlists) {
    std::string file = "data/playlists/" + playlist.name + ".json";
    for (std::size_t i = 0; i < playlist.layouts.size(); ++i) {
      // A path without a layout is reported and left out, so layoutsData can be shorter than
      // layouts: if the third of five paths is missing, index 2 holds the layout of the fourth.
      if (const LayoutData* layout = FindLayoutByPath(playlist.layouts[i]))
        playlist.layoutsData.push_back(layout);
      else
        Report(file, "field 'layouts[" + std::to_string(i) + "]': no layout " + playlist.layouts[i]);
    }
  }
}

// The products are returned by value and not kept in the store, so each call reads the folder
// again; only parse problems end up in the shared error list.
std::vector<ShopProduct> GameData::LoadShopProducts(const std::string& folder) {
  return LoadRecords<ShopProduct>(folder, true);
}

const std::vector<ContentError>& GameData::LoadErrors() { return Store().errors; }

// Lookups.

const std::vector<LocationData>& GameData::Locations() { return Store().locations; }
const std::vector<LayoutsPlaylistData>& GameData::Playlists() { return Store().playlists; }
const std::vector<QuestData>& GameData::Quests() { return Store().quests; }
const std::vector<QuestData>& GameData::IdleQuests() { return Store().idleQuests; }
const std::vector<CollectionEventData>& GameData::CollectionEvents() { return Store().collectionEvents; }
const std::vector<std::string>& GameData::SmallEvents() { return Store().smallEvents; }
const std::deque<LayoutData>& GameData::Layouts() { return Store().layouts; }

const LayoutData& GameData::StoreLayout(LayoutData layout) {
  auto& layouts = Store().layouts;
  // A layout with a known path is overwritten in place, so pointers held by playlists stay valid
  // and see the new content. A new path is appended, which leaves the other addresses intact.
  for (auto& l : layouts)
    if (l.GetFilePath() == layout.GetFilePath()) return l = std::move(layout);
  return layouts.emplace_back(std::move(layout));
}

std::vector<std::string> GameData::GetSmallEventsIds() {
  return {"olivia_lost_dog",   "olivia_good_book",     "olivia_water_flowers", "olivia_drink_coffee",
          "olivia_choose_hat", "olivia_prepare_party", "olivia_eat_cake"};
}

const LocationData* GameData::GetLocationById(const std::string& id) { return ByName(Store().locations, id); }
const ItemData* GameData::GetItemById(const std::string& id) { return ByName(Store().items, id); }
const QuestData* GameData::GetQuestById(const std::string& id) { return ByPrefix(Store().quests, id); }
const QuestData* GameData::GetIdleQuestById(const std::string& id) { return ByPrefix(Store().idleQuests, id); }
const QuestData* GameData::GetQuestData(int number) { return GetQuestById(FourDigits(number)); }
const QuestData* GameData::GetIdleQuestData(int number) { return GetIdleQuestById(FourDigits(number)); }
// Skips the four digits and the separator: "0012_garden" gives "garden". A name of five characters
// or fewer has nothing after them and gives an empty string.
std::string GameData::GetQuestName(const QuestData& quest) { return quest.name.size() > 5 ? quest.name.substr(5) : ""; }

// Reads at most four leading digits, so "0012_garden" gives 12 and a name that starts with no
// digit gives 0. The cast is needed because isdigit is undefined for negative char values.
int GameData::GetQuestNumber(const QuestData& quest) {
  int n = 0;
  for (std::size_t i = 0; i < 4 && i < quest.name.size() && std::isdigit(static_cast<unsigned char>(quest.name[i]));
       ++i)
    n = n * 10 + (quest.name[i] - '0');
  return n;
}

const CollectionEventData* GameData::GetCollectionEventById(const std::string& id) {
  return ByName(Store().collectionEvents, id);
}

const LayoutsPlaylistData* GameData::FindPlaylistDataByName(const std::string& name) {
  return ByName(Store().playlists, name);
}

// Returns null when the playlist is unknown or none of its layouts were found, so callers must
// check the result.
const LayoutData* GameData::GetLayoutFromPlaylist(EPlaylist playlist, int index) {
  const LayoutsPlaylistData* list = FindPlaylistDataByName(Playlist::ToName(playlist));
  if (!list || list->layoutsData.empty()) {
    Log::Error("GameData: playlist {} has no layouts", Playlist::ToName(playlist));
    return nullptr;
  }
  int count = static_cast<int>(list->layoutsData.size());
  if (index < 0 || index >= count) {
    Log::Warning("Playlist index out of bound. Picking random layout from playlist");
    // An index outside the list is no failure: with 10 layouts, index 12 picks a random one, so
    // repeated calls with that index may return different layouts.
    index = Helpers::RandomRange(0, count - 1);
  }
  return list->layoutsData[static_cast<std::size_t>(index)];
}

const LayoutData* GameData::FindLayoutByPath(const std::string& path) {
  for (const auto& l : Store().layouts)
    if (l.GetFilePath() == path) return &l;
  return nullptr;
}

// The name is the file name without its folder, so layouts in different folders can share it and
// the first one loaded is returned. FindLayoutByPath tells them apart.
const LayoutData* GameData::FindLayoutByName(const std::string& name) { return ByName(Store().layouts, name); }

std::optional<std::string> GameData::FindLayoutByGuid(const std::string& guid) {
  for (const auto& l : Store().layouts)
    if (l.guid == guid) return l.GetFilePath();
  return std::nullopt;
}

// Challenge sets are playlists named after their location, so finding such a playlist is the whole
// test; it can still be empty.
bool GameData::HasChallengesSetsData(const std::string& location) { return FindPlaylistDataByName(location); }

int GameData::ChallengesSetsAtLocationCount(ELocation location) {
  const auto* list = FindPlaylistDataByName(Location::ToName(location));
  // The division drops an unfinished set: if a set had 3 layouts, 8 layouts would count as 2 sets.
  return list ? static_cast<int>(list->layoutsData.size()) / ChallengesSetLenght : 0;
}

int GameData::ChallengeMainRewardSet(ELocation location) {
  switch (location) {
    case ELocation::Alps: return 2;
    case ELocation::Greece: return 3;
    case ELocation::NewYork: return 1;
    default: Log::Warning("Main reward set for location is not defined!"); return 0;
  }
}

bool GameData::IsChallengeMainRewardSet(ELocation location, int set) {
  int main = ChallengeMainRewardSet(location);
  // Zero stands for a location without a main reward, so it is ruled out first; otherwise set 0 of
  // such a location would match.
  return main != 0 && main == set;
}

namespace {
// Read in both directions, from location to pet and from pet to location, with the first match
// winning. Each location and each pet should therefore appear at most once.
constexpr std::pair<ELocation, EPet> kPetOfLocation[] = {
    {ELocation::Alps, EPet::Falcon},   {ELocation::Greece, EPet::Dolphin}, {ELocation::Hawaii, EPet::Seal},
    {ELocation::Japan, EPet::Fish},    {ELocation::NewYork, EPet::Dog},    {ELocation::Paris, EPet::Cat},
    {ELocation::Savanna, EPet::Hippo}, {ELocation::Siberia, EPet::Tiger}};
}  // namespace

std::string GameData::GetChallengeMainRewardName(ELocation location) {
  for (auto [l, p] : kPetOfLocation)
    if (l == location) return Pet::ToName(p);
  return Pet::ToName(EPet::None);
}

// For Greece, set 3 gives the dolphin's name and the other sets give "box".
std::string GameData::GetChallengeSetRewardName(ELocation location, int set) {
  return IsChallengeMainRewardSet(location, set) ? GetChallengeMainRewardName(location) : "box";
}

std::string GameData::GetPetLocationName(EPet pet) {
  for (auto [l, p] : kPetOfLocation)
    if (p == pet) return Location::ToName(l);
  return "";
}

std::string GameData::GetHeroNameFromId(const std::string& id) {
  // Checked before "mom", so an id that contains both words belongs to olivia.
  if (id.find("olivia") != std::string::npos) return "olivia";
  if (id.find("mom") != std::string::npos) return "mom";
  return "hero";
}

// Splits the sequence at underscores and turns each part into one step. "7H_R_K" gives three
// steps: rank seven with suit hearts, color red alone, and rank king alone. Fields that a part
// does not mention keep their defaults, and an empty sequence still yields one default step.
std::vector<ChallengeStep> GameData::GetChallengeSteps(const std::string& sequence) {
  using R = CardBase::ERank;
  using S = CardBase::ESuit;
  using C = CardBase::EColor;
  std::vector<ChallengeStep> steps;
  std::size_t start = 0;
  while (true) {
    std::size_t end = sequence.find('_', start);
    std::string part = sequence.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ChallengeStep step;
    // Symbols can come in either order and either case, and a later one of the same kind replaces
    // the earlier. Ten is written as T, since the digits 1 and 0 are not accepted.
    for (char raw : part) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
      if (c == 'A')
        step.rank = R::Ace;
      else if (c >= '2' && c <= '9')
        step.rank = static_cast<R>(c - '0');
      else if (c == 'T')
        step.rank = R::Ten;
      else if (c == 'J')
        step.rank = R::Jack;
      else if (c == 'Q')
        step.rank = R::Queen;
      else if (c == 'K')
        step.rank = R::King;
      else if (c == 'C')
        step.suit = S::Clubs;
      else if (c == 'D')
        step.suit = S::Diamonds;
      else if (c == 'H')
        step.suit = S::Hearts;
      else if (c == 'S')
        step.suit = S::Spades;
      else if (c == 'R')
        step.color = C::Red;
      else if (c == 'B')
        step.color = C::Black;
      else {
        // A broken authored sequence must be seen, even in a run that had its log printing switched off.
        Log::SetPrinting(true);
        Log::Error("[CH] Incorrect symbol in sequence!!! Incorrect symbol: {}", std::string(1, c));
      }
    }
    // A step is added even when its part held an incorrect symbol, so the number of steps still
    // matches the number of parts.
    steps.push_back(step);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return steps;
}

// Splits like GetChallengeSteps but keeps the separators as entries: "7H_R_K" gives "7H", "_",
// "R", "_", "K". The text of step i is therefore at index 2 * i.
std::vector<std::string> GameData::GetSequenceSymbols(const std::string& sequence) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = sequence.find('_', start);
    if (!out.empty()) out.push_back("_");
    out.push_back(sequence.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Searches the raw text with a pattern instead of parsing it, so it also works on text that is not
// valid JSON. The first GUID found is returned, with its brackets if it has any, or an empty
// string if there is none.
std::string GameData::TryRetrivePlayerGuidFromJson(const std::string& text) {
  if (text.empty()) return "";
  const std::regex kGuid("[({]?[a-fA-F0-9]{8}[-]?([a-fA-F0-9]{4}[-]?){3}[a-fA-F0-9]{12}[})]?");
  std::smatch m;
  return std::regex_search(text, m, kGuid) ? m.str() : "";
}

// Counts the rewards earned with total tokens, going round the tiers as often as needed. With
// tiers of 10, 20 and 30 and a total of 75, the running sums 10, 30, 60 and 70 fit and 90 does
// not, so the count is 4. That is also the zero-based position of the next reward.
int GameData::EventCountCurrentRewardTier(const CollectionEventData& event, int total) {
  int count = 0;
  int64_t sum = 0;
  if (event.eventRewards.empty()) return 0;
  while (true) {
    int64_t before = sum;
    for (const auto& tier : event.eventRewards) {
      sum += tier.TokensRequired;
      if (sum <= total) ++count;
    }
    // The second test ends the loop when a whole round added no tokens; without it, tiers that sum
    // to zero would loop for ever.
    if (sum > total || sum <= before) return count;
  }
}

// Adds up the tokens from the start through the given zero-based tier, cycling past the end: with
// tiers of 10, 20 and 30, tier 4 needs 10 + 20 + 30 + 10 + 20 = 90. The sum is kept in 64 bits and
// clamped at the end, so many rounds cannot overflow it.
int GameData::EventCountTokensForRewardTier(const CollectionEventData& event, int tier) {
  if (tier < 0 || event.eventRewards.empty()) return 0;
  int64_t sum = 0;
  for (int k = 0; k <= tier; ++k) sum += Tier(event, k).TokensRequired;
  return ClampToInt(sum);
}

int GameData::CountEventRewardProgress(const CollectionEventData& event, int total) {
  // The count of earned tiers is the index of the next one, so this is what is still to be
  // collected: with tiers of 10, 20 and 30 and a total of 75 it is 90 - 75 = 15.
  return EventCountTokensForRewardTier(event, EventCountCurrentRewardTier(event, total)) - total;
}

int GameData::EventCountValueProgressBar(const CollectionEventData& event, int total) {
  // Takes off what the earned tiers used up, so in the same example 75 - 70 leaves 5 on the bar.
  // Before the first reward the tier is -1, which costs 0, and the whole total shows.
  return total - EventCountTokensForRewardTier(event, EventCountCurrentRewardTier(event, total) - 1);
}

int GameData::EventCountMaxValueProgressBar(const CollectionEventData& event, int tier) {
  // The full length of the bar for one tier; tier 4 of 10, 20 and 30 wraps to 20, which matches 5
  // collected and 15 to go.
  return event.eventRewards.empty() ? 0 : Tier(event, tier).TokensRequired;
}

EventRewardTier::ERewardType GameData::EventRewardTypeOnStage(const CollectionEventData& event, int tier) {
  return event.eventRewards.empty() ? EventRewardTier::ERewardType::None : Tier(event, tier).RewardType;
}

bool GameData::HasProgressBarTwoRewardsToShow(const CollectionEventData& event, int tier) {
  std::size_t next = static_cast<std::size_t>(tier) + 1;
  // Unlike the other tier lookups this one does not wrap, so the last tier is never paired with
  // the first.
  return tier >= 0 && next < event.eventRewards.size() && event.eventRewards[next].GroupWithPrevious;
}

int GameData::EventRewardBoxVersion(EventRewardTier::ERewardType type) {
  switch (type) {
    case EventRewardTier::ERewardType::Small: return 1;
    case EventRewardTier::ERewardType::Medium: return 3;
    case EventRewardTier::ERewardType::Big: return 4;
    default: return 0;
  }
}

std::string GameData::GetAssetBundlesDatabaseName(const std::string& platform) {
  return std::to_string(gameBuildNumber) + "_" + platform + ".json";
}

std::string GameData::GetAssetBundlesDatabaseUrl(const std::string& platform) {
  return BundlePrefix(platform) + GetAssetBundlesDatabaseName(platform);
}

std::string GameData::GetAssetBundlesStoreRootUrl(const std::string& platform, const std::string& bundle) {
  return BundlePrefix(platform) + bundle;
}

// Shortens each ".cdn." found to a single dot, turning "a.cdn.b" into "a.b"; text without it comes
// back unchanged. The search goes on behind the dot just written.
std::string GameData::AlternateUrlWithoutCdn(const std::string& url) {
  std::string out = url;
  for (std::size_t at = out.find(".cdn."); at != std::string::npos; at = out.find(".cdn.", at + 1))
    out.replace(at, 5, ".");
  return out;
}

std::string GameData::GetAppStoreUrl() {
  return "market://details?id=" + StateEnvironment::Instance().build.ambrelPackageId;
}

void GameData::OpenAppStoreReviewPage() {
  // Without an installed hook the request is dropped silently.
  if (auto& open = HandOver::Instance().hooks.openUrl) open(GetAppStoreUrl());
}

std::string CommonData::AppStoreLinkFor(EGame game) {
  const auto& b = StateEnvironment::Instance().build;
  switch (game) {
    case EGame::Ambrel: return "market://details?id=" + b.ambrelPackageId;
    case EGame::Tessaly: return "market://details?id=" + b.tessalyPackageId;
    case EGame::Venmark: return "market://details?id=" + b.venmarkPackageId;
    default: ProgrammingError("CommonData: no store link for game " + std::to_string(static_cast<int>(game)));
  }
}

namespace {
// The path is joined directly to the web address, so it has to bring its own leading slash.
void OpenMakerPage(const char* path) {
  if (auto& open = HandOver::Instance().hooks.openUrl) open(StateEnvironment::Instance().build.makerWebAddress + path);
}
}  // namespace

void CommonData::OpenPrivacyPolicyPage() { OpenMakerPage("/privacy_policy/"); }
void CommonData::OpenTermsOfServicePage() { OpenMakerPage("/terms_of_service/"); }
bool CommonData::IsDeleteAccountEnabled() { return Helpers::IsPlatformiOS() || Player::State().IsDevMode(); }

int GameData::CalculateAnalyzerDifficulty(int wins, int losses) {
  int played = wins + losses;
  // With nothing played the share is set to 0, which avoids a division by zero and gives grade 7.
  // Three wins and one loss make 0.75 and grade 2.
  return Grade(played == 0 ? 0.0f : static_cast<float>(wins) / static_cast<float>(played));
}

// The second argument is the total and not the failures, unlike in CalculateAnalyzerDifficulty: 3
// completed out of 4 played gives 0.75 and grade 2.
int GameData::CalculateChallengeDifficulty(int completed, int played) {
  return Grade(played == 0 ? 0.0f : static_cast<float>(completed) / static_cast<float>(played));
}

void GameData::RaportDeserializationProblem(const std::string& text, const std::string* failure) {
  auto& s = Store();
  // At most one report goes out for the lifetime of the store, so repeated failures do not flood
  // the analytics.
  if (s.deserializationRaported) return;
  s.deserializationRaported = true;
  // Empty text takes precedence over a given failure. Text that is present without a failure
  // message is reported as a null result.
  const char* name = text.empty() ? "deserial_empty_json" : failure ? "deserial_exc" : "deserial_null";
  StateAnalytics::GameEvent(name, "player_state", TryRetrivePlayerGuidFromJson(text));
}

}  // namespace ambrel
