// The content that ships with the game: locations, quest items, quests and their tasks, collection events
// with their reward tiers, and shop products. Each record is one JSON file; its identity is the file's
// name without ".json" (the asset name), kept in `name` and never stored in the file itself.
#pragma once

#include <string>
#include <vector>

#include "state/date_time.h"
#include "state/resource.h"

namespace ambrel {

// A picture of the content bundles, named by its atlas and its sprite.
struct SpriteName {
  std::string atlas;
  std::string sprite;

  template <class V>
  void Fields(V& v) {
    v("atlas", atlas);
    v("sprite", sprite);
  }
};

struct LocationData {
  std::string name;
  SpriteName solitairePreview;

  const std::string& Id() const { return name; }
  std::string NameStringId() const { return "location_" + name; }

  template <class V>
  void Fields(V& v) {
    v("solitairePreview", solitairePreview);
  }
};

struct ItemData {
  std::string name;
  SpriteName bigIcon;
  SpriteName smallIcon;

  std::string NameStringId() const { return "item_" + name; }

  template <class V>
  void Fields(V& v) {
    v("bigIcon", bigIcon);
    v("smallIcon", smallIcon);
  }
};

// A task advances with the won levels of its location, named by the location's id.
struct TaskData {
  std::string location;

  template <class V>
  void Fields(V& v) {
    v("location", location);
  }
};

enum class QuestRewardType { None = 0, Small, Medium, Large };

struct QuestData {
  std::string name;  // "0003_living_room_violin": the number in its line, then the word id
  std::string comments;
  std::vector<TaskData> tasks;
  QuestRewardType rewardType = QuestRewardType::None;
  std::string replacableSceneItemName;

  const std::string& Id() const { return name; }

  template <class V>
  void Fields(V& v) {
    v("comments", comments);
    v("tasks", tasks);
    v("rewardType", rewardType);
    v("replacableSceneItemName", replacableSceneItemName);
  }
};

struct EventRewardTier {
  enum class ERewardType { None = 0, Small, Medium, Big };
  ERewardType RewardType = ERewardType::None;
  int TokensRequired = 0;
  bool GroupWithPrevious = false;

  template <class V>
  void Fields(V& v) {
    v("RewardType", RewardType);
    v("TokensRequired", TokensRequired);
    v("GroupWithPrevious", GroupWithPrevious);
  }
};

class CollectionEventData {
 public:
  static constexpr const char* TokenAsset = "token";
  static constexpr const char* BigIcon = "icon_big";
  static constexpr const char* DashboardIcon = "icon_dashboard";
  static constexpr const char* Trophy = "trophy";
  static constexpr const char* Banner = "banner";

  std::string name;
  std::string StartDate;  // "yyyy-MM-dd", the first day
  std::string EndDate;    // "yyyy-MM-dd", the last day
  int PiecesCount = 0;
  int RewardCoins = 0;
  std::vector<EventRewardTier> eventRewards = std::vector<EventRewardTier>(5);

  const std::string& EventId() const { return name; }
  // Converts the dates, as local midnights; the end is the midnight that ends the last day. A bad date is
  // logged and left at the earliest date.
  void OnEnable();
  DateTime GetEventStartingDate() const { return startDate; }
  DateTime GetEventDeadline() const { return endDate; }
  static std::string PieceIconAsset(int pieceId) { return std::to_string(pieceId); }

  template <class V>
  void Fields(V& v) {
    v("StartDate", StartDate);
    v("EndDate", EndDate);
    v("PiecesCount", PiecesCount);
    v("RewardCoins", RewardCoins);
    v("eventRewards", eventRewards);
  }

 private:
  DateTime startDate{0, DateKind::Local};
  DateTime endDate{0, DateKind::Local};
};

class ShopProduct {
 public:
  static constexpr const char* kCoinJar = "coin_jar";

  std::string name;
  std::string category;  // "coins", "standard_bundle", "special_offer" or "premium_food"
  std::string subcategory;
  float price = 0;
  std::string discountBadge;
  std::string iapStoreId;

  const std::string& ProductId() const { return name; }
  const std::string& Subcategory() const { return subcategory; }
  const std::vector<Resource>& Resources() const { return resources; }
  bool PaidWithRealCurrency() const { return !iapStoreId.empty(); }
  bool IsCoinJar() const { return name == kCoinJar; }

  template <class V>
  void Fields(V& v) {
    v("category", category);
    v("subcategory", subcategory);
    v("price", price);
    v("discountBadge", discountBadge);
    v("iapStoreId", iapStoreId);
    v("resources", resources);
  }

 private:
  std::vector<Resource> resources;
};

// The shop's products, read from the shipped folder "shop_products" and its sub-folders, in name order.
struct ShopProducts {
  static std::vector<ShopProduct> LoadAllProducts();
  static std::vector<ShopProduct> LoadProducts(const std::string& subPath);
  static std::vector<ShopProduct> LoadSpecialBundles();
};

// Declared for builds with other features; nothing reads them here.
enum class EStickerRarity { None = 0, Common, Uncommon, Rare };
struct StickerData {
  std::vector<EStickerRarity> rarity = std::vector<EStickerRarity>(12);
  std::string reward;
  int rewardAmount = 0;
};
struct CollectionData {
  std::string unlockLocation;
};
struct AssetBundleData {
  static std::vector<std::string> PreloadedBundles() { return {"paris", "01"}; }
  static std::vector<std::string> ExcludedBundles() { return {}; }
};

}  // namespace ambrel
