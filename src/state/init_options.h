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
  // The system's opener of web and store addresses.
  std::function<void(const std::string& url)> openUrl;
  // Ends the application, as its own quit does.
  std::function<void()> quitApplication;
};

// The slots of the hand-over records and the coins credited but still flying to the counter.
struct HandOver {
  std::optional<SolitaireInitOptions> solitaire;
  std::optional<ShopInitOptions> shop;
  int pendingCoins = 0;
  GameHooks hooks;

  static HandOver& Instance();
};

}  // namespace ambrel
