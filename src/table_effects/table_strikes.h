// What a full streak meter sets off on the table besides its bonus card: while the summer storm is the
// season's trophy a lightning strike hits an open card, and a fed falcon swoops on one card, chosen by
// a fixed order of preferences, and kicks it into the deck. A card knocked off the table gives up its
// token and its coins on the way. A strike acts only on a card that is still open on the table when
// it hits.
#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Card;
class LevelPets;
class LightningBolt;
class Object;
class TableAccess;
class TrophyFigure;

class TableStrikes {
 public:
  static constexpr float kCharge = 1.0f, kShadeDelay = 0.5f, kShadeIn = 0.25f, kShade = 0.5f, kShadeOut = 0.5f;
  static constexpr float kFalconAfterKick = 0.6f;

  TableStrikes(const TableAccess& access, TrophyFigure& trophy) : access(access), trophy(trophy) {}

  // The pets' figures.
  Ref<LevelPets> pets;
  // Set while a lightning strike runs; a falcon waits for it.
  bool isLightningStrikeActive = false;
  bool isFalconStrikeActive = false;

  Routine LightningStrike();
  Routine FalconStrike();
  // The card to take of the suitable ones: in a challenge level one that the challenge does not need next.
  Card* CheckAndGetSuitableCardForFalcon(Card* cardToKickToDeck, const std::vector<Card*>& suitableCardsToKick) const;
  // The falcon's choice among the open cards, by its order of preferences; none when no card is open.
  Card* ChooseFalconTarget() const;

 private:
  bool StillOpen(Card& card) const;
  LightningBolt* Bolt();

  const TableAccess& access;
  TrophyFigure& trophy;
  Ref<LightningBolt> bolt;
  Ref<Object> shade;
};

}  // namespace ambrel
