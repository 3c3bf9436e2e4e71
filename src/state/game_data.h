// The game's compiled-in configuration: the economy and progression constants, the formulas that turn the
// player's level into prices and rewards, and the authored definitions and layouts loaded at start-up with
// the lookups over them. Nothing in the game writes it; the loaded content lives in a GameDataStore that
// the application makes, and these static operations read it.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/authored_records.h"
#include "state/layout_data.h"
#include "state/names.h"
#include "state/resource.h"

namespace ambrel {

class PlayerState;

// One step of a challenge: 0 means any.
struct ChallengeStep {
  CardBase::ERank rank = CardBase::ERank::None;
  CardBase::ESuit suit = CardBase::ESuit::None;
  CardBase::EColor color = CardBase::EColor::None;
  bool operator==(const ChallengeStep&) const = default;
};

// A record that could not be loaded: which file, and what in it.
struct ContentError {
  std::string file;
  std::string problem;
  std::string Describe() const { return file + ": " + problem; }
};

// The loaded content of one run, in the order of the files' names.
class GameDataStore {
 public:
  explicit GameDataStore(std::string contentFolder) : contentFolder(std::move(contentFolder)) {}
  static GameDataStore& Instance();

  const std::string contentFolder;
  std::vector<LocationData> locations;
  std::vector<ItemData> items;
  std::vector<QuestData> quests;
  std::vector<QuestData> idleQuests;
  std::vector<CollectionEventData> collectionEvents;
  std::vector<std::string> smallEvents;
  // A deque, so that a layout added while the game runs moves none that the playlists point at.
  std::deque<LayoutData> layouts;
  std::vector<LayoutsPlaylistData> playlists;
  bool locationsLoaded = false, itemsLoaded = false, questsLoaded = false, idleQuestsLoaded = false;
  std::vector<ContentError> errors;  // every record that failed, for the start-up screen and the tests

  // Fixed at the first use of the economy in a run, at the level the player had then.
  int boostersPrice = 0;
  bool deserializationRaported = false;
};

class GameData {
 public:
  // Build, server and platform.
  static constexpr int gameBuildNumber = 12100;
  static constexpr EGame ThisGame = EGame::Ambrel;
  static constexpr const char* assetBundlesPlatform = "android";
  static constexpr bool readDirectlyFromStreamingAssets = false;
  static constexpr bool preloadAllAssetBundles = true;
  static constexpr bool LoadBundledAssetsDirectly = false;
  static constexpr bool ABLogs = false;
  static constexpr bool SendAnalytics = true;
  static constexpr bool SyncMergePlayerProfile = true;
  static constexpr int ErrorInfoIntervalInSeconds = 60;
  static constexpr int BuyInBuildNumber = 1900;
  static constexpr int Room04BuildNumber = 1900;

  // Coins.
  static constexpr int BaseBuyInAmount = 500;
  static constexpr int LocationEntryPriceBase = 1000;
  static constexpr float BaseUndoMultiplier = 0.25f, BaseUndoIncrement = 0.125f;
  static constexpr float BaseDeckRestoreMultiplier = 2.0f, BaseDeckRestoreIncrement = 1.0f;
  static constexpr int DiscardedCardBaseValue = 10;
  static constexpr int CardsToScatterCoins = 5;
  static constexpr int StreakCoinsBase = 10, StreakCoinsIncrement = 1;
  static constexpr int SuperStreakSize = 6;
  static constexpr float SuperStreakCoinsBase = 0.05f, SuperStreakCoinsIncrement = 0.0f;
  static constexpr float DeckCardCoinsBase = 0.01f, DeckCardCoinsIncrement = 0.01f;
  static constexpr int QuickShopItemsQuantity = 3;
  static constexpr int ChallengeSetPrice = 30;
  static constexpr int ChallengeSetCoinReward = 8000;
  static constexpr int BuyInUpdateCoinsReward = 100000;
  static constexpr int BuyInUpdateBoostersReward = 5, BuyInUpdatePowerUpsReward = 5;
  static constexpr int BuyInUpdateBoxVersion = 5;

  // Progression and content.
  static constexpr int LastQuestInStory = 72;
  static constexpr int ChallengeUnlockLevel = 37;
  static constexpr int ChallengesSetLenght = 10;
  static constexpr int PetUnlockChallengeSet = 1;
  static constexpr int LevelsInDailyPack = 3, LevelsInEventPack = 30;
  static constexpr int TicketsNeededToEnterLevel = 1;
  static constexpr int SecondsToRestoreOneEnergyPoint = 60;
  static constexpr int IdleTaskNumber = 3, IdleQuestTaskSteps = 5, IdleQuestTotalSteps = 15;
  static constexpr int SingleLocksIntroLevel = 8;
  static constexpr int MultiLocksIntroLevel = 14;
  static constexpr int SupplyCardsIntroLevel = 62;
  static constexpr int FreezeLocksIntroLevel = 134;
  static constexpr int CyclingLocksIntroLevel = 419;
  static constexpr int SpreadingLocksIntroLevel = 584;
  static constexpr int MaxLayoutsNormalMode = 1010, MaxLayoutsIdleMode = 500;
  static constexpr int StandardWindowAnimationStyle = 1;  // scale up
  static constexpr float DefaultResourcesAppearTime = 1.0f, DefaultResourcesFlyTime = 1.0f;

  // Events, pets, ads and review.
  static constexpr int SmallEventDurationInDays = 2;
  static constexpr int TokensNeededForRewardInSmallEvent = 50;
  static constexpr int TokensGeneratedAtBeginning = 5, TokensGeneratedRegular = 3;
  static constexpr int SmallEventRegularBoxVersion = 6, SmallEventMainBoxVersion = 5;
  static constexpr int FreePremiumFoodAtStart = 3;
  static constexpr int PetFoodRechargeTime = 1440;  // minutes
  static constexpr int FreePetFoodFeedTime = 1200, PremiumPetFoodFeedTime = 14400;
  static constexpr int LevelToStartReviewRequest = 50;
  static constexpr bool ShowReviewRequest = true;
  static constexpr int RequestPermissionIntervalInDays = 7;
  static constexpr int CoinJarOfferShowStep = 20;
  static constexpr int CoinJarMaxCapacity = 4;

  // Values of the run, in the order they are first set.
  static constexpr int LastIdleQuest = 20;
  static constexpr int SpecialOfferTime = 86400;
  static constexpr int FarmingCoinsReward = 1500;
  static constexpr int DeckRestoreCardsCount = 5;
  static constexpr const char* IdleQuestSet = "holidays_with_mom";
  static constexpr int SkipQuestPrice = 3000;
  static constexpr int MaxQuestTier = 6;
  static std::vector<int> StarsForPacks() { return {1, 2, 3}; }
  static constexpr int PiecesPerCollection = 12;
  static constexpr int StarsForWin = 1;
  static constexpr int EventTrophyTimeoutInDays = 7;
  static constexpr int StickersCupsNeeded = 10;
  static constexpr double DaysToShowEndEventWindow = 30;
  static constexpr bool IsGoodTimeToAskForReview = false;
  static constexpr const char* CurrentStickerId = "01";
  static constexpr const char* CurrentUnlockCollectionId = "01";
  static constexpr int RewardedSequenceLength = 4;
  static constexpr int MoveCardsFromTableToDeckCount = 1;
  static constexpr int JokersInBooster = 1;
  static constexpr int BoostersInPack = 3;
  static int BoostersPrice();
  static constexpr int EventItemCoinsValue = 500;
  static constexpr bool JokerForSequence = false;
  static constexpr bool MagnetBoosterOnlyOnUncoveredCards = false;
  static std::vector<std::string> StarterPackOfferNames() {
    return {"starter_pack_1", "starter_pack_2", "starter_pack_3", "starter_pack_4"};
  }
  static constexpr int MinimumLevelForAds = 14;
  static constexpr int AdsDiscountTime = 600;
  static constexpr int BonusHourlyCoinsFromAds = 1500;
  static constexpr float AdsEnterLevelDiscountMultiplier = 0.75f;

  // Formulas; the level is the player's current story level at the moment of the call.
  static int CurrentBuyInAmount();
  static int BuyInAtLevel(int level);
  static int LevelEntryCost();
  static int GetCurrentJokerPrice();
  static int GetCurrentUndoPrice(int undosBought);
  static int GetCurrentDeckRestorePrice(int deckRestoresBought);
  static int GetBoosterPrice(EBooster) { return BoostersPrice(); }
  static int TotalCoinsToScatter(int difficulty, int tableCards);
  static int BoosterUnlockLevel(EBooster booster);
  static int BoosterEffectCounter(EBooster booster);
  static std::vector<Resource> ResourcesForBuyInUpdate();
  static constexpr int DefaultFarmingChargeTimeInSeconds = 3600;
  static int FarmingChargeTimeInSeconds();
  static int GetTrophyBonusValue(const std::string& trophyId, int extra);
  static int GetPetBonusValue(const std::string& petId, int extra);
  static int ConvertEventCollectionPiecesToCoins(int pieces) { return pieces * EventItemCoinsValue; }

  // Loading, in the order the start-up screen asks for it.
  static void LoadOtherResources();
  static bool AreResourcesLoaded();
  static void LoadLayoutsResources();
  static const std::vector<ContentError>& LoadErrors();
  // The products of a folder of the shipped content and its sub-folders, in name order.
  static std::vector<ShopProduct> LoadShopProducts(const std::string& folder);

  // Lookups.
  static const std::vector<LocationData>& Locations();
  static const std::vector<LayoutsPlaylistData>& Playlists();
  static const std::vector<QuestData>& Quests();
  static const std::vector<QuestData>& IdleQuests();
  static const std::vector<CollectionEventData>& CollectionEvents();
  static const std::vector<std::string>& SmallEvents();
  static const std::deque<LayoutData>& Layouts();
  // Puts a layout written while the game runs in the store, in place of the one read from its path.
  static const LayoutData& StoreLayout(LayoutData layout);
  static std::vector<std::string> GetSmallEventsIds();
  static const LocationData* GetLocationById(const std::string& id);
  static const ItemData* GetItemById(const std::string& id);
  static const QuestData* GetQuestById(const std::string& id);
  static const QuestData* GetIdleQuestById(const std::string& id);
  static const QuestData* GetQuestData(int number);
  static const QuestData* GetIdleQuestData(int number);
  static std::string GetQuestName(const QuestData& quest);
  static int GetQuestNumber(const QuestData& quest);
  static int GetIdleQuestNumber(const QuestData& quest) { return GetQuestNumber(quest); }
  static const CollectionEventData* GetCollectionEventById(const std::string& id);
  static const LayoutsPlaylistData* FindPlaylistDataByName(const std::string& name);
  static const LayoutData* GetLayoutFromPlaylist(EPlaylist playlist, int index);
  static const LayoutData* FindLayoutByPath(const std::string& path);
  static const LayoutData* FindLayoutByName(const std::string& name);
  static std::optional<std::string> FindLayoutByGuid(const std::string& guid);
  static bool HasChallengesSetsData(const std::string& location);
  static int ChallengesSetsAtLocationCount(ELocation location);
  static int ChallengeMainRewardSet(ELocation location);
  static bool IsChallengeMainRewardSet(ELocation location, int set);
  static std::string GetChallengeMainRewardName(ELocation location);
  static std::string GetChallengeSetRewardName(ELocation location, int set);
  static std::string GetPetLocationName(EPet pet);
  static std::string GetHeroNameFromId(const std::string& id);
  static std::vector<ChallengeStep> GetChallengeSteps(const std::string& sequence);
  static std::vector<std::string> GetSequenceSymbols(const std::string& sequence);
  static std::string TryRetrivePlayerGuidFromJson(const std::string& text);

  // Collection-event tiers, which repeat after the last one.
  static int EventCountCurrentRewardTier(const CollectionEventData& event, int total);
  static int EventCountTokensForRewardTier(const CollectionEventData& event, int tier);
  static int CountEventRewardProgress(const CollectionEventData& event, int total);
  static int EventCountValueProgressBar(const CollectionEventData& event, int total);
  static int EventCountMaxValueProgressBar(const CollectionEventData& event, int tier);
  static EventRewardTier::ERewardType EventRewardTypeOnStage(const CollectionEventData& event, int tier);
  static bool HasProgressBarTwoRewardsToShow(const CollectionEventData& event, int tier);
  static int EventRewardBoxVersion(EventRewardTier::ERewardType type);

  // Content and store addresses; the network's base address and the package id are settings.
  static std::string GetAssetBundlesDatabaseName(const std::string& platform);
  static std::string GetAssetBundlesDatabaseUrl(const std::string& platform);
  static std::string GetAssetBundlesStoreRootUrl(const std::string& platform, const std::string& bundle);
  static std::string AlternateUrlWithoutCdn(const std::string& url);
  static std::string GetAppStoreUrl();
  static bool CanOpenAppStoreReviewPage() { return true; }
  static void OpenAppStoreReviewPage();
  static void ValidateQuestItemsInScenes() {}

  // Grades of the analyzer tools.
  static int CalculateAnalyzerDifficulty(int wins, int losses);
  static int CalculateChallengeDifficulty(int challengesCompleted, int levelsPlayed);

  // Reading the profile's text; a failure is reported to the server once per run.
  static std::unique_ptr<PlayerState> JsonUtilityDeserializeObject(const std::string& text);
  static void RaportDeserializationProblem(const std::string& text, const std::string* failure);
};

// Formulas in true single precision: the product rounded to float, then to the nearest integer with
// halves to even, or truncated toward zero.
int RoundedProduct(float a, float b);
int TruncatedProduct(float a, float b);

}  // namespace ambrel
