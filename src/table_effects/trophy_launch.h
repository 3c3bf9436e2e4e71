// The season's trophy at the start of a level: the launch picks the effect of the active trophy and
// holds the table while it plays. The joker trophies give the streak meter a joker; spring and the
// family barbecue fly new cards into the deck; the bicycle trip and the autumn walk clear open cards to
// the bottom of the waste pile; thanksgiving puts coins on more cards; the camping trip and the ski
// resort keep the playable cards glowing for the rest of the level.
#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/routine.h"

namespace ambrel {

class Card;
class Object;
class TableAccess;
class TrophyFigure;

class TrophyLaunch {
 public:
  TrophyLaunch(const TableAccess& access, TrophyFigure& trophy) : access(access), trophy(trophy) {}

  // The snowman's start, which puts a snowman card into the deck.
  std::function<Routine()> executeSnowman;

  // Holds the table in AwardAction while the trophy's effect plays; any other trophy, or none, plays
  // nothing and gives the state straight back.
  Routine CheckAndLaunchTrophies();
  // Whether the active trophy acts at the level's start.
  bool HasStartEffect() const;

  Routine ExecuteFoolsDay();
  Routine ExecuteHalloween() { return ExecuteFoolsDay(); }
  Routine ExecuteBackToSchool();
  Routine ExecuteSpring();
  Routine ExecuteFamilyBarbecue();
  Routine ExecuteBikeHorn() { return ClearOpenCards(true); }
  Routine ExecuteAutumnWalk() { return ClearOpenCards(false); }
  Routine ExecuteThanksgiving();
  Routine ExecuteCampingTrip();
  Routine ExecuteSkiResort() { return ExecuteCampingTrip(); }

  // The coins of an uncovered card leave it, show up at `from`, grow in and fly back onto the card along
  // a curve with the sparks and the trail riding along; a covered card's coins stay where they are.
  static void AnimateCoinsForThanksgivingTrophy(Card& card, glm::vec3 from, glm::vec3 to, float totalTime,
                                                Object* particle, Object* trail);

 private:
  Routine ClearOpenCards(bool horn);
  // The meter's joker mark, where a trophy's joker lands.
  glm::vec3 MeterJoker() const;

  const TableAccess& access;
  TrophyFigure& trophy;
};

}  // namespace ambrel
