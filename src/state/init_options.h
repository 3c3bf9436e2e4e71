// The hand-over records that a leaving screen fills for the next one, and the hooks through which the
// rules reach screens above this layer (the scene switcher, the coin counter, the level being played).
// The screens adopt a record when they start and clear it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/names.h"

namespace ambrel {

class ShopProduct;

enum class ESection { None = 0, Main = 1, Challenges = 2, Pets = 3 };

struct SolitaireInitOptions {
  ESection section = ESection::None;
  std::string locationName = "paris";
  int levelId = 0;
  int starsToCollectOnLevel = 0;
  int selectedCardsPrefab = 0;
  int selectedBackPrefab = 0;
  std::string editorLevelName;
  bool backToEditor = false;
  bool autoplayUsePowerups = true;
  bool autoplayUseDeckRestore = false;
  bool analyzeLevel = false;
  EPet analyzePetType = EPet::None;
  int analyzeRepeats = 0;
  std::vector<EBooster> activeBoosters;
  std::optional<std::string> challengeSequenceToAnalyze;
};

// The level editor, when a level it started hands back to it.
struct EditorInitOptions {
  bool returnFromGame = false;
};

// What the home screen does first when a level hands back to it.
struct HouseInitOptions {
  bool showPlayLevelWindow = false;
};

// The challenges board after a challenge level: which location, and whether it was won.
struct ChallengeViewInitOptions {
  std::string location;
  bool challengeCompleted = false;
};

// The pets screen: the challenges location to go back to; empty when it was opened from the rooms.
struct PetsViewInitOptions {
  std::string challengeLocation;
};

struct ShopInitOptions {
  bool showOnlySpecialOffer = false;
  bool setPageOnFood = false;
  std::function<void(const ShopProduct&)> OnPurchaseCompleted;
};

// What the rules ask of the screens; the application connects each. Unset hooks do nothing.
struct GameHooks {
  // The scene switcher: false when refused (a fade runs).
  std::function<bool(const std::vector<std::string>& scenes)> tryChangeScene;
  std::function<bool(const std::string& scene)> isSceneLoaded;
  std::function<void(const std::string& scene)> loadAdditiveScene;
  // The level being played records a purchase of coins; false when no level is open.
  std::function<bool(int coins)> logCoinsPurchaseInLevel;
  std::function<void()> checkAndUpdateActiveOffers;
  // Ends the application, as the system's own close does.
  std::function<void()> quitApplication;
  // The system's opener of web and store addresses.
  std::function<void(const std::string& url)> openUrl;
};

// The slots of the hand-over records and what is credited but still flying to its counter.
struct HandOver {
  std::optional<SolitaireInitOptions> solitaire;
  std::optional<ShopInitOptions> shop;
  std::optional<HouseInitOptions> house;
  std::optional<ChallengeViewInitOptions> challengeView;
  std::optional<EditorInitOptions> editor;
  std::optional<PetsViewInitOptions> petsView;
  int pendingCoins = 0;
  // Coins that the level's end screen announced for its own coin stage and has not flown yet.
  int stagePendingCoins = 0;
  // The coins that the counters on screen show, shared by all of them and kept across scenes.
  int coinsToDisplay = 0;
  // Items credited whose picture still flies to its slot, and the numbers the slots last showed.
  int pendingJokers = 0, pendingUndos = 0, pendingDeckRestores = 0;
  int jokersToDisplay = 0, undosToDisplay = 0, deckRestoresToDisplay = 0;
  GameHooks hooks;

  static HandOver& Instance();
};

}  // namespace ambrel
