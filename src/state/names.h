// The game's closed sets and their lower-case ids, which serve as stored keys, asset names and analytics
// values: boosters, locations, pets, playlists, the maker's games, notifications, tutorials, atlases.
#pragma once

#include <string>
#include <vector>

namespace ambrel {

enum class EBooster { None = 0, Fan = 1, Magnet = 2, Joker = 3, Sequence = 4, PerfectMatch = 5, Speed = 6 };
// Every booster's name as the enum spells it, in its order: a name's index is the booster's number.
inline constexpr const char* kBoosterNames[] = {"None", "Fan", "Magnet", "Joker", "Sequence", "PerfectMatch", "Speed"};

enum class ELocation { None = 0, Alps, Greece, Hawaii, Japan, NewYork, Paris, Savanna, Siberia };
struct Location {
  static std::string ToName(ELocation location);
  static ELocation FromName(const std::string& name);
  static std::vector<ELocation> AvailableLocations();
};

enum class EPet { None = 0, Dog, Falcon, Dolphin, Seal, Cat, Fish, Hippo, Tiger };
struct Pet {
  static constexpr int DogRewardCoins = 150;
  static std::string ToName(EPet pet);
  static EPet FromName(const std::string& name);
  static std::vector<std::string> AvailablePets();
  static bool IsThisPetAvailable(const std::string& name);
};

enum class EPlaylist {
  None = 0,
  Normal,
  Idle,
  Challenge_Alps,
  Challenge_Greece,
  Challenge_Hawaii,
  Challenge_Japan,
  Challenge_NewYork,
  Challenge_Paris,
  Challenge_Savanna,
  Challenge_Siberia
};
struct Playlist {
  static std::string ToName(EPlaylist playlist);
  static EPlaylist FromName(const std::string& name);
};

enum class EGame { None = 0, Ambrel = 1, Tessaly = 2, Venmark = 3 };
struct EGameHelper {
  static std::string ToName(EGame game);  // a value outside the set is a programming error
  static EGame FromName(const std::string& name);
  static std::vector<EGame> ToList();
};

enum class ENotificationType { None = 0, HourlyCoins = 1 };
struct ENotificationTypeExtensions {
  static std::string ToName(ENotificationType type);
};

enum class ETutorial {
  None = 0,
  Tutorial_1,
  Tutorial_2,
  SingleLock,
  MultiLock,
  SupplyCard,
  FreezeLock,
  CyclingLock,
  SpreadingLock,
  Undo,
  BoosterActivation,
  NoMoreMoves,
  CollectionEvent_1,
  CollectionEvent_2,
  HourlyCoins,
  EnterLocation,
  UnlockChallenges_1,
  UnlockChallenges_2,
  ChallengesTutorial,
  Pet_1,
  Pet_2
};
struct ETutorialNameExtensions {
  static std::string ToName(ETutorial tutorial);
};

// The tutorial steps; the overlay that runs them derives from this.
struct TutorialBase {
  enum class EStep {
    None = 0,
    Finish,
    Tutorial_1,
    Tutorial1_2,
    Tutorial1_3,
    Tutorial1_4,
    Tutorial1_5,
    MovesAvailable,
    Tutorial_2,
    Tutorial2_1,
    Tutorial2_2,
    Tutorial2_3,
    Tutorial2_4,
    Tutorial2_5,
    Tutorial2_BreakingSequence,
    Undo,
    NoMoreMoves,
    HourlyCoins,
    EnterLocation,
    UnlockChallenges_1,
    UnlockChallenges_2,
    Challenges_1,
    Challenges_2,
    Pet_1,
    Pet_2,
    Pet_3,
    BoosterActivation,
    CollectionEvent_1,
    CollectionEvent_2,
    SingleLock_1,
    SingleLock_2,
    MultiLock_1,
    MultiLock_2,
    SupplyCards,
    FreezeLock_1,
    FreezeLock_2,
    FreezeLock_3,
    CyclingLock_1,
    CyclingLock_2,
    SpreadingLock_1,
    SpreadingLock_2
  };
};

enum class EResource;

enum class ERewardContainerType { None = 0, Bag, Box_1, Box_2, CoinJar };

struct AtlasName {
  static constexpr const char* UICommon = "ui_common";
  static constexpr const char* UILevel = "ui_level";
  static constexpr const char* Coins = "ui_common";
  static constexpr const char* Boosters = "boosters";
  static constexpr const char* Powerups = "powerups";
  static constexpr const char* ChallengesSelector = "challenges_selector";
  static constexpr const char* ChallengeSymbols = "challenge_symbols_gfx";
  // A container type outside Bag, Box_1 and Box_2 is a programming error. variant < 0: none given.
  static std::string GetContainerAtlas(ERewardContainerType type, int variant = -1);
  static std::string ResourceToAtlasName(EResource type);
};

// Links and switches shared by the maker's games; the package ids and the web address are settings.
struct CommonData {
  static constexpr const char* AbBundleFolderPrefix = "bundle";
  static std::string AppStoreLinkFor(EGame game);
  static void OpenPrivacyPolicyPage();
  static void OpenTermsOfServicePage();
  static bool IsDeleteAccountEnabled();
};

struct SoundsName {
  static constexpr const char* Rooms = "music_rooms";
};

// The screens that more than one folder opens, waits for or looks into, each by its scene file's name.
struct SceneName {
  static constexpr const char* House = "house";
  static constexpr const char* Rooms = "rooms";
  static constexpr const char* Challenges = "challenges";
  static constexpr const char* Pets = "pets";
  static constexpr const char* Level = "solitaire_new";
  static constexpr const char* Shop = "shop";
  static constexpr const char* Editor = "editor";
};

// Fails loudly: a closed-set conversion got a value outside its set.
[[noreturn]] void ProgrammingError(const std::string& what);

}  // namespace ambrel
