// One quantity of one kind of thing: a reward's coins, a free booster, a shop product's contents, an event
// piece. Only the kind and the quantity are stored; the name is rebuilt from the kind.
#pragma once

#include <string>

#include "state/names.h"

namespace ambrel {

enum class EResource {
  None = 0,
  Coins = 1,
  LevelStar = 2,
  BoosterFan = 3,
  BoosterMagnet = 4,
  BoosterJoker = 5,
  DeckRestore = 6,
  Undo = 7,
  Joker = 8,
  EventToken = 9,
  EventPiece = 10,
  QuestItem = 11,
  LevelTicket = 12,
  PremiumFood = 13
};

class Resource {
 public:
  Resource() = default;
  Resource(EResource type, int quantity, std::string variant = "")
      : type(type), quantity(quantity), variant(std::move(variant)), name(ToName(type)) {}

  EResource Type() const { return type; }
  int Quantity() const { return quantity; }
  const std::string& Variant() const { return variant; }
  const std::string& Name() const { return name; }
  bool IsBooster() const { return IsBooster(type); }
  bool IsPowerup() const { return IsPowerup(type); }

  static std::string ToName(EResource type);
  static std::string ToAtlasName(EResource type);
  static EResource FromName(const std::string& name);
  static bool IsBooster(EResource type);
  static bool IsPowerup(EResource type);
  static EResource RandomBooster();
  static EResource RandomPowerup();
  static void ValidateResourceNames();

  // The stored form: the kind's number and the quantity.
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("quantity", quantity);
  }
  void OnAfterDeserialize() { name = ToName(type); }
  bool operator==(const Resource& o) const { return type == o.type && quantity == o.quantity && variant == o.variant; }

 private:
  EResource type = EResource::None;
  int quantity = 0;
  std::string variant;
  std::string name = "unknown";
};

// Game.BoosterToResource: Fan, Magnet and Joker have a resource kind; every other booster None.
EResource BoosterToResource(EBooster booster);

}  // namespace ambrel
