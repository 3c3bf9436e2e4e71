/*
 * Maps resource kinds to names and atlases, and names back to kinds, through one table whose row
 * order must match the numbers of EResource. The grouping tests and random draws work on the enum
 * itself, and RandomPowerup also relies on its numbering.
 */
#include "state/resource.h"

#include "state/helpers.h"

namespace ambrel {
namespace {

struct Kind {
  const char* name;
  const char* atlas;
};

// Indexed by the kind's number.
constexpr Kind kKinds[] = {
    {"unknown", "unknown"},         {"coins", "ui_common"},         {"star", "ui_common"},
    {"booster_fan", "boosters"},    {"booster_magnet", "boosters"}, {"booster_joker", "boosters"},
    {"deck_restore", "powerups"},   {"undo", "powerups"},           {"joker", "powerups"},
    {"event_token", "event_token"}, {"event_piece", "event_piece"}, {"quest_item", "quest_item"},
    {"level_ticket", "ui_common"},  {"premium_food", "ui_common"}};
constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

// Row 0 stands in for None and for any number outside 1 to 13, which a stored record can hold: 13
// finds premium_food, 14 gives unknown.
const Kind& KindOf(EResource type) {
  int n = static_cast<int>(type);
  return n >= 1 && n < kKindCount ? kKinds[n] : kKinds[0];
}

}  // namespace

std::string Resource::ToName(EResource type) { return KindOf(type).name; }
std::string Resource::ToAtlasName(EResource type) { return KindOf(type).atlas; }

// Starts at 1, so "unknown" and unrecognised names alike end in None.
EResource Resource::FromName(const std::string& name) {
  for (int n = 1; n < kKindCount; ++n)
    if (name == kKinds[n].name) return static_cast<EResource>(n);
  return EResource::None;
}

bool Resource::IsBooster(EResource t) {
  return t == EResource::BoosterFan || t == EResource::BoosterMagnet || t == EResource::BoosterJoker;
}
bool Resource::IsPowerup(EResource t) {
  return t == EResource::DeckRestore || t == EResource::Undo || t == EResource::Joker;
}

// The draws don't follow the enum's order: 1 gives BoosterJoker, number 5.
EResource Resource::RandomBooster() {
  switch (Helpers::RandomRange(1, 3)) {
    case 1: return EResource::BoosterJoker;
    case 2: return EResource::BoosterFan;
    default: return EResource::BoosterMagnet;
  }
}

// Draws of 1, 2 and 3 become 6, 7 and 8, so DeckRestore, Undo and Joker must keep those numbers.
EResource Resource::RandomPowerup() { return static_cast<EResource>(Helpers::RandomRange(1, 3) + 5); }

void Resource::ValidateResourceNames() {
  for (int n = 0; n < kKindCount; ++n) (void)ToName(static_cast<EResource>(n));
}

std::string AtlasName::ResourceToAtlasName(EResource type) { return Resource::ToAtlasName(type); }

EResource BoosterToResource(EBooster booster) {
  switch (booster) {
    case EBooster::Fan: return EResource::BoosterFan;
    case EBooster::Magnet: return EResource::BoosterMagnet;
    case EBooster::Joker: return EResource::BoosterJoker;
    default: return EResource::None;
  }
}

}  // namespace ambrel
